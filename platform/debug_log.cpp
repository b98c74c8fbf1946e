#include "platform/debug_log.h"

#include <QLoggingCategory>
#include <QString>

namespace zk {

std::string DebugLogRules(std::string_view value) {
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    };
    value = trimmed(value);
    if (value.empty() || value == "0")
        return {};
    if (value == "1")
        return "zk.*=true\n";
    std::string rules;
    while (!value.empty()) {
        const size_t comma = value.find(',');
        const std::string_view name = trimmed(value.substr(0, comma));
        // A name is letters, digits, dots, '_' and '-', with an optional '*' at its end: nothing
        // from the variable can add a rule of its own.
        const bool plain = !name.empty() &&
                           name.find_first_not_of(
                               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789._-*") == std::string_view::npos &&
                           name.find('*') >= name.size() - 1;
        if (plain) {
            rules += name;
            rules += "=true\n";
        }
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return rules;
}

void ApplyDebugLogSwitch() {
    const QByteArray value = qgetenv(kDebugLogVariable);
    const std::string rules = DebugLogRules(std::string_view(value.constData(), value.size()));
    if (!rules.empty())
        QLoggingCategory::setFilterRules(QString::fromStdString(rules));
}

}  // namespace zk

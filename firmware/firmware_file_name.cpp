#include "firmware/firmware_file_name.h"

#include <cstdio>
#include <string>

namespace zk {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseFirmwareFileName(std::string_view name, int* version, int* sum) {
    if (version != nullptr) {
        *version = -1;
    }
    if (sum != nullptr) {
        *sum = -1;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !EqualsIgnoringCase(name.substr(dot), ".hex")) {
        return false;
    }
    // Drop "hex" and keep the dot, which the pattern's final "." matches. The copy also gives
    // sscanf the terminated string it needs; a name with a zero byte ends there.
    const std::string rest(name.substr(0, name.size() - 3));
    unsigned first = 0;
    unsigned second = 0;
    const int read = std::sscanf(rest.c_str(), "HK-QX740R-VB58LNW-%*[^-]-%*[^.].%*[^-]-%04x-%04x.",
                                 &first, &second);
    if (read < 1) {
        return false;
    }
    if (version != nullptr) {
        *version = static_cast<int>(first);
    }
    if (sum != nullptr) {
        *sum = read >= 2 ? static_cast<int>(second) : -1;
    }
    return true;
}

}  // namespace zk

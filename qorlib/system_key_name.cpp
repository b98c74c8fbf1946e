#include "qorlib/system_key_name.h"

#include <atomic>

namespace zk {
namespace {

std::atomic<const KeyNameSource*> g_source{nullptr};

constexpr int kShiftRightScan = 0x36;
constexpr int kBackslashYenScan = 0x73;  // the extra key left of right shift (JIS, Brazil)
constexpr const char* kFullWidthYen = "\xEF\xBF\xA5";             // U+FFE5
constexpr const char* kFullWidthReverseSolidus = "\xEF\xBC\xBC";  // U+FF3C

}  // namespace

void SetKeyNameSource(const KeyNameSource* source) {
    g_source.store(source);
}

std::string SystemKeyName(int scanCode, bool extended) {
    const KeyNameSource* source = g_source.load();
    if (source == nullptr || scanCode < 0 || scanCode >= 256) {
        return {};
    }
    std::string name = source->KeyName(scanCode, extended);
    // Some layouts know right shift only without the extended flag.
    if (name.empty() && scanCode == kShiftRightScan && extended) {
        name = source->KeyName(scanCode, false);
    }
    // Shown as the full-width sign so that it does not read as a path or currency character.
    if (scanCode == kBackslashYenScan && !extended && (name == "\\" || name == kFullWidthYen)) {
        name = kFullWidthReverseSolidus;
    }
    return name;
}

int SystemScanCodeOfVirtualKey(int virtualKey) {
    const KeyNameSource* source = g_source.load();
    return source != nullptr ? source->ScanCodeOfVirtualKey(virtualKey) : 0;
}

}  // namespace zk

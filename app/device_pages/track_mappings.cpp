/*
 * Integer conversions between track-bar positions and profile values, plus the reader of a typed
 * DPI entry. Each conversion first pins input at or beyond an end to that end's value, so its
 * formula sees just the inner range. Going from value to position drops the remainder, so a value
 * between two steps lands on one of them.
 */
#include "app/device_pages/track_mappings.h"

#include <algorithm>
#include <charconv>

namespace zk {

int DoubleClickFromPosition(int p) {
    if (p <= 0) {
        return 200;
    }
    if (p >= 10) {
        return 900;
    }
    return 70 * p + 200;
}

int PositionFromDoubleClick(int ms) {
    if (ms <= 200) {
        return 0;
    }
    if (ms >= 900) {
        return 10;
    }
    // Rounds down to a step: 480 and 500 both give position 4, which maps back to 480.
    return (ms - 200) / 70;
}

int CursorSpeedFromPosition(int p) {
    if (p <= -5) {
        return 1;
    }
    if (p >= 5) {
        return 20;
    }
    return 2 * p + 10;
}

int PositionFromCursorSpeed(int v) {
    if (v <= 1) {
        return -5;
    }
    if (v >= 20) {
        return 5;
    }
    // 9 and 11 both give 0, the centre, which maps back to 10.
    return (v - 10) / 2;  // C++ division rounds toward zero
}

int ParseDpiEntry(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return -1;
    }
    // Only digits: a long run of them is a large value, not an error.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves value unchanged, so the limit is returned here, not through
    // the clamp.
    if (ec == std::errc::result_out_of_range) {
        return kMaxDpiEntry;
    }
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return -1;
    }
    return static_cast<int>(std::clamp<long long>(value, kMinDpiEntry, kMaxDpiEntry));
}

}  // namespace zk

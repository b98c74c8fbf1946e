// The simulated mouse's buttons running the functions their records hold.
//
// A record (254 bytes at 0xC000 + 512 x (button mod 8) + 254 x (button div 8)) holds a kind
// byte, a function code, a repeat count, an event count and up to 125 16-bit events:
//   bits 15-14: 00 press, 01 release, 11 delay (bits 13-0 milliseconds), 10 unused (skipped);
//   bits 13-12 of a press or release: 00 keyboard (device key code in bits 11-0), 01 consumer
//   usage, 10 mouse (button bits 7-0, a signed wheel step in bits 11-8), 11 a function the mouse
//   carries out itself (bits 7-0):
//     01 report rate cycle, 02 up, 03 down; 04 DPI cycle, 05 up, 06 down; 07 shift;
//     80+b launch program and C0+b send text of button b, F0 open the configuration program,
//     F1..F3 profile cycle, up, down: these ask the PC through the button-action report
//     (0x11, low byte of the event).
// A press plays the events max(1, repeat count) times (a count of 0 plays while the button is
// held: once for a press and release) and then releases whatever is still held, as the button
// comes up. Report-rate codes run 8 (slowest), 4, 2, 1 (fastest): "up" is the faster rate.
#include <algorithm>

#include "tools/sim/sim_mouse.h"

namespace zk::sim {

namespace {

constexpr std::size_t kRecordSize = 254;
constexpr std::size_t kMaxEvents = 125;
// The host-event list is a test aid: keep it bounded however often buttons are pressed.
constexpr std::size_t kMaxHostEvents = 8192;

constexpr std::uint8_t kRates[] = {8, 4, 2, 1};  // slowest to fastest

}  // namespace

const char* HostEventName(HostEvent::Type type) {
    switch (type) {
        case HostEvent::Type::KeyDown:
            return "key-down";
        case HostEvent::Type::KeyUp:
            return "key-up";
        case HostEvent::Type::ConsumerDown:
            return "consumer-down";
        case HostEvent::Type::ConsumerUp:
            return "consumer-up";
        case HostEvent::Type::MouseDown:
            return "mouse-down";
        case HostEvent::Type::MouseUp:
            return "mouse-up";
        case HostEvent::Type::Wheel:
            return "wheel";
        case HostEvent::Type::Delay:
            return "delay";
    }
    return "?";
}

void SimMouse::StepDpi(int direction) {
    const bool enabled[2] = {settings_[5] != 0, settings_[11] != 0};
    const int level = settings_[1] < 2 ? settings_[1] : 0;
    int next = level;
    if (direction == 0) {
        next = 1 - level;  // cycle over the two levels
    } else {
        next = std::clamp(level + direction, 0, 1);
    }
    if (enabled[next]) {
        settings_[1] = static_cast<std::uint8_t>(next);
    }
}

void SimMouse::StepReportRate(int direction) {
    const auto* found = std::find(std::begin(kRates), std::end(kRates), settings_[0]);
    const int index = found != std::end(kRates) ? static_cast<int>(found - std::begin(kRates)) : 0;
    const int count = static_cast<int>(std::size(kRates));
    const int next =
        direction == 0 ? (index + count - 1) % count : std::clamp(index + direction, 0, count - 1);
    settings_[0] = kRates[next];
}

void SimMouse::RunDeviceFunction(std::uint8_t code, std::string& account) {
    const std::uint8_t before[2] = {settings_[0], settings_[1]};
    switch (code) {
        case 0x01:
            StepReportRate(0);
            break;
        case 0x02:
            StepReportRate(+1);
            break;
        case 0x03:
            StepReportRate(-1);
            break;
        case 0x04:
            StepDpi(0);
            break;
        case 0x05:
            StepDpi(+1);
            break;
        case 0x06:
            StepDpi(-1);
            break;
        case 0x07:
            account += " shift";  // only while held: nothing lasts after a press and release
            return;
        default:
            if (code >= 0x80) {
                SendButtonAction(code);
                account += " button-action " + std::to_string(code);
            }
            return;
    }
    if (code <= 0x03) {
        account += " report-rate " + std::to_string(settings_[0]);
    } else {
        account += " dpi-level " + std::to_string(settings_[1]);
    }
    if (before[0] != settings_[0] || before[1] != settings_[1]) {
        FixSums();
    }
    // The mouse reports its status after every such press, changed or not.
    SendStatus();
}

std::optional<std::string> SimMouse::PressButton(int button) {
    if (!plugged_ || button < 0 || button >= 16) {
        return std::nullopt;
    }
    const std::uint8_t* r = buttons_.data() + 512 * (button % 8) + kRecordSize * (button / 8);
    const int plays = std::max<int>(1, r[2]);
    const std::size_t count = std::min<std::size_t>(r[3], kMaxEvents);
    const int number = button + 1;
    std::string account = "button " + std::to_string(number) + ":";

    std::vector<HostEvent> events;
    std::vector<HostEvent> held;  // pressed and not yet released, in press order
    auto release = [&](HostEvent::Type downType, int value) {
        auto it = std::find_if(held.begin(), held.end(), [&](const HostEvent& e) {
            return e.type == downType && e.value == value;
        });
        if (it != held.end()) {
            held.erase(it);
        }
    };
    for (int play = 0; play < plays; ++play) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto word = static_cast<std::uint16_t>(r[4 + 2 * i] | (r[5 + 2 * i] << 8));
            const int top = word >> 14;
            if (top == 3) {
                events.push_back({number, HostEvent::Type::Delay, word & 0x3FFF});
                continue;
            }
            if (top == 2) {
                continue;
            }
            const bool down = top == 0;
            const int device = (word >> 12) & 3;
            const int value = word & 0x0FFF;
            if (device == 3) {
                if (down) {
                    RunDeviceFunction(static_cast<std::uint8_t>(word & 0xFF), account);
                }
                continue;
            }
            HostEvent::Type downType = HostEvent::Type::KeyDown;
            HostEvent::Type upType = HostEvent::Type::KeyUp;
            int code = value;
            if (device == 1) {
                downType = HostEvent::Type::ConsumerDown;
                upType = HostEvent::Type::ConsumerUp;
            } else if (device == 2) {
                downType = HostEvent::Type::MouseDown;
                upType = HostEvent::Type::MouseUp;
                code = value & 0xFF;
                const int step = (value >> 8) & 0x0F;
                if (step != 0 && down) {
                    events.push_back(
                        {number, HostEvent::Type::Wheel, step >= 8 ? step - 16 : step});
                }
                if (code == 0) {
                    continue;
                }
            }
            if (down) {
                events.push_back({number, downType, code});
                held.push_back({number, downType, code});
            } else {
                events.push_back({number, upType, code});
                release(downType, code);
            }
        }
    }
    // The button comes up: everything still held is let go, last pressed first.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        const HostEvent::Type up = it->type == HostEvent::Type::KeyDown ? HostEvent::Type::KeyUp
                                   : it->type == HostEvent::Type::ConsumerDown
                                       ? HostEvent::Type::ConsumerUp
                                       : HostEvent::Type::MouseUp;
        events.push_back({number, up, it->value});
    }
    if (!events.empty()) {
        account += " " + std::to_string(events.size()) + " host events";
    }
    hostEvents_.insert(hostEvents_.end(), events.begin(), events.end());
    if (hostEvents_.size() > kMaxHostEvents) {
        hostEvents_.erase(
            hostEvents_.begin(),
            hostEvents_.begin() + static_cast<std::ptrdiff_t>(hostEvents_.size() - kMaxHostEvents));
    }
    return account;
}

}  // namespace zk::sim

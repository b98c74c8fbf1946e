/*
 * Carries out the simulator's text commands and reports the state of a mouse as JSON. `Control`
 * matches the first word in a fixed order: adding a mouse and setting the access come first
 * because they need no mouse, then come the commands for the first mouse, and last those offered
 * to `LoaderControl`. Arguments are checked for range before they reach the mouse or the loader,
 * so a refused command changes nothing. For `dump`, the text from `DumpJson` is joined with the
 * loader's own fields.
 */
#include "tools/sim/sim_control.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace zk::sim {

namespace {

// Accepts a number only when the whole text is used up: "12x", an empty text, a bare "0x" and a
// value too large for `long` all give nothing. A minus sign does parse, which is why callers also
// test for values below their range.
std::optional<long> ParseNumber(const std::string& text, int base) {
    long value = 0;
    std::string_view v = text;
    if (base == 16 && (v.starts_with("0x") || v.starts_with("0X"))) {
        v.remove_prefix(2);
    }
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, base);
    if (ec != std::errc() || end != v.data() + v.size() || v.empty()) {
        return std::nullopt;
    }
    return value;
}

// Two lowercase digits per byte, high half first: 0x3A becomes "3a".
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace

SimMouse& SimWorld::AddMouse(std::uint16_t version) {
    // Taken before the mouse is stored, so it equals the position of both the mouse and its loader
    // in their vectors. The loader keeps referring to the mouse, whose address stays the same when
    // the vector grows because each mouse is held by its own pointer.
    const int index = static_cast<int>(mice_.size());
    mice_.push_back(std::make_unique<SimMouse>(bus_, *clock_, index, version));
    loaders_.push_back(std::make_unique<SimLoader>(bus_, *clock_, *mice_.back(), index));
    return *mice_.back();
}

std::string DumpJson(const SimMouse& mouse) {
    // Needed to reach `Settings()` and `Buttons()` through a const parameter; the function only
    // reads through it.
    auto& m = const_cast<SimMouse&>(mouse);
    char version[8];
    // Pads to four digits, so 0x0100 prints as "0100"; the buffer also has room for the
    // terminating zero.
    std::snprintf(version, sizeof version, "%04X", mouse.Version());
    std::ostringstream out;
    out << "{\"version\":\"" << version
        << "\",\"plugged\":" << (mouse.IsPlugged() ? "true" : "false") << ",\"settings\":\""
        << Hex(m.Settings().data(), m.Settings().size()) << "\""
        << ",\"buttons\":\"" << Hex(m.Buttons().data(), m.Buttons().size()) << "\""
        << ",\"traffic\":[";
    const std::vector<int> traffic = mouse.TrafficCommands();
    for (std::size_t i = 0; i < traffic.size(); ++i) {
        out << (i == 0 ? "" : ",") << traffic[i];
    }
    out << "],\"trafficLog\":[";
    for (std::size_t i = 0; i < mouse.Traffic().size(); ++i) {
        const SimCommand& c = mouse.Traffic()[i];
        // The conversion to int matters for byte-sized values, which a stream would print as
        // characters instead of digits.
        out << (i == 0 ? "" : ",") << "{\"command\":" << int{c.command}
            << ",\"address\":" << c.address << ",\"length\":" << int{c.length} << ",\"data\":\""
            << Hex(c.data.data(), c.data.size()) << "\",\"client\":" << c.client
            << ",\"garbled\":" << (c.garbled ? "true" : "false") << "}";
    }
    out << "],\"garbled\":" << mouse.GarbledCount() << ",\"hostEvents\":[";
    for (std::size_t i = 0; i < mouse.HostEvents().size(); ++i) {
        const HostEvent& e = mouse.HostEvents()[i];
        // The name of the last field depends on the event: a delay carries "ms", every other type
        // carries "code".
        out << (i == 0 ? "" : ",") << "{\"button\":" << e.button << ",\"event\":\""
            << HostEventName(e.type) << "\","
            << (e.type == HostEvent::Type::Delay ? "\"ms\":" : "\"code\":") << e.value << "}";
    }
    out << "]}";
    return out.str();
}

// A command that needs an exact number of words is skipped when the number differs, so "press"
// without a button falls through to the end and is refused as unknown.
ControlResult SimWorld::Control(const std::vector<std::string>& args) {
    if (args.empty()) {
        return {false, "no command"};
    }
    const std::string& cmd = args[0];
    if (cmd == "add-mouse") {
        std::uint16_t version = 0x0100;
        if (args.size() > 1) {
            auto v = ParseNumber(args[1], 16);
            if (!v || *v < 0 || *v > 0xFFFF) {
                return {false, "version must be 1 to 4 hex digits"};
            }
            version = static_cast<std::uint16_t>(*v);
        }
        // Plugs the new mouse directly; the `plug` command below goes through the loader instead.
        AddMouse(version).Plug();
        return {true, "mouse " + std::to_string(mice_.size() - 1) + " plugged in"};
    }
    if (cmd == "access" && args.size() == 2) {
        // What the host may do: as with the udev rule in effect, without its USB lines, or
        // without it at all.
        static const std::pair<const char*, SimAccess> kAccess[] = {
            {"full", SimAccess::kFull},
            {"hid-only", SimAccess::kHidOnly},
            {"none", SimAccess::kNone}};
        for (const auto& [word, access] : kAccess) {
            if (args[1] == word) {
                bus_.SetAccess(access);
                return {true, std::string("access ") + word};
            }
        }
        return {false, "access must be full, hid-only or none"};
    }
    // Everything below uses the first mouse and its loader, and `front()` must not be called on an
    // empty vector.
    if (mice_.empty()) {
        return {false, "no mouse"};
    }
    SimMouse& m = *mice_.front();
    if (cmd == "plug") {
        // The loader decides which device comes back, since a mouse left without firmware returns
        // as its loader; `Unplug` likewise pulls whichever is present.
        loaders_.front()->Plug();
        return {true, "plugged in"};
    }
    if (cmd == "unplug") {
        loaders_.front()->Unplug();
        return {true, "unplugged"};
    }
    if (cmd == "version" && args.size() == 2) {
        auto v = ParseNumber(args[1], 16);
        if (!v || *v < 0 || *v > 0xFFFF) {
            return {false, "version must be 1 to 4 hex digits"};
        }
        m.SetVersion(static_cast<std::uint16_t>(*v));
        return {true, "version set"};
    }
    if (cmd == "dpi-button") {
        m.PressDpiButton();
        return {true, "dpi level " + std::to_string(m.Settings()[1])};
    }
    if (cmd == "report-rate-button") {
        m.PressReportRateButton();
        return {true, "report rate code " + std::to_string(m.Settings()[0])};
    }
    if (cmd == "button-action" && args.size() == 2) {
        auto v = ParseNumber(args[1], 10);
        if (!v || *v < 0 || *v > 255) {
            return {false, "action code must be 0..255"};
        }
        m.SendButtonAction(static_cast<std::uint8_t>(*v));
        return {true, "sent"};
    }
    if (cmd == "press" && args.size() == 2) {
        auto n = ParseNumber(args[1], 10);
        if (!n || *n < 1 || *n > 16) {
            return {false, "button must be 1..16"};
        }
        // Buttons count from 1 in the command and from 0 in the mouse: "press 1" passes 0.
        if (auto account = m.PressButton(static_cast<int>(*n) - 1)) {
            return {true, *account};
        }
        return {false, "the mouse is not plugged in"};
    }
    if (cmd == "fault" && args.size() >= 2) {
        auto fault = FaultFromName(args[1]);
        if (!fault) {
            return {false, "faults: " + FaultNames()};
        }
        // Traced for "fault bad-sum 2 skip 1 command 3": word 2 is the count, so `next` moves to
        // 3, and the loop then reads the pairs at 3 and 5. Without a count, the pairs start at
        // word 2 and the count stays 1.
        std::size_t next = 2;
        long count = 1;
        if (next < args.size() && args[next] != "skip" && args[next] != "command") {
            auto c = ParseNumber(args[next], 10);
            if (!c || *c < 1 || *c > 100000) {
                return {false, "count must be 1..100000"};
            }
            count = *c;
            ++next;
        }
        long skip = 0;
        // A negative number matches every command, so a fault without "command" is not tied to
        // one.
        long command = -1;
        // Keyword and value are taken in pairs, in either order; a repeated keyword replaces its
        // earlier value, and a keyword without a value gives the usage text.
        for (; next < args.size(); next += 2) {
            const bool isSkip = args[next] == "skip";
            if ((!isSkip && args[next] != "command") || next + 1 >= args.size()) {
                return {false, "usage: fault KIND [COUNT] [skip N] [command C]"};
            }
            auto v = ParseNumber(args[next + 1], 10);
            if (!v || *v < 0 || *v > (isSkip ? 100000 : 255)) {
                return {false, isSkip ? "skip must be 0..100000" : "command must be 0..255"};
            }
            (isSkip ? skip : command) = *v;
        }
        m.InjectFault(*fault, static_cast<int>(count), static_cast<int>(skip),
                      static_cast<int>(command));
        return {true, "fault armed"};
    }
    if (cmd == "clear-traffic") {
        m.ClearTraffic();
        m.ClearHostEvents();
        return {true, "traffic cleared"};
    }
    if (cmd == "clear-faults") {
        m.ClearFaults();
        return {true, "faults cleared"};
    }
    if (cmd == "latency" && args.size() == 2) {
        auto v = ParseNumber(args[1], 10);
        if (!v || *v < 0 || *v > 60000) {
            return {false, "latency must be 0..60000 ms"};
        }
        // Mouse and loader each keep a latency of their own, so both are set to answer alike
        // whichever is on the bus.
        m.SetLatencyMs(*v);
        loaders_.front()->SetLatencyMs(*v);
        return {true, "latency set"};
    }
    if (cmd == "dump") {
        std::string json = DumpJson(m);
        // The JSON text ends in a closing brace, and the loader's fields begin with a comma, so
        // inserting before the last character keeps one valid object.
        json.insert(json.size() - 1, LoaderDumpFields(*loaders_.front()));
        return {true, json};
    }
    // Asked last; it returns nothing for a command that is not its own, which leads to the refusal
    // below.
    if (auto r = LoaderControl(*loaders_.front(), args)) {
        return {r->first, r->second};
    }
    return {false, "unknown command: " + cmd};
}

}  // namespace zk::sim

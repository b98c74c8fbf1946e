/*
 * Simulates the loader device that a mouse turns into for a firmware update. Reading a set
 * sequence of strings from the mouse unplugs it and, after a restart delay, makes the loader
 * appear. Output reports then go to flash_, whose answers return as delayed input reports, until a
 * reboot request removes the loader and plugs the mouse back in. Delayed steps go through
 * Schedule, which lets the destructor cancel those still waiting. Faults and version changes are
 * armed from outside through LoaderControl.
 */
#include "tools/sim/sim_loader.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zk::sim {
namespace {

// Vendor collection 0xFF32, usage 0: 36-byte input and output reports without report id.
const std::vector<std::uint8_t> kLoaderDescriptor = {
    0x06, 0x32, 0xFF,  // usage page 0xFF32
    0x09, 0x00,        // usage 0
    0xA1, 0x01,        // collection (application)
    0x15, 0x00,        //   logical minimum 0
    0x26, 0xFF, 0x00,  //   logical maximum 255
    0x75, 0x08,        //   report size 8
    0x95, 0x24,        //   report count 36
    0x09, 0x00,        //   usage 0
    0x81, 0x02,        //   input (data, variable, absolute)
    0x95, 0x24,        //   report count 36
    0x09, 0x00,        //   usage 0
    0x91, 0x02,        //   output (data, variable, absolute)
    0xC0,              // end collection
};

}  // namespace

// Has three outcomes: nullopt when the command is not one of the loader's, false with the reason
// when a value is refused, and true with the answer when it was carried out.
std::optional<std::pair<bool, std::string>> LoaderControl(SimLoader& loader,
                                                          const std::vector<std::string>& args) {
    if (args.empty()) {
        return std::nullopt;
    }
    // Takes the text only if all of it is a number in 0..max, so the casts to narrower types below
    // lose nothing.
    const auto number = [](const std::string& text, int base, long max) -> std::optional<long> {
        std::string_view v = text;
        if (base == 16 && (v.starts_with("0x") || v.starts_with("0X"))) {
            v.remove_prefix(2);
        }
        long value = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, base);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || value < 0 ||
            value > max) {
            return std::nullopt;
        }
        return value;
    };
    if (args[0] == "loader-version" && args.size() == 2) {
        const auto v = number(args[1], 16, 0xFFFF);
        if (!v) {
            return std::make_pair(false, std::string("version must be 1 to 4 hex digits"));
        }
        loader.SetVersionAfterFlash(static_cast<std::uint16_t>(*v));
        return std::make_pair(true, std::string("version after a flash set"));
    }
    if (args[0] == "loader-silent-after" && args.size() == 2) {
        const auto count = number(args[1], 10, 100000);
        if (!count) {
            return std::make_pair(false, std::string("count must be 0..100000"));
        }
        // With a count of 2, two more requests are handled and the third and later ones get no
        // answer. 0 silences the loader from the next request on.
        loader.SetSilentAfter(static_cast<int>(*count));
        return std::make_pair(true, std::string("loader falls silent"));
    }
    if (args[0] == "loader-fault" && (args.size() == 2 || args.size() == 3)) {
        const auto fault = LoaderFaultFromName(args[1]);
        if (!fault) {
            return std::make_pair(
                false, std::string("loader faults: unplug-programming, lose-reply, late-reply, "
                                   "flip-byte"));
        }
        const auto count = args.size() == 3 ? number(args[2], 10, 100000) : std::optional(1L);
        // number() lets 0 through, but a fault armed zero times would do nothing, so it is refused
        // here.
        if (!count || *count < 1) {
            return std::make_pair(false, std::string("count must be 1..100000"));
        }
        loader.InjectFault(*fault, static_cast<int>(*count));
        return std::make_pair(true, std::string("loader fault armed"));
    }
    return std::nullopt;
}

// Returns a fragment, not a whole object: it starts with a comma and has no braces, ready to go
// before the closing brace of the mouse's dump.
std::string LoaderDumpFields(const SimLoader& loader) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto& flash = loader.Flash().Flash();
    std::string out = ",\"flash\":\"";
    out.reserve(out.size() + flash.size() * 2 + 32);
    for (std::uint8_t b : flash) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    out += "\",\"loaderPresent\":";
    out += loader.LoaderPresent() ? "true" : "false";
    out += ",\"loaderRequests\":" + std::to_string(loader.RequestCount());
    out += ",\"waitsInLoader\":";
    out += loader.WaitsInLoader() ? "true" : "false";
    return out;
}

std::optional<LoaderFault> LoaderFaultFromName(const std::string& name) {
    if (name == "unplug-programming") {
        return LoaderFault::UnplugWhileProgramming;
    }
    if (name == "lose-reply") {
        return LoaderFault::LoseReply;
    }
    if (name == "late-reply") {
        return LoaderFault::LateReply;
    }
    if (name == "flip-byte") {
        return LoaderFault::FlipByte;
    }
    return std::nullopt;
}

// Stands for the loader on the bus. It stays attached for the loader's whole life; present_ alone
// decides whether it counts as plugged in, so a change of present_ has to be followed by
// NotifyChange().
class SimLoader::Endpoint final : public SimHidEndpoint {
  public:
    explicit Endpoint(SimLoader& loader) : loader_(&loader) {}
    HidDeviceInfo Info() const override {
        HidDeviceInfo info;
        info.path = loader_->Path();
        info.attributes = {kLoaderVendorId, kLoaderProductId, 0x0001};
        info.product = "ZARKEMO-4100 Loader";
        info.reportDescriptor = kLoaderDescriptor;
        return info;
    }
    bool IsPlugged() const override { return loader_->present_; }
    int OnOutputReport(std::span<const std::uint8_t> report) override {
        return loader_->OnOutput(report);
    }

  private:
    SimLoader* loader_;
};

// The bus and the mouse's string handler both keep a way back to this object, which is why the
// destructor has to undo both.
SimLoader::SimLoader(SimHidBus& bus, Clock& clock, SimMouse& mouse, int index)
    : bus_(&bus), clock_(&clock), mouse_(&mouse), index_(index) {
    endpoint_ = std::make_unique<Endpoint>(*this);
    bus_->Attach(endpoint_.get());
    mouse_->SetStringRequestHandler([this](int i) { return OnMouseString(i); });
}

SimLoader::~SimLoader() {
    // The waiting callbacks capture this and would run on a destroyed object. The mouse is used
    // just below, so it must outlive its loader.
    for (ClockTimerId id : pending_) {
        clock_->Cancel(id);
    }
    mouse_->SetStringRequestHandler(nullptr);
    bus_->Detach(endpoint_.get());
}

std::string SimLoader::Path() const {
    return "sim:loader" + std::to_string(index_);
}

// Runs the action later and keeps the timer's id in pending_ until then, so that the destructor
// can cancel it.
void SimLoader::Schedule(std::int64_t delayMs, std::function<void()> action) {
    // The id is known only after CallAfter returns; a callback due at once on a clock that runs
    // it later still finds it.
    auto id = std::make_shared<ClockTimerId>(0);
    *id = clock_->CallAfter(delayMs, [this, id, action = std::move(action)] {
        // The id is removed before the action runs, so pending_ lists only callbacks that have not
        // started.
        pending_.erase(std::remove(pending_.begin(), pending_.end(), *id), pending_.end());
        action();
    });
    pending_.push_back(*id);
}

void SimLoader::InjectFault(LoaderFault fault, int count) {
    // Counts add up: arming a fault twice and then three times more leaves five.
    faults_[fault] += count;
}

// Uses up one armed occurrence, so call it only at the point where the fault would really take
// effect.
bool SimLoader::TakeFault(LoaderFault fault) {
    auto it = faults_.find(fault);
    if (it == faults_.end() || it->second <= 0) {
        return false;
    }
    if (--it->second == 0) {
        faults_.erase(it);
    }
    return true;
}

// Follows the string indexes the host asks for and starts the switch once the whole sequence has
// come in order. An empty string is the answer to a step of the sequence, while nullopt means the
// request is not taken over here.
std::optional<std::string> SimLoader::OnMouseString(int index) {
    if (switching_ || !mouse_->IsPlugged()) {
        return std::nullopt;
    }
    // A wrong index drops the progress made, but if it equals the first index of the sequence it
    // already counts as step one of a new try.
    if (index != kLoaderStringIndexes[stringStep_]) {
        // Not the switch sequence: the mouse answers its own strings.
        stringStep_ = index == kLoaderStringIndexes[0] ? 1 : 0;
        return stringStep_ == 1 ? std::optional<std::string>("") : std::nullopt;
    }
    if (++stringStep_ < kLoaderStringIndexes.size()) {
        return std::string();
    }
    stringStep_ = 0;
    // Stays set until Appear(), so further string requests and Plug() are ignored while neither
    // device is ready.
    switching_ = true;
    // The unplugging is left to a callback so that this last string can still be returned to the
    // host.
    Schedule(0, [this] { mouse_->Unplug(); });
    Schedule(kRestartMs, [this] { Appear(); });
    return std::string();
}

// After an interrupted flash the loader comes back rather than the mouse. Nothing happens if the
// loader is already there or on its way.
void SimLoader::Plug() {
    if (present_ || switching_) {
        return;
    }
    if (waitsInLoader_) {
        Appear();
        return;
    }
    mouse_->Plug();
}

void SimLoader::Unplug() {
    if (present_) {
        Leave(false);
        return;
    }
    mouse_->Unplug();
}

// Starts a new loader session with nothing erased or written. waitsInLoader_ is kept, so pulling
// the plug again before another erase still leads back to the loader.
void SimLoader::Appear() {
    switching_ = false;
    flashed_ = false;
    erased_ = false;
    present_ = true;
    bus_->NotifyChange();
}

// mouseReturns is true after a reboot request and false when the device is pulled out.
void SimLoader::Leave(bool mouseReturns) {
    present_ = false;
    // -1 means no limit, so the silence set for one session does not carry over to the next.
    silentAfter_ = -1;
    // Once the flash was erased and no reboot followed, the next Plug() has to bring up the
    // loader.
    if (erased_ && !mouseReturns) {
        waitsInLoader_ = true;
    }
    bus_->NotifyChange();
    if (!mouseReturns) {
        return;
    }
    waitsInLoader_ = false;
    Schedule(kRestartMs, [this] {
        // The new version is taken over only if something was programmed in this session; a reboot
        // without that brings the mouse back with its old version.
        if (flashed_ && versionAfterFlash_) {
            mouse_->SetVersion(*versionAfterFlash_);
        }
        mouse_->Plug();
    });
}

// Returns the report's size once it is accepted, even when the answer is lost or withheld, so the
// sender notices such a fault only by the missing input report. -1 means the loader is not
// present.
int SimLoader::OnOutput(std::span<const std::uint8_t> report) {
    if (!present_) {
        return -1;
    }
    ++requests_;
    if (silentAfter_ >= 0) {
        if (silentAfter_ == 0) {
            return static_cast<int>(report.size());
        }
        --silentAfter_;
    }
    const bool isProgram = report.size() > 2 && report[1] == 0xF0 && report[2] == 0xCA;
    // Checked before flash_ sees the report, so the chunk being sent when the plug is pulled is
    // not written.
    if (isProgram && TakeFault(LoaderFault::UnplugWhileProgramming)) {
        Leave(false);
        return static_cast<int>(report.size());
    }
    const LoaderAnswer answer = flash_.Handle(report);
    std::int64_t delay = latencyMs_;
    // LastEvent() describes the report just handled, so Handle() has to come first.
    switch (flash_.LastEvent()) {
        case SimLoaderFlash::Event::Erase:
            erased_ = true;
            break;
        case SimLoaderFlash::Event::Program:
            flashed_ = true;
            if (TakeFault(LoaderFault::FlipByte)) {
                // A cell that does not hold its value: the chunk's first byte changes.
                flash_.Flash()[flash_.LastAddress()] ^= 0x01;
            }
            break;
        case SimLoaderFlash::Event::Read:
            // The reply faults apply to reads only; an armed one waits through erase and program
            // requests until a read comes.
            if (TakeFault(LoaderFault::LoseReply)) {
                return static_cast<int>(report.size());
            }
            if (TakeFault(LoaderFault::LateReply)) {
                delay = kLateReplyMs;
            }
            break;
        case SimLoaderFlash::Event::Reboot:
            // The extra kRebootLeaveMs comes on top of the latency with which the answer below is
            // sent, since that answer is dropped once the loader has left.
            Schedule(latencyMs_ + kRebootLeaveMs, [this] { Leave(true); });
            break;
        case SimLoaderFlash::Event::None:
            break;
    }
    // The first byte stays 0 in the place of a report id, as the descriptor declares none; the
    // answer follows from index 1.
    std::vector<std::uint8_t> input(1 + answer.size(), 0);
    std::copy(answer.begin(), answer.end(), input.begin() + 1);
    Schedule(delay, [this, input] {
        // Checked again when the delay is over, because the loader may have been unplugged in the
        // meantime.
        if (present_) {
            bus_->SendInput(*endpoint_, input);
        }
    });
    return static_cast<int>(report.size());
}

}  // namespace zk::sim

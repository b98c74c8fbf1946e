/*
 * Plays the mouse from the device's side of the bus: three HID interfaces over one settings area
 * and eight button blocks. Output reports for the vendor interface reach `OnVendorOutput`, which
 * logs the command, applies armed faults, changes or reads the memory and schedules an answer on
 * the clock; `SendNow` later puts that answer on the bus. Writes need a session opened by command
 * 2, and button data also needs a block chosen by command 6. Timer callbacks hold a pointer to the
 * mouse, so unplugging and destruction cancel those still waiting.
 */
#include "tools/sim/sim_mouse.h"

#include <algorithm>

namespace zk::sim {

namespace {

constexpr std::uint8_t kReportId = 4;
constexpr std::size_t kReportSize = 64;  // id + 63 bytes, both directions
// What a report has left after its id, the command, two address bytes and the length: 64 - 5 = 59.
constexpr std::size_t kMaxData = 59;
// Added to the normal latency for a late echo, not used in its place.
constexpr std::int64_t kLateMs = 6000;
// The sum starts here instead of at 0, so a block of zeros has the sum 0x3626.
constexpr std::uint16_t kSumSeed = 0x3626;

// The mouse's own additive checksum.
std::uint16_t Sum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = kSumSeed;
    for (std::size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    // Keeps the low 16 bits. 510 bytes of 0xFF add up to 143912 with the seed, which is stored as
    // 12840.
    return static_cast<std::uint16_t>(sum);
}

const std::vector<std::uint8_t> kVendorDescriptor = {0x06, 0x32, 0xFF,  // usage page 0xFF32
                                                     0x0A, 0x32, 0xFF,  // usage 0xFF32
                                                     0xA1, 0x01,        // application collection
                                                     0x85, 0x04,        //   report id 4
                                                     0x15, 0x00, 0x26, 0xFF,
                                                     0x00,                    // logical 0..255
                                                     0x75, 0x08, 0x95, 0x3F,  //   63 bytes
                                                     0x09, 0x01, 0x81, 0x02,  //   input
                                                     0x09, 0x02, 0x91, 0x02,  //   output
                                                     0xC0};
const std::vector<std::uint8_t> kMouseDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
    0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x03, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09,
    0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0};
const std::vector<std::uint8_t> kKeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x06, 0x75, 0x08,
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x81, 0x00, 0xC0};

// Factory memory: the settings with their sum, and per block one record twice.
constexpr std::array<std::uint8_t, kSettingsSize> kFactorySettings = {
    0x08, 0x00, 0x01, 0x04, 0x04, 0x01, 0x90, 0x01, 0xFF, 0xFF, 0x00, 0x01,
    0x40, 0x06, 0x00, 0xFF, 0x00, 0x00, 0x0A, 0x0A, 0x00, 0x21, 0x3A};

// A factory record before it is packed into bytes by `ResetMemory`; its position in the table
// below is its block number.
struct FactoryButton {
    std::uint8_t kind;
    std::uint8_t code;
    std::vector<std::uint16_t> events;
};
const std::array<FactoryButton, 8> kFactoryButtons = {{
    {0, 13, {0x2001}},
    {0, 14, {0x2002}},
    {0, 15, {0x2004}},
    {0, 20, {0x2008}},
    {0, 21, {0x2010}},
    {0, 57, {0x2080}},
    {0, 58, {0x2040}},
    {7, 78, {0x0400, 0xC014, 0x002B, 0xC014, 0x402B, 0xC12C}},
}};

}  // namespace

namespace {

// The one list behind both the lookup and the help text, so a fault added here can be named in a
// command and appears in the refusal message as well.
const std::vector<std::pair<std::string, Fault>>& FaultTable() {
    static const std::vector<std::pair<std::string, Fault>> kNames = {
        {"lose-echo", Fault::LoseEcho},
        {"late-echo", Fault::LateEcho},
        {"wrong-echo", Fault::WrongEcho},
        {"bad-sum", Fault::BadSum},
        {"unplug", Fault::UnplugInside},
        {"short-write", Fault::ShortWrite},
        {"write-error", Fault::WriteError},
        {"wrong-id", Fault::WrongReportId},
        {"wrong-length", Fault::WrongLength},
        {"replug", Fault::Replug},
        {"status-during-read", Fault::StatusDuringRead},
    };
    return kNames;
}

}  // namespace

// The name must match exactly, including case; an unknown one gives nothing.
std::optional<Fault> FaultFromName(const std::string& name) {
    for (const auto& [text, fault] : FaultTable()) {
        if (text == name) {
            return fault;
        }
    }
    return std::nullopt;
}

std::string FaultNames() {
    std::string out;
    for (const auto& entry : FaultTable()) {
        out += (out.empty() ? "" : ", ") + entry.first;
    }
    return out;
}

// One HID interface of the mouse on the bus.
class SimMouse::Interface final : public SimHidEndpoint {
  public:
    Interface(SimMouse& mouse, int number, std::string product, std::vector<std::uint8_t> desc,
              bool vendor)
        : mouse_(&mouse),
          number_(number),
          product_(std::move(product)),
          descriptor_(std::move(desc)),
          vendor_(vendor) {}

    // Built anew on each call, so a version changed by `SetVersion` shows up the next time the
    // device is looked at. The path joins mouse and interface number, as in "sim:mouse0:if2".
    HidDeviceInfo Info() const override {
        HidDeviceInfo info;
        info.path = "sim:mouse" + std::to_string(mouse_->index_) + ":if" + std::to_string(number_);
        info.attributes = {kMouseVendorId, kMouseProductId, mouse_->version_};
        info.product = product_;
        info.reportDescriptor = descriptor_;
        return info;
    }
    bool IsPlugged() const override { return mouse_->plugged_; }
    int OnOutputReport(std::span<const std::uint8_t> report) override {
        if (!vendor_) {
            return -1;  // the ordinary interfaces take no output reports
        }
        return mouse_->OnVendorOutput(report);
    }
    std::optional<std::string> OnIndexedString(int index) override {
        // Strings belong to the device, so all three interfaces give the same answers.
        return mouse_->OnString(index);
    }

  private:
    SimMouse* mouse_;
    int number_;
    std::string product_;
    std::vector<std::uint8_t> descriptor_;
    bool vendor_;
};

SimMouse::SimMouse(SimHidBus& bus, Clock& clock, int index, std::uint16_t version)
    : bus_(&bus), clock_(&clock), index_(index), version_(version) {
    // The order of the interfaces below is fixed: `VendorPath` and `SendNow` pick the vendor
    // interface by its position, 2.
    ResetMemory();
    interfaces_.push_back(
        std::make_unique<Interface>(*this, 0, "ZARKEMO-4100", kMouseDescriptor, false));
    interfaces_.push_back(
        std::make_unique<Interface>(*this, 1, "ZARKEMO-4100", kKeyboardDescriptor, false));
    interfaces_.push_back(
        std::make_unique<Interface>(*this, 2, "ZARKEMO-4100", kVendorDescriptor, true));
    for (auto& i : interfaces_) {
        bus_->Attach(i.get());
    }
}

// The timers go first because their callbacks use this object; then the interfaces are detached,
// since the bus was given plain pointers to them.
SimMouse::~SimMouse() {
    CancelReplug();
    for (ClockTimerId id : pendingAnswers_) {
        clock_->Cancel(id);
    }
    for (auto& i : interfaces_) {
        bus_->Detach(i.get());
    }
}

std::string SimMouse::VendorPath() const {
    return interfaces_[2]->Info().path;
}

// Each 512-byte block gets its record twice, at offsets 0 and 254, which leaves the last two bytes
// for the sum. Filling with zeros first removes what a longer record may have left behind.
void SimMouse::ResetMemory() {
    settings_ = kFactorySettings;
    buttons_.fill(0);
    for (std::size_t j = 0; j < kFactoryButtons.size(); ++j) {
        for (std::size_t half = 0; half < 2; ++half) {
            std::uint8_t* r = buttons_.data() + 512 * j + 254 * half;
            const FactoryButton& b = kFactoryButtons[j];
            r[0] = b.kind;
            r[1] = b.code;
            r[2] = 0;
            r[3] = static_cast<std::uint8_t>(b.events.size());
            for (std::size_t e = 0; e < b.events.size(); ++e) {
                // Events follow the four header bytes, low byte first: the sixth event of block 7,
                // 0xC12C, lands at offsets 14 and 15 as 0x2C, 0xC1.
                r[4 + 2 * e] = static_cast<std::uint8_t>(b.events[e] & 0xFF);
                r[5 + 2 * e] = static_cast<std::uint8_t>(b.events[e] >> 8);
            }
        }
    }
    // Must come last, as the sums cover the bytes just written.
    FixSums();
}

// Needed after each change the mouse makes to its own memory. The settings sum covers bytes 0 to
// 20 and sits in 21 and 22, low byte first: the factory bytes add up to 1019, which with the seed
// gives 0x3A21, stored as 0x21, 0x3A. Bytes written by the host through commands 4 and 5 are kept
// as sent, sums included.
void SimMouse::FixSums() {
    const std::uint16_t s = Sum(settings_.data(), 21);
    settings_[21] = static_cast<std::uint8_t>(s & 0xFF);
    settings_[22] = static_cast<std::uint8_t>(s >> 8);
    for (std::size_t j = 0; j < 8; ++j) {
        std::uint8_t* block = buttons_.data() + 512 * j;
        const std::uint16_t b = Sum(block, 510);
        block[510] = static_cast<std::uint8_t>(b & 0xFF);
        block[511] = static_cast<std::uint8_t>(b >> 8);
    }
}

// Called by both `Plug` and `Unplug`, so an explicit change of the cable overrides a return that
// is still scheduled.
void SimMouse::CancelReplug() {
    if (replugTimer_) {
        clock_->Cancel(*replugTimer_);
        replugTimer_.reset();
    }
}

void SimMouse::Plug() {
    CancelReplug();
    if (plugged_) {
        return;
    }
    plugged_ = true;
    // A session does not outlive the connection, while the memory does. `currentBlock_` may stay
    // as it was, because block writes need a session and command 2 resets it.
    session_ = false;
    bus_->NotifyChange();
}

void SimMouse::Unplug() {
    CancelReplug();
    if (!plugged_) {
        return;
    }
    plugged_ = false;
    // Answers not yet sent are lost with the connection; otherwise one could arrive after a quick
    // replug.
    for (ClockTimerId id : pendingAnswers_) {
        clock_->Cancel(id);
    }
    pendingAnswers_.clear();
    bufferedAnswer_.reset();
    // Comes after the state has changed, so an `IsPlugged` query prompted by it sees the new
    // state.
    bus_->NotifyChange();
}

void SimMouse::SetVersion(std::uint16_t version) {
    const bool wasPlugged = plugged_;
    // Leaving and returning makes the host see the new version as on a fresh connection. A mouse
    // that was unplugged stays so, even if it was waiting for a scheduled replug, because `Unplug`
    // cancels that timer.
    Unplug();
    version_ = version;
    if (wasPlugged) {
        Plug();
    }
}

std::vector<int> SimMouse::TrafficCommands() const {
    std::vector<int> out;
    for (const SimCommand& c : traffic_) {
        out.push_back(c.command);
    }
    return out;
}

void SimMouse::InjectFault(Fault fault, int count, int skip, int command) {
    // A count of zero or less arms nothing, and a negative skip counts as 0.
    if (count > 0) {
        faults_.push_back({fault, count, std::max(skip, 0), command});
    }
}

// Asking uses the fault up, so each place where a fault can strike asks once per command. The
// first armed entry that matches decides, even if it only counts down its skip: with skip 1 and
// count 2, four matching calls give false, true, true, false. Used-up entries stay in the list and
// are passed over.
bool SimMouse::TakeFault(Fault f, std::uint8_t command, bool applies) {
    for (ArmedFault& a : faults_) {
        if (a.fault != f || a.count <= 0 || (a.command >= 0 && a.command != command) || !applies) {
            continue;
        }
        if (a.skip > 0) {
            --a.skip;
            return false;
        }
        --a.count;
        return true;
    }
    return false;
}

void SimMouse::SendNow(const std::vector<std::uint8_t>& data, SimAnswerShape shape) {
    if (!plugged_) {
        return;
    }
    // At least one byte, for the report id. The data follows it, padded with zeros or cut to fit:
    // a size of 32 leaves room for 31 data bytes.
    std::vector<std::uint8_t> report(std::max<std::size_t>(shape.size, 1), 0);
    report[0] = shape.reportId;
    std::copy_n(data.begin(), std::min(data.size(), report.size() - 1), report.begin() + 1);
    ++inputReportsSent_;
    bus_->SendInput(*interfaces_[2], report);
}

void SimMouse::Answer(std::vector<std::uint8_t> data, std::int64_t delayMs, SimAnswerShape shape) {
    // The callback has to remove its own timer id, which is known only once `CallAfter` returns,
    // so both sides share it through this pointer. This relies on the callback not running inside
    // `CallAfter`; the precise clock queues it even for a delay of 0.
    auto id = std::make_shared<ClockTimerId>(0);
    *id = clock_->CallAfter(delayMs, [this, id, shape, data = std::move(data)] {
        std::erase(pendingAnswers_, *id);
        SendNow(data, shape);
    });
    pendingAnswers_.push_back(*id);
}

// Like `Answer`, but the report also occupies the mouse's single report buffer until it is sent,
// so a command arriving before then overwrites it.
void SimMouse::AnswerCommand(std::vector<std::uint8_t> data, std::int64_t delayMs,
                             SimAnswerShape shape) {
    auto id = std::make_shared<ClockTimerId>(0);
    *id = clock_->CallAfter(delayMs, [this, id, shape, data = std::move(data)] {
        std::erase(pendingAnswers_, *id);
        // Cleared before sending, so that a command the host sends in response finds the buffer
        // free and is not marked as garbled.
        bufferedAnswer_.reset();
        SendNow(data, shape);
    });
    pendingAnswers_.push_back(*id);
    bufferedAnswer_ = *id;
}

int SimMouse::GarbledCount() const {
    return static_cast<int>(std::count_if(traffic_.begin(), traffic_.end(),
                                          [](const SimCommand& c) { return c.garbled; }));
}

void SimMouse::SendStatus() {
    // Has the same layout as the answer to command 1, but leaves at once, without the latency and
    // without using the report buffer.
    SendNow({1, settings_[0], settings_[1]});
}

void SimMouse::PressDpiButton() {
    settings_[1] = settings_[1] == 0 ? 1 : 0;
    FixSums();
    SendStatus();
}

void SimMouse::PressReportRateButton() {
    const std::uint8_t rate = settings_[0];
    // Steps through 1, 2, 4, 8 and back to 1; any other stored value also goes to 1.
    settings_[0] = rate == 1 ? 2 : rate == 2 ? 4 : rate == 4 ? 8 : 1;
    FixSums();
    SendStatus();
}

void SimMouse::SendButtonAction(std::uint8_t code) {
    SendNow({0x11, code});
}

std::vector<std::uint8_t> SimMouse::ReadMemory(std::uint16_t address, std::uint8_t count) {
    std::vector<std::uint8_t> out(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // Wider than the 16-bit address, so a read that passes 0xFFFF does not wrap around to
        // address 0. Bytes outside both memory areas read as 0.
        const std::uint32_t a = address + i;
        if (a >= kSettingsAddress && a < kSettingsAddress + kSettingsSize) {
            out[i] = settings_[a - kSettingsAddress];
        } else if (a >= kButtonAddress && a < kButtonAddress + kButtonMemorySize) {
            out[i] = buttons_[a - kButtonAddress];
        }
    }
    return out;
}

// The result is that of the host's write: the number of bytes taken, or -1 for failure. A full
// count says only that the report was accepted; the command may still be ignored, or its answer
// lost to a fault.
int SimMouse::OnVendorOutput(std::span<const std::uint8_t> report) {
    if (!plugged_ || report.empty() || report[0] != kReportId) {
        return -1;
    }
    if (report.size() != kReportSize) {
        return static_cast<int>(report.size());  // taken by the bus, not understood
    }
    const std::uint8_t command = report[1];
    // Low byte first: 0x34, 0x12 gives address 0x1234.
    const std::uint16_t address = static_cast<std::uint16_t>(report[2] | (report[3] << 8));
    // Limited so that the data, which starts at byte 5, cannot reach past the 64-byte report. The
    // log below keeps the length as it was sent.
    const std::uint8_t length = std::min<std::uint8_t>(report[4], kMaxData);
    const std::uint8_t* data = report.data() + 5;
    // A failed or partial transfer never reaches the firmware: not logged, not carried out.
    if (TakeFault(Fault::WriteError, command)) {
        return -1;
    }
    if (TakeFault(Fault::ShortWrite, command)) {
        return static_cast<int>(report.size() / 2);
    }
    const bool carriesData = command == 4 || command == 5;
    const int client = bus_->CurrentSender();
    // Checked against the session as it stood before this command, so a second client's command 2
    // is marked too, although it then takes the session over.
    bool garbled = session_ && client != sessionClient_;
    if (bufferedAnswer_) {
        // The answer still waiting in the report buffer is overwritten by this one.
        clock_->Cancel(*bufferedAnswer_);
        std::erase(pendingAnswers_, *bufferedAnswer_);
        bufferedAnswer_.reset();
        garbled = true;
    }
    // Logged before the remaining faults are tried, so a command that makes the mouse leave the
    // bus still appears in the traffic.
    traffic_.push_back(
        {command, address, report[4],
         carriesData ? std::vector<std::uint8_t>(data, data + length) : std::vector<std::uint8_t>{},
         client, garbled});

    if (TakeFault(Fault::UnplugInside, command)) {
        // The write succeeds from the host's view, but the command is not carried out and no
        // answer follows.
        Unplug();
        return static_cast<int>(report.size());
    }
    if (TakeFault(Fault::Replug, command)) {
        // Has to precede setting the timer, because `Unplug` cancels any replug timer it finds.
        Unplug();
        replugTimer_ = clock_->CallAfter(kReplugMs, [this] {
            replugTimer_.reset();
            Plug();
        });
        return static_cast<int>(report.size());
    }

    // Unless a case below replaces it, the answer is the command number alone; `SendNow` fills the
    // rest with zeros.
    std::vector<std::uint8_t> answer = {command};
    switch (command) {
        case 1:
            answer = {1, settings_[0], settings_[1]};
            break;
        case 2:
            session_ = true;
            sessionClient_ = client;
            // No block is chosen yet, so button data is ignored until command 6 names one.
            currentBlock_ = -1;
            break;
        case 3: {
            // Repeats the address and the limited length ahead of the bytes; four header bytes and
            // up to 59 data bytes fill the 63 that follow the report id.
            answer = {3, report[2], report[3], length};
            std::vector<std::uint8_t> bytes = ReadMemory(address, length);
            // Spoil the first checksum byte this answer carries.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const std::uint32_t a = address + i;
                const bool settingsSum = a == kSettingsAddress + 21;
                const bool blockSum = a >= kButtonAddress &&
                                      a < kButtonAddress + kButtonMemorySize &&
                                      (a - kButtonAddress) % 512 == 510;
                if (settingsSum || blockSum) {
                    // Asked only when the read covers the low byte of a sum, so other reads do not
                    // use the fault up. The XOR with a nonzero value makes the byte differ from
                    // the stored one.
                    if (TakeFault(Fault::BadSum, command)) {
                        bytes[i] ^= 0x5A;
                    }
                    break;
                }
            }
            if (TakeFault(Fault::StatusDuringRead, command)) {
                // Scheduled ahead of the read's answer with the same delay, so on the precise
                // clock, which keeps scheduling order, the host gets this status report first. It
                // does not use the report buffer.
                Answer({1, settings_[0], settings_[1]}, latencyMs_);
            }
            answer.insert(answer.end(), bytes.begin(), bytes.end());
            break;
        }
        case 4:
            // Block data is taken inside a write session, within the block begun by command 6.
            if (session_ && currentBlock_ >= 0) {
                const std::uint32_t start = kButtonAddress + 512u * currentBlock_;
                for (std::size_t i = 0; i < length; ++i) {
                    const std::uint32_t a = address + i;
                    // Bytes outside the chosen block are dropped one by one, so a write that runs
                    // over its end still stores the part that fits.
                    if (a >= start && a < start + 512) {
                        buttons_[a - kButtonAddress] = data[i];
                    }
                }
            }
            break;
        case 5:
            // Settings need an open session but no chosen block; bytes that fall outside the
            // settings area are dropped.
            if (session_) {
                for (std::size_t i = 0; i < length; ++i) {
                    const std::uint32_t a = address + i;
                    if (a >= kSettingsAddress && a < kSettingsAddress + kSettingsSize) {
                        settings_[a - kSettingsAddress] = data[i];
                    }
                }
            }
            break;
        case 6:
            // Only the start of a block is accepted, so kButtonAddress + 1024 chooses block 2. Any
            // other address leaves the earlier choice in force.
            if (session_ && address >= kButtonAddress &&
                address < kButtonAddress + kButtonMemorySize && (address % 512) == 0) {
                currentBlock_ = (address - kButtonAddress) / 512;
            }
            break;
        case 7:
            session_ = false;
            currentBlock_ = -1;
            break;
        default:
            break;  // unknown commands are echoed and otherwise ignored
    }

    // By now the command has taken effect; only its answer is missing. Returning here also leaves
    // the faults below unused.
    if (TakeFault(Fault::LoseEcho, command)) {
        return static_cast<int>(report.size());
    }
    std::int64_t delay = latencyMs_;
    if (TakeFault(Fault::LateEcho, command)) {
        delay += kLateMs;
    }
    if (TakeFault(Fault::WrongEcho, command)) {
        // The replacement must differ from the real command number, so 0x7F itself is answered
        // with 0x7E.
        answer[0] = static_cast<std::uint8_t>(command == 0x7F ? 0x7E : 0x7F);
    }
    SimAnswerShape shape;
    if (TakeFault(Fault::WrongReportId, command)) {
        shape.reportId = kReportId + 1;
    }
    if (TakeFault(Fault::WrongLength, command)) {
        shape.size = kReportSize / 2;
    }
    if (delay != latencyMs_) {
        // A late answer stands for a mouse that stalled: it leaves on its own timer.
        Answer(std::move(answer), delay, shape);
    } else {
        AnswerCommand(std::move(answer), delay, shape);
    }
    return static_cast<int>(report.size());
}

std::optional<std::string> SimMouse::OnString(int index) {
    // The handler, when set, sees each request first; if it returns nothing, the mouse's own
    // strings below answer.
    if (stringHandler_) {
        if (auto handled = stringHandler_(index)) {
            return handled;
        }
    }
    switch (index) {
        case 1:
            return "ZARKEMO";
        case 2:
            return "ZARKEMO-4100";
        case 3:
            // Differs per mouse: index 0 gives "SIM0".
            return "SIM" + std::to_string(index_);
        default:
            return std::nullopt;
    }
}

}  // namespace zk::sim

/*
 * Turns key reports from the capture into macro events and passes them to the key field or into
 * the row list. SetCapture() registers OnHookKey() as the callback; that method drops auto-repeat,
 * measures the pause since the last key and inserts delay and key rows at insertPosition_. Start()
 * and Stop() switch the capture together with recording_, and the full list stops a recording by
 * itself. The slot, the rows and the capture are borrowed and have to outlive their use here.
 */
#include "macro/macro_recorder.h"

#include <algorithm>

#include "platform/key_capture.h"
#include "qorlib/key_names.h"

namespace zk {

namespace {

// Only these bits take part in the auto-repeat comparison of OnHookKey().
constexpr uint32_t kHookFlagMask = kHookFlagExtended | kHookFlagInjected | kHookFlagUp;
// The two language keys (keyboard usages LANG1 and LANG2) report no separate release.
constexpr uint16_t kLanguageKey1 = 0x90;
constexpr uint16_t kLanguageKey2 = 0x91;

}  // namespace

MacroRecorder::MacroRecorder(KeyCapture* capture, AssignmentSlot& slot, MacroRowList& rows,
                             MacroRecorderHost host)
    : capture_(capture), slot_(slot), rows_(rows), host_(std::move(host)) {}

// A recorder destroyed with its capture on gives the keyboard back first, then removes the hook,
// and last drops the callback, which captures `this`.
MacroRecorder::~MacroRecorder() {
    if (capture_ != nullptr && captureOn_) {
        capture_->HoldKeyboard(false);
        capture_->SetKeyboardHook(false);
        capture_->SetCallback(nullptr);
    }
}

void MacroRecorder::SetCapture(bool on, bool remember) {
    // Forgetting the last key and time means the next key is neither taken for a repeat nor given
    // a delay row for the time the capture was off.
    lastCode_ = 0;
    lastFlags_ = 0;
    timeBaseSet_ = false;
    if (remember)
        captureWanted_ = on;
    if (capture_ != nullptr) {
        if (on)
            capture_->SetCallback([this](const HookKey& key) { return OnHookKey(key); });
        // The hold has to be released here: once captureOn_ is false, UpdateHold() returns without
        // touching the capture.
        if (!on && captureOn_ && capture_->IsKeyboardHeld())
            capture_->HoldKeyboard(false);
        if (on || captureOn_)
            capture_->SetKeyboardHook(on);
    }
    captureOn_ = on;
    UpdateHold();
}

// The same condition as `swallow` in OnHookKey(); a host function that is not set counts as false.
bool MacroRecorder::WantsHold() const {
    if (!captureOn_)
        return false;
    const bool active = host_.windowActive && host_.windowActive();
    const bool focused = host_.keyFieldFocused && host_.keyFieldFocused();
    return active && (recording_ || focused);
}

void MacroRecorder::UpdateHold() {
    // With the capture off nothing is asked of it (the capture may be gone at shut-down).
    if (capture_ == nullptr || !captureOn_)
        return;
    const bool wanted = WantsHold();
    if (wanted != capture_->IsKeyboardHeld())
        capture_->HoldKeyboard(wanted);
}

bool MacroRecorder::OnHookKey(const HookKey& key) {
    const bool active = host_.windowActive && host_.windowActive();
    const bool focused = host_.keyFieldFocused && host_.keyFieldFocused();
    // Evaluated at each return, so it sees recording_ as it stands at that moment.
    const auto swallow = [&] { return active && (focused || recording_); };

    const HookKeyName named =
        KeyNameOfHookKey(key.virtualKey, key.scanCode, static_cast<int>(key.flags));
    const uint16_t code = static_cast<uint16_t>(named.deviceCode);
    const uint32_t flags = key.flags & kHookFlagMask;
    bool press = (flags & kHookFlagUp) == 0;

    const bool languageKey = code == kLanguageKey1 || code == kLanguageKey2;
    if (languageKey) {
        // Each report of these keys stands for a whole tap: a press followed by its release.
        lastCode_ = 0;
        press = true;
    }
    // A repeated press matches in code and flags, while the release differs in the up flag.
    // Repeats leave lastTime_ alone: a key pressed at 1000 and released at 1800 gives a gap of 800
    // however often it repeated.
    if (code == 0 || (code == lastCode_ && flags == lastFlags_))
        return swallow();  // no usable key, or the keyboard's auto-repeat

    lastCode_ = code;
    lastFlags_ = flags;
    if (!timeBaseSet_) {
        timeBaseSet_ = true;
        lastTime_ = key.time;
    }
    // Unsigned subtraction stays right across the wrap: 5 - 0xFFFFFFFB is 10.
    uint32_t gap = key.time - lastTime_;  // wraps like the desktop's clock
    if (gap > static_cast<uint32_t>(kMaxDelayGapMs))
        gap = kMaxDelayGapMs;
    lastTime_ = key.time;

    MacroEvent event = static_cast<MacroEvent>(code & 0x0FFF);
    if (!press)
        event |= kEventRelease;
    if (code & kDeviceCodeConsumer)
        event |= kEventConsumer;

    // The key field takes precedence over a running recording: its presses go to the host, and
    // neither presses nor releases become rows.
    if (focused) {
        if (press && host_.keyFieldKey)
            host_.keyFieldKey(named.name, event);
        return swallow();
    }
    if (!recording_)
        return swallow();

    const uint8_t recordFlags = slot_.header.RecordFlags();
    const bool delays = (recordFlags & SlotHeader::kRecordDelays) != 0;
    const bool fixed = (recordFlags & SlotHeader::kRecordFixedDelay) != 0;
    // The fixed delay replaces a measured pause but does not create one: a gap of 0, as at the
    // first key, still gives no row. A fixed delay of 0 counts as 1 ms.
    if (delays && fixed && gap != 0) {
        const uint32_t fixedMs = slot_.header.FixedDelayMs();
        gap = fixedMs == 0 ? 1 : fixedMs;
    }
    if (delays && gap != 0)
        InsertDelayRow(static_cast<int>(std::min<uint32_t>(gap, kMaxDelayMs)), true);
    // The delay row is already in place, so the key follows its pause. A language key adds its own
    // release, but only if its press found room.
    if (InsertKeyRow(KeyRow(event, named.name)) && languageKey) {
        if (delays)
            InsertDelayRow(kLanguageKeyGapMs, true);
        InsertKeyRow(KeyRow(ReleaseOf(event), named.name));
    }
    if (rows_.Size() >= MacroRowList::kMaxRows)
        Stop();
    return swallow();
}

void MacroRecorder::Start(int insertPosition) {
    insertPosition_ = insertPosition;
    // Set before SetCapture(), whose UpdateHold() then already sees a recording and can hold the
    // keyboard before the first key.
    recording_ = true;
    SetCapture(true, true);
}

void MacroRecorder::Stop() {
    // Makes a second call harmless, so the host is told once per recording.
    if (!recording_)
        return;
    recording_ = false;
    SetCapture(false, true);
    if (host_.recordingStopped)
        host_.recordingStopped();
}

// recording_ is untouched, so a recording resumes when the application is active again, without
// the time away as a delay.
void MacroRecorder::OnApplicationActive(bool active) {
    SetCapture(active && captureWanted_, false);
}

int MacroRecorder::InsertRow(MacroRow row) {
    return rows_.Insert(insertPosition_, std::move(row));
}

// With insert position 3 the row becomes row 3 and the position moves to 4, so the next row
// follows it. An append position of -1 stays -1. Only a row inserted at a position asks the view
// to centre.
bool MacroRecorder::InsertKeyRow(const MacroRow& row) {
    const int at = InsertRow(row);
    if (at < 0)
        return false;
    rows_.SelectOnly(at);
    const bool appending = insertPosition_ < 0;
    if (!appending)
        ++insertPosition_;
    if (host_.rowsChanged)
        host_.rowsChanged(at, !appending);
    return true;
}

// Without `advance` a non-negative position stays in front of the new delay row. The selection is
// not changed.
bool MacroRecorder::InsertDelayRow(int ms, bool advance) {
    const int at = InsertRow(DelayRow(ms));
    if (at < 0)
        return false;
    if (advance && insertPosition_ >= 0)
        ++insertPosition_;
    if (host_.rowsChanged)
        host_.rowsChanged(-1, false);
    return true;
}

// Neither selects the row nor moves the insert position.
bool MacroRecorder::InsertMouseRow(const MacroRow& row) {
    const int at = InsertRow(row);
    if (at < 0)
        return false;
    if (host_.rowsChanged)
        host_.rowsChanged(-1, false);
    return true;
}

}  // namespace zk

/*
 * Carries a kind 2 update from switching the mouse to its return, acting itself as the link that
 * FlashKind2 talks through. RunLoaderKind2 runs straight down, but its progress depends on events
 * delivered during the waits: PollLoaderDevice sets or clears loader_, and LoaderListener fills
 * reply_ and raises replyArrived_, which Request waits for. Because loader_ can become null during
 * a wait, the wait conditions read the member anew instead of keeping a copy. A loader is checked
 * out only while searching_ is set, and is checked in when it leaves or when the object is
 * destroyed.
 */
#include "update/loader_kind2.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <memory>
#include <vector>

#include "qorlib/text_ids.h"
#include "update/loader_constants.h"

Q_LOGGING_CATEGORY(lcLoader, "zk.update.loader", QtWarningMsg)

namespace zk {

using namespace loader;

// The report lengths in the capabilities count the report id, hence 37 for input too, while
// LoaderListener expects the 36 bytes after it.
bool MatchesLoaderDevice(const HidDevice& device) {
    const HidCaps& caps = device.Caps();
    return device.IsPluggedIn() && device.Attributes().vendorId == kKind2VendorId &&
           device.Attributes().productId == kKind2ProductId && caps.usagePage == kKind2UsagePage &&
           caps.usage == kKind2Usage && caps.inputReportByteLength == kKind2ReportLength &&
           caps.outputReportByteLength == kKind2ReportLength;
}

Kind2Loader::Kind2Loader(HidController& controller, const EventWait& wait, UpdateProgress& progress)
    : controller_(controller), wait_(wait), progress_(progress) {}

Kind2Loader::~Kind2Loader() {
    if (loader_ != nullptr) {
        controller_.CheckIn(loader_);
    }
}

// Giving back a departed loader comes first, so one call can drop it and check out its successor.
// Outside a search nothing new is checked out. A loader that is checked out but not yet usable
// keeps the search on, and a later call tests it again.
void Kind2Loader::PollLoaderDevice() {
    if (loader_ != nullptr && loader_->IsCheckedOut() && !loader_->IsPluggedIn()) {
        qCDebug(lcLoader) << "loader device left";
        controller_.CheckIn(loader_);
        loader_ = nullptr;
    }
    if (!searching_) {
        return;
    }
    if (loader_ == nullptr) {
        loader_ = controller_.CheckOutByCallback(
            [](HidDevice& device) { return MatchesLoaderDevice(device); });
        if (loader_ != nullptr) {
            qCDebug(lcLoader) << "loader device" << loader_->Path().c_str() << "checked out";
        }
    }
    if (HidIsUsable(loader_)) {
        searching_ = false;
    }
}

void Kind2Loader::LoaderListener(HidDevice* device, uint8_t /*reportId*/,
                                 std::span<const uint8_t> data) {
    // Reports from other devices or of another length are dropped here, so they cannot end the
    // wait in Request.
    if (QCoreApplication::closingDown() || device == nullptr || !HidIsSame(device, loader_) ||
        data.size() != kKind2ReplyLength) {
        return;
    }
    std::copy(data.begin(), data.end(), reply_.begin());
    replyArrived_ = true;
}

std::optional<Kind2Reply> Kind2Loader::Request(const Kind2Report& request) {
    if (loader_ == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> report(
        std::max<size_t>(request.size(), loader_->Caps().outputReportByteLength), 0);
    std::copy(request.begin(), request.end(), report.begin());
    // Cleared before the write, or the flag left by the previous exchange would end the wait at
    // once.
    replyArrived_ = false;
    // The write result is not looked at: a request that did not go out gets no reply.
    loader_->WriteOutputReport(report);
    // Done right after the write and before the wait, so the owner's hold is already off while the
    // loader leaves and the mouse returns.
    if (request[1] == kKind2Reboot && releaseHold_) {
        releaseHold_();
    }
    // A loader that leaves (unplugged, or gone to start the firmware) answers no more.
    wait_.WaitUntil([this] { return replyArrived_ || !HidIsPlugged(loader_); }, kKind2ReplyWaitMs);
    if (!replyArrived_) {
        return std::nullopt;
    }
    return reply_;
}

bool Kind2Loader::AskMouseToSwitch(HidDevice& mouse) {
    // Shared with the answers, which may come after this update gave up waiting.
    struct Answers {
        int count = 0;
        bool refused = false;
    };
    const auto answers = std::make_shared<Answers>();
    for (uint8_t index : kLoaderSwitchStringIndexes) {
        mouse.RequestIndexedString(index, [answers](const HidStringResult& r) {
            ++answers->count;
            answers->refused = answers->refused || r.status == HidStringResult::Status::kNoAccess;
        });
    }
    const int asked = static_cast<int>(kLoaderSwitchStringIndexes.size());
    // Only a refusal counts as failure. Strings that fail otherwise, or do not answer within 5 s,
    // still let the caller go on to wait for the loader, whose appearance is the real test.
    wait_.WaitUntil([&] { return answers->count == asked || answers->refused; },
                    kSwitchStringsWaitMs);
    if (answers->refused) {
        // The program's message tells the user how to install the rule.
        controller_.ReportAccessRefused();
    }
    return !answers->refused;
}

bool Kind2Loader::LoaderRefused() const {
    const auto devices = controller_.Devices();
    return std::any_of(devices.begin(), devices.end(), [](const HidDevice* d) {
        return d->AccessRefused() && !d->IsCheckedOut() && MatchesLoaderDevice(*d);
    });
}

bool Kind2Loader::Present() const {
    return HidIsPlugged(loader_);
}

// The held loader is checked first because the search through the list skips devices that are
// checked out.
bool Kind2Loader::LoaderWaiting() const {
    if (HidIsPlugged(loader_)) {
        return true;
    }
    const auto devices = controller_.Devices();
    return std::any_of(devices.begin(), devices.end(), [](const HidDevice* d) {
        return !d->IsCheckedOut() && MatchesLoaderDevice(*d);
    });
}

// The leave and return waits run one after the other, up to 30 s each, and the second is skipped
// when the loader did not leave. `mouse` is called inside the condition, since the returning mouse
// may be another device object than before.
void Kind2Loader::Reboot(const std::function<HidDevice*()>& mouse, bool* mouseBack) {
    Request(Kind2Reboot());
    const bool left =
        wait_.WaitUntil([this] { return !HidIsPlugged(loader_); }, kLoaderLeaveWaitMs);
    const bool back =
        left && wait_.WaitUntil([&] { return HidIsUsable(mouse()); }, kMouseReturnWaitMs);
    if (mouseBack != nullptr) {
        *mouseBack = back;
    }
}

bool Kind2Loader::RunLoaderKind2(const std::function<HidDevice*()>& mouse,
                                 const FirmwareImage& image) {
    // The send image: a load during the update cannot change what is sent.
    const auto sendImage = std::make_unique<FirmwareImage>(image);
    progress_.ShowUpdateState(kTextDeviceInitial);

    HidDevice* const device = mouse();
    // Set before the switch requests: the loader may already appear during their wait, and
    // PollLoaderDevice would ignore it otherwise.
    searching_ = true;
    accessRefused_ = false;
    flashUnverified_ = false;
    if (HidIsUsable(device)) {
        accessRefused_ = !AskMouseToSwitch(*device);
        if (!accessRefused_) {
            // The mouse restarts as the loader device; device-change events pick it up.
            PollLoaderDevice();
            wait_.WaitUntil([this] { return HidIsUsable(loader_) || LoaderRefused(); },
                            kLoaderAppearWaitMs);
        }
    } else {
        // A mouse left in its loader (unplugged or interrupted during an earlier update): the
        // loader device is there already and takes the image directly.
        PollLoaderDevice();
    }
    // Ends the search even when nothing was found; otherwise a loader plugged in later would be
    // checked out with no update running.
    searching_ = false;
    accessRefused_ = accessRefused_ || (!HidIsUsable(loader_) && LoaderRefused());
    if (accessRefused_) {
        qCWarning(lcLoader) << "no access to the mouse's USB device or its loader device";
        progress_.ShowUpdateState(kTextNoAccessToTheDeviceThe);
        return false;
    }
    if (!HidIsUsable(loader_)) {
        qCWarning(lcLoader) << "the mouse did not turn into its loader device";
        progress_.ShowUpdateState(kTextDeviceInitialFailed);
        return false;
    }

    const Kind2FlashResult result = FlashKind2(*this, *sendImage, progress_);
    // Set for every outcome but kVerified, before the texts and reboots. The earlier returns leave
    // it false, since no erase was sent by then.
    flashUnverified_ = result != Kind2FlashResult::kVerified;
    switch (result) {
        case Kind2FlashResult::kVerified:
            break;
        case Kind2FlashResult::kLoaderGone:
            // Nothing to reboot: the mouse stays in its loader until it is plugged in again and
            // flashed anew.
            qCWarning(lcLoader) << "the loader device left during the update";
            PollLoaderDevice();  // hands the departed loader back without waiting for the event
            progress_.ShowUpdateState(kTextDeviceDisconnectedPleasePlug);
            return false;
        case Kind2FlashResult::kLoaderSilent:
            qCWarning(lcLoader) << "the loader device stopped answering";
            progress_.ShowUpdateState(kTextDataWriteFailed);
            // The reboot still runs its waits, but the result is false whether or not the mouse
            // returns, and the failure text stays, because Reboot shows none.
            Reboot(mouse, nullptr);
            return false;
        case Kind2FlashResult::kReadBackFailed:
        case Kind2FlashResult::kSumMismatch:
            qCWarning(lcLoader) << (result == Kind2FlashResult::kReadBackFailed
                                        ? "the loader device did not answer a read"
                                        : "the flash reads back to another sum than the image");
            progress_.ShowUpdateState(kTextDataValidationFailed);
            Reboot(mouse, nullptr);
            return false;
    }
    progress_.ShowUpdateState(kTextDeviceReboot);
    bool back = false;
    Reboot(mouse, &back);
    progress_.ShowUpdateState(back ? kTextFirmwareUpdateIsSuccessful
                                   : kTextDeviceRestartFailedPlease);
    return back;
}

void LoaderWiring::Disconnect() {
    QObject::disconnect(change);
    QObject::disconnect(data);
}

// Both lambdas hold the loader by reference, and the context object is the controller, so
// destroying the loader does not end the connections: Disconnect has to come first if the
// controller lives on.
LoaderWiring ConnectLoader(HidController& hid, Kind2Loader& loader) {
    LoaderWiring w;
    w.change = QObject::connect(&hid, &HidController::DeviceChange, &hid,
                                [&loader] { loader.PollLoaderDevice(); });
    w.data = QObject::connect(&hid, &HidController::DeviceData, &hid,
                              [&loader](HidDevice* d, quint8 reportId, const QByteArray& bytes) {
                                  loader.LoaderListener(
                                      d, reportId,
                                      {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())});
                              });
    return w;
}

}  // namespace zk

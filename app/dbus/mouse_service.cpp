/*
 * Serves mice on the D-Bus session bus. Each mouse gets a MouseObject, which answers property
 * reads directly and puts method calls that need the mouse into the service's single queue.
 * RunQueued takes them one at a time, waits while the host has device work running, and tells the
 * host around each request that writing is going on. A request checks the mouse again when its
 * turn comes, then sends its reply. The objects also observe their drivers and turn driver events
 * into bus signals.
 */
#include "app/dbus/mouse_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QLoggingCategory>
#include <QTimer>
#include <optional>

#include "app/dbus/mouse_interface_xml.h"
#include "app/dbus/mouse_properties.h"
#include "device/device_events.h"
#include "device/lighting_settings.h"
#include "device/mouse_driver.h"
#include "device/profile_files.h"

Q_LOGGING_CATEGORY(lcService, "zk.service", QtInfoMsg)

namespace zk {

namespace {

constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// How often a queued request looks again while the window writes to the mouse.
constexpr int kRetryMs = 20;

QString ErrorName(const char* kind) {
    return QString::fromLatin1(kMouseErrorPrefix) + QString::fromLatin1(kind);
}

}  // namespace

// The index is used as it is, without adding 1: index 0 gives a path that ends in Mouse0.
QString MouseObjectPath(int index) {
    return QStringLiteral("/com/zarkemo/Zarkemo4100/Mouse") + QString::number(index);
}

QString MouseInterfaceXml() {
    return QString::fromUtf8(kMouseInterfaceXml);
}

// One mouse on the bus: answers property reads at once and queues what talks to the mouse.
class MouseObject final : public QDBusVirtualObject, public DeviceEvents {
  public:
    // Becomes an observer on construction, before AddMouse registers the object on the bus. If
    // that registration fails, the destructor takes the observer out again.
    MouseObject(MouseService& service, int index, Qx740rDriver& driver)
        : service_(&service), index_(index), driver_(&driver), path_(MouseObjectPath(index)) {
        driver_->AddObserver(this);
    }
    ~MouseObject() override {
        // OnDeviceGone clears the pointer, so a driver that has already gone is not touched here.
        if (driver_ != nullptr) {
            driver_->RemoveObserver(this);
        }
    }

    const QString& Path() const { return path_; }

    QString introspect(const QString& path) const override {
        if (path != path_) {
            return {};
        }
        // The interface element alone: the bus library adds the standard interfaces.
        const QString xml = MouseInterfaceXml();
        const qsizetype from = xml.indexOf(QStringLiteral("<interface"));
        const qsizetype to = xml.lastIndexOf(QStringLiteral("</interface>"));
        // `to` is the start of the closing tag, and "</interface>" has 12 characters, so the cut
        // includes the whole tag.
        return from < 0 || to < 0 ? QString() : xml.mid(from, to - from + 12);
    }

    // True tells Qt that the call is answered here, now or later from the queue. False hands it
    // back to Qt, which deals with the standard interfaces and with unknown calls.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
        if (call.type() != QDBusMessage::MethodCallMessage || call.path() != path_) {
            return false;
        }
        // Comes before everything that reads or changes the mouse, so another user's call gets
        // neither properties nor methods.
        if (!service_->CallerAllowed(call)) {
            service_->Reply(call.createErrorReply(
                QDBusError::AccessDenied,
                QStringLiteral("only the session's own user may use the mouse")));
            return true;
        }
        // The object can still be on the bus after its driver has gone, and the property code
        // below uses the pointer unchecked.
        if (driver_ == nullptr) {
            Fail(call, "NotConnected", "the program is ending");
            return true;
        }
        if (call.interface() == QLatin1String(kPropertiesInterface)) {
            return HandleProperties(call);
        }
        // D-Bus lets a caller leave the interface out. Such a call is accepted and matched by its
        // member name alone.
        if (!call.interface().isEmpty() && call.interface() != QLatin1String(kMouseInterface)) {
            return false;
        }
        return HandleMethod(call);
    }

    // DeviceEvents
    void OnPlugChanged(bool plugged) override {
        Signal("PlugChanged", {plugged});
        PropertiesChanged();
    }
    void OnStatusReport(int reportRateCode, int dpiLevel) override {
        // The code is turned into Hz, so the signal gives the same unit as the ReportRate
        // property.
        Signal("StatusReported",
               {ReportRateHzFromCode(static_cast<std::uint8_t>(reportRateCode)), dpiLevel});
        PropertiesChanged();
    }
    void OnWriteFinished(int profile, bool ok) override {
        if (ok) {
            Signal("WriteDone", {profile + 1});
        } else {
            Signal("WriteFailed",
                   {profile + 1, QStringLiteral("the mouse did not take the whole write; the "
                                                "profile files hold it")});
        }
        PropertiesChanged();
    }
    // Calls still waiting in the queue find the null pointer in Usable and are answered with
    // NotConnected.
    void OnDeviceGone() override { driver_ = nullptr; }
    // Not a driver event: MouseService calls it from NotifyAutomaticSwitch.
    void OnAutomaticSwitch(int profile) {
        Signal("AutomaticSwitch", {profile + 1});
        PropertiesChanged();
    }

  private:
    bool HandleProperties(const QDBusMessage& call) {
        const QList<QVariant> args = call.arguments();
        const QString member = call.member();
        // For another interface name, GetAll answers with an empty map and Get with an error.
        const bool ours = !args.isEmpty() && args[0].toString() == QLatin1String(kMouseInterface);
        if (member == QLatin1String("GetAll") && call.signature() == QLatin1String("s")) {
            service_->Reply(call.createReply(ours ? MouseProperties(*driver_) : QVariantMap()));
            return true;
        }
        // The signature guarantees two strings, which makes args[1] valid. The same check guards
        // the argument access in HandleMethod.
        if (member == QLatin1String("Get") && call.signature() == QLatin1String("ss")) {
            const QVariantMap all = MouseProperties(*driver_);
            const auto it = all.find(args[1].toString());
            // A property can also be missing because no active profile exists; MouseProperties
            // then leaves most of them out.
            if (!ours || it == all.end()) {
                service_->Reply(call.createErrorReply(QDBusError::UnknownProperty,
                                                      QStringLiteral("no such property")));
            } else {
                // Get is defined to return a variant. Without the QDBusVariant wrapper the bare
                // value would go out with its own type.
                service_->Reply(call.createReply(QVariant::fromValue(QDBusVariant(*it))));
            }
            return true;
        }
        if (member == QLatin1String("Set")) {
            service_->Reply(call.createErrorReply(
                QDBusError::PropertyReadOnly,
                QStringLiteral("the properties are read-only; use the methods")));
            return true;
        }
        return false;
    }

    // Member and signature must both match, so a known name with wrong arguments ends in the
    // UnknownMethod reply. Cheap checks are made here and answered at once; the work itself is
    // queued.
    bool HandleMethod(const QDBusMessage& call) {
        const QString member = call.member();
        const QString signature = call.signature();
        const QList<QVariant> args = call.arguments();
        // Turns the caller's 1..5 into 0..4: 5 becomes 4, while 0 becomes -1 and is refused. On
        // false the error has already been sent, so the branches below must not answer again.
        auto profileArg = [&](int& index) {
            index = args.value(0).toInt() - 1;
            if (index < 0 || index >= kProfileCount) {
                Fail(call, "InvalidArgument", "the profile number must be 1..5");
                return false;
            }
            return true;
        };
        int index = -1;
        if (member == QLatin1String("SelectProfile") && signature == QLatin1String("i")) {
            if (profileArg(index)) {
                // The message is captured by value, because the reply is made from it after this
                // function has returned.
                Queue(call, [this, call, index] { Apply(call, index, false, true); });
            }
        } else if (member == QLatin1String("ApplyProfile") && signature == QLatin1String("ib")) {
            if (profileArg(index)) {
                const bool full = args[1].toBool();
                Queue(call, [this, call, index, full] { Apply(call, index, full, false); });
            }
        } else if (member == QLatin1String("ApplyProfileImage") &&
                   signature == QLatin1String("iayb")) {
            if (profileArg(index)) {
                const QByteArray raw = args[1].toByteArray();
                // Parsed before queueing, so bytes that are no profile file are refused without
                // waiting for the mouse.
                const ProfileFileResult file = ParseProfileFile(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(raw.constData()),
                    static_cast<std::size_t>(raw.size())));
                if (!file.Valid()) {
                    Fail(call, "InvalidArgument",
                         "not a profile file: " + DescribeProfileFileResult(file));
                } else {
                    const bool full = args[2].toBool();
                    // The lambda owns a copy of the parsed image, since `file` and `raw` end with
                    // this block.
                    Queue(call, [this, call, index, full, image = file.image] {
                        ImportAndApply(call, index, image, full);
                    });
                }
            }
        } else if (member == QLatin1String("SetSetting") && signature == QLatin1String("si")) {
            const QString name = args[0].toString();
            const int value = args[1].toInt();
            // An empty text means the setting is accepted; SetSetting relies on this check and
            // does not repeat it for the DPI names.
            if (const std::string why = CheckSetting(name, value); !why.empty()) {
                Fail(call, "InvalidArgument", why);
            } else {
                Queue(call, [this, call, name, value] { SetSetting(call, name, value); });
            }
        } else if (member == QLatin1String("Read") && signature.isEmpty()) {
            Queue(call, [this, call] { Read(call); });
        } else if (member == QLatin1String("Status") && signature.isEmpty()) {
            Queue(call, [this, call] { Status(call); });
        } else {
            service_->Reply(
                call.createErrorReply(QDBusError::UnknownMethod,
                                      QStringLiteral("no method %1(%2)").arg(member, signature)));
        }
        return true;
    }

    void Queue(const QDBusMessage& call, std::function<void()> run) {
        service_->Queue(call, std::move(run));
    }

    void Fail(const QDBusMessage& call, const char* kind, const std::string& text) {
        service_->Reply(call.createErrorReply(ErrorName(kind), QString::fromStdString(text)));
    }

    // False (and the call answered) when the mouse cannot be talked to now.
    bool Usable(const QDBusMessage& call) {
        // Called when a request runs, not when it arrives: while it waited, the mouse may have
        // been unplugged or an update may have begun.
        if (driver_ == nullptr) {
            Fail(call, "NotConnected", "the program is ending");
            return false;
        }
        // Tested before the plug state, so a caller hears about the update even if the mouse does
        // not count as connected during it.
        if (service_->host_->FirmwareUpdateRunning()) {
            Fail(call, "UpdateRunning", "a firmware update has the mouse");
            return false;
        }
        if (!driver_->IsPlugged() || !driver_->IsProfileLoaded()) {
            Fail(call, "NotConnected", "no ZARKEMO-4100 is connected");
            return false;
        }
        if (!driver_->IsSupported()) {
            Fail(call, "NotConnected", "the mouse's firmware is not supported");
            return false;
        }
        return true;
    }

    // The common end of the writing requests. The host is told first, then the caller gets its one
    // reply, then the property signal goes out.
    void Written(const QDBusMessage& call, int index, bool ok) {
        service_->host_->WriteFinished(index_);
        if (ok) {
            service_->Reply(call.createReply());
        } else {
            Fail(call, "WriteFailed",
                 "writing profile " + std::to_string(index + 1) +
                     " to the mouse failed; the profile files keep what was applied");
        }
        PropertiesChanged();
    }

    // Shows profile `index` in the window and writes it as "Apply" does (`full`: every block).
    void Apply(const QDBusMessage& call, int index, bool full, bool) {
        if (!Usable(call)) {
            return;
        }
        // Selecting comes before the host's refresh and before the write, so the window already
        // shows the profile that is being written.
        driver_->SelectProfile(index);
        service_->host_->ProfilesChanged(index_);
        bool ok = false;
        if (full) {
            // Set first, so it already holds `index` when WriteProfile runs. The other branch
            // leaves it alone.
            driver_->Model().homeProfile = index;
            ok = driver_->WriteProfile(true, true);
        } else {
            ok = driver_->ApplyEdits(true);
        }
        Written(call, index, ok);
    }

    void ImportAndApply(const QDBusMessage& call, int index, const ProfileImage& image, bool full) {
        if (!Usable(call)) {
            return;
        }
        ProfileImage* target = driver_->ProfileRef(index);
        // Nothing has been changed yet at this point, so the refusal has nothing to undo.
        if (target == nullptr) {
            Fail(call, "InvalidArgument", "no such profile");
            return;
        }
        *target = image;
        // The image is already in the driver's profile, so Apply shows and writes the new
        // contents. It also repeats the Usable check and sends the reply.
        Apply(call, index, full, false);
    }

    // The lighting and report-rate part of a setting, as the device layer changes it; nothing
    // for the DPI settings, which the service sets itself.
    static std::optional<LightingChange> LightingPart(const QString& name, int value) {
        // Exactly one field is set per name; the others keep their defaults. The fields and their
        // limits belong to the device layer, and CheckLightingChange tests them.
        LightingChange change;
        if (name == QLatin1String("report-rate")) {
            change.reportRateHz = value;
        } else if (name == QLatin1String("brightness")) {
            change.brightness = value;
        } else if (name == QLatin1String("speed")) {
            change.speed = value;
        } else if (name == QLatin1String("colour-cycle") && (value == 0 || value == 1)) {
            change.colourCycle = value == 1;
        } else {
            return std::nullopt;
        }
        return change;
    }

    // Gives the reason for a refusal, or an empty string when the value is accepted. Names are
    // compared exactly, including case.
    static std::string CheckSetting(const QString& name, int value) {
        if (name == QLatin1String("dpi-low") || name == QLatin1String("dpi-high")) {
            return value >= SettingsBlock::kMinDpi && value <= SettingsBlock::kMaxDpi
                       ? std::string()
                       : "the DPI must be " + std::to_string(SettingsBlock::kMinDpi) + ".." +
                             std::to_string(SettingsBlock::kMaxDpi);
        }
        if (name == QLatin1String("dpi-level")) {
            return value == 0 || value == 1 ? std::string() : "the DPI level must be 0 or 1";
        }
        // Must stand before the LightingPart call. That function gives nothing for colour-cycle 2,
        // and the caller would then be told that no such setting exists.
        if (name == QLatin1String("colour-cycle") && value != 0 && value != 1) {
            return "colour-cycle takes 1 (on) or 0 (off)";
        }
        if (const std::optional<LightingChange> change = LightingPart(name, value)) {
            return CheckLightingChange(*change);
        }
        return "no setting \"" + name.toStdString() +
               "\" (dpi-low, dpi-high, dpi-level, report-rate, brightness, speed, colour-cycle)";
    }

    // Changes one setting of the active profile and writes that profile.
    void SetSetting(const QDBusMessage& call, const QString& name, int value) {
        if (!Usable(call)) {
            return;
        }
        // The setting goes to the active profile, which may differ from the one the window shows.
        const int active = driver_->ActiveProfile();
        ProfileImage* p = driver_->ProfileRef(active);
        if (p == nullptr) {
            Fail(call, "NotConnected", "no active profile");
            return;
        }
        if (const std::optional<LightingChange> change = LightingPart(name, value)) {
            // Stays false unless the driver reports a write. A change the driver accepts but
            // cannot write therefore ends in WriteFailed, not InvalidArgument.
            bool written = false;
            if (const std::string error = driver_->ChangeActiveLighting(*change, &written);
                !error.empty()) {
                Fail(call, "InvalidArgument", error);
                return;
            }
            // Selected again only when it is the shown profile, so a lighting change does not move
            // the window to another one. The DPI settings below do select the active profile.
            if (driver_->ShownProfile() == active) {
                driver_->SelectProfile(active);  // the page shows the new value
            }
            service_->host_->ProfilesChanged(index_);
            Written(call, active, written);
            return;
        }
        SettingsBlock& s = p->settings;
        // CheckSetting let through just the lighting names and three DPI names, so the last branch
        // can only be dpi-level with 0 or 1.
        if (name == QLatin1String("dpi-low")) {
            s.SetDpiValue(0, value);
        } else if (name == QLatin1String("dpi-high")) {
            s.SetDpiValue(1, value);
        } else {
            s.SetDpiLevel(static_cast<std::uint8_t>(value));
            // The value doubles as the level's index: choosing level 1 also marks level 1 as
            // enabled.
            s.SetDpiEnabled(value, 1);
        }
        // The window shows the active profile with the new value, and the write goes out.
        driver_->SelectProfile(active);
        service_->host_->ProfilesChanged(index_);
        Written(call, active, driver_->WriteProfile(true, false));
    }

    void Read(const QDBusMessage& call) {
        if (!Usable(call)) {
            return;
        }
        // Runs the driver's arrival handling again, whose results the LastArrival functions report
        // below.
        driver_->OnArrived();
        driver_->SelectProfile(driver_->ActiveProfile());
        service_->host_->ProfilesChanged(index_);
        // A failed read is reported first. The write-back result counts only if a write-back took
        // place; a read that needed none is a success.
        if (!driver_->LastArrivalReadOk()) {
            Fail(call, "WriteFailed", "reading the mouse failed (it did not answer)");
        } else if (driver_->LastArrivalWroteBack() && !driver_->LastArrivalWriteBackOk()) {
            Fail(call, "WriteFailed", "the mouse held damaged data and writing it back failed");
        } else {
            service_->Reply(call.createReply());
        }
        PropertiesChanged();
    }

    void Status(const QDBusMessage& call) {
        if (!Usable(call)) {
            return;
        }
        // The reply values come from the driver's profile after this command, not from the command
        // itself, so its success is checked first.
        if (!driver_->SendCommand(1)) {
            Fail(call, "NotConnected", "the mouse did not answer the status request");
            return;
        }
        const ProfileImage* p = driver_->ProfileRef(driver_->ActiveProfile());
        // Without an active profile both values are 0, which is a normal reply and not an error.
        const int rate = p != nullptr ? ReportRateHzFromCode(p->settings.ReportRate()) : 0;
        const int level = p != nullptr ? int{p->settings.DpiLevel()} : 0;
        service_->Reply(call.createReply(QList<QVariant>{rate, level}));
    }

    void Signal(const char* name, const QList<QVariant>& args) {
        QDBusMessage signal = QDBusMessage::createSignal(
            path_, QString::fromLatin1(kMouseInterface), QString::fromLatin1(name));
        signal.setArguments(args);
        service_->connection_.send(signal);
    }

    // Sends every current value with the signal and names none as invalidated, so listeners need
    // no further Get. Once the driver has gone there is nothing to read and no signal is sent.
    void PropertiesChanged() {
        if (driver_ == nullptr) {
            return;
        }
        QDBusMessage signal = QDBusMessage::createSignal(
            path_, QString::fromLatin1(kPropertiesInterface), QStringLiteral("PropertiesChanged"));
        signal.setArguments(
            {QString::fromLatin1(kMouseInterface), MouseProperties(*driver_), QStringList()});
        service_->connection_.send(signal);
    }

    MouseService* service_;
    int index_;
    // Not owned; null once OnDeviceGone has run.
    Qx740rDriver* driver_;
    QString path_;
};

MouseService::MouseService(QDBusConnection connection, MouseServiceHost& host)
    : connection_(std::move(connection)), host_(&host), allowedUid_(::getuid()) {
    // QtDBus can put these list types into a message only after registration, so this has to
    // happen before any reply or signal carries DpiLevels or ButtonBytes.
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<QByteArray>>();
}

MouseService::~MouseService() {
    // The name goes first, then the objects, which the bus library holds by plain pointer and must
    // forget before they are destroyed.
    if (connection_.isConnected()) {
        connection_.unregisterService(QString::fromLatin1(kMouseServiceName));
        for (const auto& o : objects_) {
            connection_.unregisterObject(o->Path());
        }
    }
    // Calls still waiting get no answer from a program that ends: tell their callers.
    for (const Request& r : queue_) {
        connection_.send(r.call.createErrorReply(ErrorName("NotConnected"),
                                                 QStringLiteral("the program is ending")));
    }
}

// On failure the object is destroyed on return and `error` is filled in, so it must not be null.
bool MouseService::AddMouse(int index, Qx740rDriver& driver, QString* error) {
    auto object = std::make_unique<MouseObject>(*this, index, driver);
    if (!connection_.registerVirtualObject(object->Path(), object.get())) {
        *error = QStringLiteral("cannot register ") + object->Path() + QStringLiteral(": ") +
                 connection_.lastError().message();
        return false;
    }
    // Moving the unique_ptr leaves the object at its address, so the pointer given to the bus
    // stays valid.
    objects_.push_back(std::move(object));
    return true;
}

// Takes the well-known name that clients look for. Add the mice first, because a call can arrive
// as soon as the name is taken.
bool MouseService::Start(QString* error) {
    if (!connection_.isConnected()) {
        *error = QStringLiteral("no session bus: ") + connection_.lastError().message();
        return false;
    }
    if (!connection_.registerService(QString::fromLatin1(kMouseServiceName))) {
        *error = QStringLiteral("cannot take the name ") + QString::fromLatin1(kMouseServiceName) +
                 QStringLiteral(": ") + connection_.lastError().message();
        return false;
    }
    qCInfo(lcService) << "serving" << kMouseServiceName << "on the session bus";
    return true;
}

// `index` is the mouse and `profile` counts from 0. An index that was not added matches no path,
// and nothing is sent.
void MouseService::NotifyAutomaticSwitch(int index, int profile) {
    for (const auto& o : objects_) {
        if (o->Path() == MouseObjectPath(index)) {
            o->OnAutomaticSwitch(profile);
        }
    }
}

// Compares the user id behind the caller's bus name with this process's own. The bus is asked once
// for each sender; later calls use the stored answer.
bool MouseService::CallerAllowed(const QDBusMessage& call) {
    const QString sender = call.service();
    auto known = callerUids_.find(sender);
    if (known == callerUids_.end()) {
        QDBusConnectionInterface* bus = connection_.interface();
        if (bus == nullptr) {
            return false;
        }
        const QDBusReply<uint> uid = bus->serviceUid(sender);
        // A failed lookup refuses the call but is not stored, so the sender's next call asks the
        // bus again.
        if (!uid.isValid()) {
            qCWarning(lcService) << "cannot tell the user of" << sender << "; refused";
            return false;
        }
        // Unique names are never given twice on one bus: the answer holds for the connection.
        known = callerUids_.emplace(sender, uid.value()).first;
    }
    if (known->second != allowedUid_) {
        qCWarning(lcService) << "refused a call of user" << known->second << "from" << sender;
        return false;
    }
    return true;
}

void MouseService::Queue(const QDBusMessage& call, std::function<void()> run) {
    // Keeps Qt from sending an automatic reply when the handler returns. From here on the queued
    // request has to send the answer itself.
    call.setDelayedReply(true);
    // Affects the log alone; whether the request has to wait is decided in RunQueued.
    if (running_ || !queue_.empty() || host_->DeviceWorkRunning()) {
        qCInfo(lcService).noquote() << call.member() << "waits for the write in progress";
    }
    queue_.push_back({call, std::move(run)});
    // Run from the event loop, so the bus handler returns before any device work starts. Qt drops
    // the timer if context_ is destroyed first.
    QTimer::singleShot(0, &context_, [this] { RunQueued(); });
}

void MouseService::RunQueued() {
    // Reached when events are handled inside r.run() and the timer of another queued call fires.
    // Without this check two requests would use the mouse at the same time.
    if (running_) {
        return;  // the request that runs takes the next ones when it is done
    }
    while (!queue_.empty()) {
        if (host_->DeviceWorkRunning()) {
            // The exchange sets the flag and gives its former value, so one retry is pending at a
            // time. Three calls queued during a long write share a single 20 ms timer instead of
            // starting three.
            if (!std::exchange(retryPlanned_, true)) {
                QTimer::singleShot(kRetryMs, &context_, [this] {
                    retryPlanned_ = false;
                    RunQueued();
                });
            }
            return;
        }
        // Taken off the queue before it runs, so calls that arrive meanwhile can be appended
        // freely. The loop picks them up afterwards in order of arrival.
        Request r = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // The host is told only around the run itself, not while requests wait, and
        // DeviceWorkRunning is asked again before the next one.
        host_->SetWriting(true);
        r.run();
        host_->SetWriting(false);
        running_ = false;
    }
}

}  // namespace zk

/*
 * Runs the mouse commands as D-Bus calls to the running program and prints the results on ctx.out.
 * The one-shot commands end with exit code 1 when their call gives no result; ctx.err goes along
 * with the call. Commands count profiles from 0 and the service from 1, so an index is raised by
 * one on its way out and the active profile lowered by one to find its file. Values shown after a
 * call come from the service's properties or the stored file, not from the arguments. Watching
 * differs: it connects a slot to the service's signals and stays in the Qt event loop until
 * something calls quit().
 */
#include "cli/device_via_service.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QFile>
#include <QObject>

#include "app/dbus/mouse_properties.h"
#include "app/dbus/mouse_service.h"
#include "device/lighting_settings.h"
#include "device/profile_files.h"
#include "platform/app_paths.h"
#include "platform/termination_signals.h"

namespace zk::cli {

namespace {

// The service's signals as the lines `device watch` prints.
class SignalPrinter : public QObject {
    Q_OBJECT
  public:
    // Keeps a pointer to the stream without owning it, so the stream must outlive the printer.
    SignalPrinter(std::ostream& out, int limit) : out_(&out), limit_(limit) {}

  public Q_SLOTS:
    // Receives every signal of the interface and tells them apart by member name. An argument that
    // is missing reads as 0, false or an empty text, because QList::value() then gives an invalid
    // QVariant. A rate without a code prints as 0.
    void OnSignal(const QDBusMessage& m) {
        const QList<QVariant> a = m.arguments();
        const QString name = m.member();
        if (name == QLatin1String("StatusReported")) {
            *out_ << "status: report rate code "
                  << int{ReportRateCodeFromHz(a.value(0).toInt()).value_or(0)} << ", dpi level "
                  << a.value(1).toInt() << '\n';
        } else if (name == QLatin1String("PlugChanged")) {
            *out_ << (a.value(0).toBool() ? "plugged in" : "unplugged") << '\n';
        } else if (name == QLatin1String("WriteDone")) {
            *out_ << "profile " << a.value(0).toInt() << " written to the mouse\n";
        } else if (name == QLatin1String("WriteFailed")) {
            *out_ << "writing profile " << a.value(0).toInt()
                  << " failed: " << a.value(1).toString().toStdString() << '\n';
        } else if (name == QLatin1String("AutomaticSwitch")) {
            *out_ << "automatic switch to profile " << a.value(0).toInt() << '\n';
        } else {
            // Leaves before the counter, so a signal that prints nothing does not use up the
            // limit.
            return;
        }
        // Without the flush, lines sent to a pipe or a file would wait until the buffer fills.
        out_->flush();
        // With limit 2, the second printed event raises events_ to 2 and ends the loop. A limit of
        // 0 or below never does, and events_ then stays 0.
        if (limit_ > 0 && ++events_ >= limit_) {
            QCoreApplication::quit();
        }
    }

  private:
    std::ostream* out_;
    int limit_;
    int events_ = 0;
};

}  // namespace

int StatusViaService(ServiceClient& service, CliContext& ctx) {
    const auto status = service.Call(QStringLiteral("Status"), {}, ctx.err);
    if (!status) {
        return 1;
    }
    // The Status reply holds the rate in Hz and the DPI level; the profile number and the DPI list
    // come from the properties.
    const QVariantMap p = service.Properties(ctx.err);
    const int level = status->value(1).toInt();
    const QList<int> dpi = IntList(p.value(QStringLiteral("DpiLevels")));
    ctx.out << "active profile: " << p.value(QStringLiteral("ActiveProfile")).toInt() << '\n'
            << "report rate code: "
            << int{ReportRateCodeFromHz(status->value(0).toInt()).value_or(0)} << '\n'
            << "dpi level: " << level;
    // The level indexes the list from 0: with levels 400, 800 and 1600, level 1 prints "1 (800
    // DPI)". A level outside the list is printed alone.
    if (level >= 0 && level < dpi.size()) {
        ctx.out << " (" << dpi[level] << " DPI)";
    }
    ctx.out << '\n';
    return 0;
}

int ReadViaService(ServiceClient& service, bool json, CliContext& ctx) {
    if (!service.Call(QStringLiteral("Read"), {}, ctx.err)) {
        return 1;
    }
    const int active = service.Properties(ctx.err).value(QStringLiteral("ActiveProfile")).toInt();
    // The program stored what it read in the active profile's file.
    const ProfileFileResult file = ReadProfileFile(ProfileFileName(ConfigDir(), active - 1));
    PrintProfile(file, json, ctx.out);
    return file.Valid() ? 0 : 1;
}

// Without a file, the program gets just the profile number and `full`; with one, it also gets the
// file's bytes. Index 0 is sent as profile 1.
int ApplyViaService(ServiceClient& service, int index, const std::string& file, bool full,
                    CliContext& ctx) {
    std::optional<QList<QVariant>> done;
    if (file.empty()) {
        done = service.Call(QStringLiteral("ApplyProfile"), {index + 1, full}, ctx.err);
    } else {
        // The file is read here, with this command's rights; the program gets its content.
        const ProfileFileResult checked = ReadProfileFile(file);
        // Checked before any call, so an invalid file leaves the mouse as it was.
        if (!checked.Valid()) {
            ctx.err << "zarkemo-ctl: " << file << ": " << DescribeProfileFileResult(checked)
                    << "; nothing applied\n";
            return 1;
        }
        QFile f(QString::fromStdString(file));
        if (!f.open(QIODevice::ReadOnly)) {
            ctx.err << "zarkemo-ctl: " << file << ": cannot be read; nothing applied\n";
            return 1;
        }
        done = service.Call(QStringLiteral("ApplyProfileImage"), {index + 1, f.readAll(), full},
                            ctx.err);
    }
    if (!done) {
        return 1;
    }
    ctx.out << "profile " << index + 1 << " applied\n";
    return 0;
}

int SelectViaService(ServiceClient& service, int index, CliContext& ctx) {
    if (!service.Call(QStringLiteral("SelectProfile"), {index + 1}, ctx.err)) {
        return 1;
    }
    ctx.out << "profile " << index + 1 << " selected\n";
    return 0;
}

// Sends one call for each field that is set, in the order below, and stops at the first failure;
// settings sent before it are not taken back. An empty change makes no call and just prints the
// current values.
int SetViaService(ServiceClient& service, const LightingChange& change, CliContext& ctx) {
    QList<std::pair<QString, int>> settings;
    if (change.reportRateHz) {
        settings.append({QStringLiteral("report-rate"), *change.reportRateHz});
    }
    if (change.brightness) {
        settings.append({QStringLiteral("brightness"), *change.brightness});
    }
    if (change.speed) {
        settings.append({QStringLiteral("speed"), *change.speed});
    }
    // Settings share one int value, so the flag travels as 1 or 0.
    if (change.colourCycle) {
        settings.append({QStringLiteral("colour-cycle"), *change.colourCycle ? 1 : 0});
    }
    for (const auto& [name, value] : settings) {
        if (!service.Call(QStringLiteral("SetSetting"), {name, value}, ctx.err)) {
            return 1;
        }
    }
    const QVariantMap p = service.Properties(ctx.err);
    const QByteArray lighting = p.value(QStringLiteral("Lighting")).toByteArray();
    // Bytes 0, 1 and 2 are indexed below, so a shorter array, such as the empty one from a missing
    // property, must end here.
    if (lighting.size() < 3) {
        return 1;
    }
    ctx.out << "profile " << p.value(QStringLiteral("ActiveProfile")).toInt() << ": report rate "
            << p.value(QStringLiteral("ReportRate")).toInt() << " Hz, colour cycle "
            << (lighting[0] != 0 ? "on" : "off") << ", brightness " << int{lighting[1]}
            << ", lighting speed " << int{lighting[2]} << '\n';
    return 0;
}

int WatchViaService(ServiceClient& service, int limit, CliContext& ctx) {
    SignalPrinter printer(ctx.out, limit);
    // The empty signal name subscribes to all signals of the interface. Qt finds the slot at run
    // time by the SLOT text, so renaming OnSignal or changing its parameter needs the same change
    // here.
    const bool connected = service.Connection().connect(
        QString::fromLatin1(kMouseServiceName), MouseObjectPath(0),
        QString::fromLatin1(kMouseInterface), QString(), &printer, SLOT(OnSignal(QDBusMessage)));
    if (!connected) {
        ctx.err << "zarkemo-ctl: cannot follow the program's signals\n";
        return 1;
    }
    ctx.out << "watching the mouse through the running program (Ctrl+C ends)\n";
    ctx.out.flush();
    // Termination goes through quit(), as reaching the limit does, so exec() returns and both ways
    // end with exit code 0.
    const auto signals = WatchTerminationSignals([] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    return 0;
}

}  // namespace zk::cli

#include "device_via_service.moc"

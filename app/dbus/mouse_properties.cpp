/*
 * Turns the state of a mouse driver into the named values that the bus service publishes.
 * MouseProperties first enters what is known without a profile, then adds the values of the active
 * profile. IntList goes the other way and reads a list of ints from a received variant.
 */
#include "app/dbus/mouse_properties.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QString>
#include <QStringList>

#include "device/lighting_settings.h"
#include "device/mouse_driver.h"
#include "qorlib/language_table.h"
#include "qorlib/text_helpers.h"

namespace zk {

QList<int> IntList(const QVariant& value) {
    QList<int> out;
    // A list straight from the bus arrives as an unread QDBusArgument stream and must be extracted
    // with >>; a value that is already a list is taken from the variant.
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> out;
    } else {
        out = value.value<QList<int>>();
    }
    return out;
}

QVariantMap MouseProperties(Qx740rDriver& driver) {
    // Stricter than IsPlugged alone: a connected mouse with unsupported firmware shows Plugged
    // false, yet Firmware below still gives its version.
    const bool plugged = driver.IsPlugged() && driver.IsSupported() && driver.IsProfileLoaded();
    QVariantMap map;
    map.insert(QStringLiteral("Name"), QString::fromStdString(driver.DisplayName()));
    map.insert(QStringLiteral("Plugged"), plugged);
    map.insert(
        QStringLiteral("Firmware"),
        driver.IsPlugged()
            ? QString::fromStdString(VersionWordText(static_cast<std::uint16_t>(driver.Version())))
            : QString());
    // The driver counts profiles from 0, the bus from 1, so index 4 is published as 5.
    map.insert(QStringLiteral("ActiveProfile"), driver.ActiveProfile() + 1);
    map.insert(QStringLiteral("ShownProfile"), driver.ShownProfile() + 1);
    const ProfileImage* p = driver.ProfileRef(driver.ActiveProfile());
    // Without an active profile the map ends here with the five entries above, so readers must
    // expect the others to be absent.
    if (p == nullptr) {
        return map;
    }
    const SettingsBlock& s = p->settings;
    map.insert(QStringLiteral("DpiLevels"),
               QVariant::fromValue(QList<int>{s.DpiValue(0), s.DpiValue(1)}));
    // Made an int so that it travels as a D-Bus int and not as a byte.
    map.insert(QStringLiteral("DpiLevel"), int{s.DpiLevel()});
    map.insert(QStringLiteral("ReportRate"), ReportRateHzFromCode(s.ReportRate()));
    // The order is fixed for readers: cycle, brightness, speed, then the colour bytes of DPI level
    // 0 and those of level 1.
    QByteArray lighting;
    lighting.append(static_cast<char>(s.ColorCycle()));
    lighting.append(static_cast<char>(s.LightBright()));
    lighting.append(static_cast<char>(s.LightSpeed()));
    for (int level = 0; level < 2; ++level) {
        for (std::uint8_t c : s.DpiColor(level)) {
            lighting.append(static_cast<char>(c));
        }
    }
    map.insert(QStringLiteral("Lighting"), lighting);
    QStringList captions;
    QList<QByteArray> records;
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonAssignment& a = p->slots[static_cast<std::size_t>(b)].assignment;
        captions.append(QString::fromStdString(EnglishText(a.FunctionCode())));
        // This QByteArray constructor copies the bytes, so the map stays valid when the profile
        // changes later.
        records.append(QByteArray(reinterpret_cast<const char*>(a.bytes.data()),
                                  static_cast<qsizetype>(a.bytes.size())));
    }
    map.insert(QStringLiteral("Buttons"), captions);
    map.insert(QStringLiteral("ButtonBytes"), QVariant::fromValue(records));
    return map;
}

}  // namespace zk

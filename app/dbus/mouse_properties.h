// The properties of a mouse object of the session-bus service, read from its driver: the values
// of com.zarkemo.Zarkemo4100.Mouse.xml as D-Bus values (ints, strings, byte arrays).
#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace zk {

class Qx740rDriver;

// Reports a second of a report-rate code (1, 2, 4, 8 -> 1000, 500, 250, 125); 0 for others.
int ReportRateHz(int code);
// The code of a rate in reports a second; 0 when the mouse has no such rate.
int ReportRateCode(int hz);

// A list of ints out of a property as the bus delivers it ("ai", demarshalled or not).
QList<int> IntList(const QVariant& value);

// Every property by name; profiles counted 1..5, values of the active profile.
QVariantMap MouseProperties(Qx740rDriver& driver);

}  // namespace zk

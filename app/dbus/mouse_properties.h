// The properties of a mouse object of the session-bus service, read from its driver: the values
// of com.zarkemo.Zarkemo4100.Mouse.xml as D-Bus values (ints, strings, byte arrays).
#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace zk {

class Qx740rDriver;

// A list of ints out of a property as the bus delivers it ("ai", demarshalled or not).
QList<int> IntList(const QVariant& value);

// Every property by name; profiles counted 1..5, values of the active profile.
QVariantMap MouseProperties(Qx740rDriver& driver);

}  // namespace zk

#include "cli/service_client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "app/dbus/mouse_service.h"

namespace zk::cli {

namespace {

// Long enough for a full write behind a write of the window.
constexpr int kCallTimeoutMs = 60000;

}  // namespace

std::optional<ServiceClient> ServiceClient::Find() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return std::nullopt;
    }
    const QDBusReply<bool> there =
        bus.interface()->isServiceRegistered(QString::fromLatin1(kMouseServiceName));
    if (!there.isValid() || !there.value()) {
        return std::nullopt;
    }
    return ServiceClient(bus);
}

std::optional<QList<QVariant>> ServiceClient::Call(const QString& member,
                                                   const QList<QVariant>& args, std::ostream& err) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kMouseServiceName), MouseObjectPath(0),
                                       QString::fromLatin1(kMouseInterface), member);
    call.setArguments(args);
    const QDBusMessage reply = connection_.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        err << "zarkemo-ctl: " << reply.errorMessage().toStdString() << '\n';
        return std::nullopt;
    }
    return reply.arguments();
}

QVariantMap ServiceClient::Properties(std::ostream& err) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kMouseServiceName), MouseObjectPath(0),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call.setArguments({QString::fromLatin1(kMouseInterface)});
    const QDBusMessage reply = connection_.call(call, QDBus::Block, kCallTimeoutMs);
    QVariantMap map;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        err << "zarkemo-ctl: " << reply.errorMessage().toStdString() << '\n';
        return map;
    }
    reply.arguments()[0].value<QDBusArgument>() >> map;
    return map;
}

}  // namespace zk::cli

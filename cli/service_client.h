// zarkemo-ctl's side of the running program's session-bus service: while the program runs, the
// device commands ask it instead of opening the mouse, so their exchanges never interleave with
// the program's and its window shows at once what the command changed.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <ostream>

namespace zk::cli {

class ServiceClient {
  public:
    // The service when the program runs on this session's bus; nothing otherwise.
    static std::optional<ServiceClient> Find();

    // Calls a method of the first mouse and waits for its answer (the program answers when the
    // mouse has answered). An error reply is said on `err` as "zarkemo-ctl: <text>".
    std::optional<QList<QVariant>> Call(const QString& member, const QList<QVariant>& args,
                                        std::ostream& err);
    // Every property of the first mouse (empty when the call failed).
    QVariantMap Properties(std::ostream& err);
    QDBusConnection& Connection() { return connection_; }

  private:
    explicit ServiceClient(QDBusConnection connection) : connection_(std::move(connection)) {}
    QDBusConnection connection_;
};

}  // namespace zk::cli

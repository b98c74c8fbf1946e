/*
 * Puts a simulated HID world behind a local socket, speaking JSON with one object per line. The
 * server wraps each accepted socket in a connection that has its own backend, so what one client
 * opens is kept apart from the others while all act on the same world. A request is picked by its
 * "op" and answered with one line carrying the same "id". Device changes and input reports are
 * pushed in between as "event" objects without an id, so a client has to sort them from replies.
 */
#include "tools/sim/sim_server.h"

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <memory>
#include <set>

Q_LOGGING_CATEGORY(lcSim, "zk.sim", QtWarningMsg)

namespace zk::sim {

namespace {

// Two lower-case digits per byte, no separators: the bytes 0x04 0xA0 become "04a0".
QString Hex(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex());
}

// A missing or non-string value reads as empty text and gives no bytes; characters that are not
// hex digits are skipped, so "04 a0" gives two bytes.
std::vector<std::uint8_t> Unhex(const QJsonValue& v) {
    const QByteArray raw = QByteArray::fromHex(v.toString().toLatin1());
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

// One client: its own backend over the bus, its own open set.
class Connection : public QObject {
  public:
    // The socket is the parent, so its deleteLater on disconnect also destroys this object and the
    // backend it owns. The world is only pointed to and must outlive every connection.
    Connection(SimWorld& world, QLocalSocket* socket)
        : QObject(socket), world_(&world), socket_(socket), backend_(world.Bus().CreateBackend()) {
        backend_->Start(
            [this] {
                Send({{"event", "change"}});
            },
            [this](const std::string& path, std::span<const std::uint8_t> report) {
                qCDebug(lcSim) << "in " << path.c_str() << Hex(report);
                Send({{"event", "input"},
                      {"path", QString::fromStdString(path)},
                      {"data", Hex(report)}});
            });
        connect(socket_, &QLocalSocket::readyRead, this, [this] { OnReadable(); });
        connect(socket_, &QLocalSocket::disconnected, socket_, &QObject::deleteLater);
    }

  private:
    void Send(const QJsonObject& o) {
        // The backend can report an event after the client has gone but before the deferred delete
        // runs; such messages are dropped.
        if (socket_->state() == QLocalSocket::ConnectedState) {
            // Compact JSON holds no raw line break, so the added one marks exactly the end of the
            // message.
            socket_->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
            socket_->flush();
        }
    }

    void OnReadable() {
        // One readyRead may bring several requests or only part of one: the loop drains the
        // complete lines and leaves the rest buffered.
        while (socket_->canReadLine()) {
            const QByteArray line = socket_->readLine().trimmed();
            const QJsonObject req = QJsonDocument::fromJson(line).object();
            // Malformed JSON, a non-object and {} all parse to an empty object and get no reply.
            if (!req.isEmpty()) {
                Handle(req);
            }
        }
    }

    void Handle(const QJsonObject& req) {
        const QString op = req.value("op").toString();
        const std::string path = req.value("path").toString().toStdString();
        QJsonObject reply{{"id", req.value("id")}};
        if (op == "enumerate") {
            QJsonArray list;
            for (const HidDeviceInfo& i : backend_->Enumerate()) {
                list.append(QJsonObject{{"path", QString::fromStdString(i.path)},
                                        {"vendorId", i.attributes.vendorId},
                                        {"productId", i.attributes.productId},
                                        {"version", i.attributes.versionNumber},
                                        {"product", QString::fromStdString(i.product)},
                                        {"descriptor", Hex(i.reportDescriptor)}});
            }
            reply.insert("devices", list);
        } else if (op == "open") {
            const HidOpenResult opened = backend_->Open(path);
            reply.insert("ok", opened == HidOpenResult::kOpened);
            if (opened == HidOpenResult::kNoAccess) {
                reply.insert("error", "access");
            } else if (opened == HidOpenResult::kHeld) {
                reply.insert("error", "held");
            }
        } else if (op == "close") {
            // The one operation without a reply, so a client must not wait for one.
            backend_->Close(path);
            return;
        } else if (op == "write") {
            const std::vector<std::uint8_t> data = Unhex(req.value("data"));
            qCDebug(lcSim) << "out" << path.c_str() << Hex(data);
            reply.insert("result", backend_->Write(path, data));
        } else if (op == "set_feature") {
            reply.insert("ok", backend_->SetFeature(path, Unhex(req.value("data"))));
        } else if (op == "get_feature") {
            // The request's bytes serve as the buffer for the call, and the buffer goes back
            // whatever the result.
            std::vector<std::uint8_t> data = Unhex(req.value("data"));
            reply.insert("result", backend_->GetFeature(path, data));
            reply.insert("data", Hex(data));
        } else if (op == "string") {
            const HidStringResult r = backend_->IndexedString(path, req.value("index").toInt());
            if (r.status == HidStringResult::Status::kOk) {
                reply.insert("text", QString::fromStdString(r.text));
            } else if (r.status == HidStringResult::Status::kNoAccess) {
                reply.insert("error", "access");
            }
        } else if (op == "ctl") {
            std::vector<std::string> args;
            for (const QJsonValue& v : req.value("args").toArray()) {
                args.push_back(v.toString().toStdString());
            }
            const ControlResult r = world_->Control(args);
            qCDebug(lcSim) << "ctl" << req.value("args").toArray() << (r.ok ? "ok" : "refused");
            reply.insert("ok", r.ok);
            reply.insert("text", QString::fromStdString(r.text));
        } else {
            reply.insert("error", "unknown op");
        }
        Send(reply);
    }

    SimWorld* world_;
    QLocalSocket* socket_;
    std::unique_ptr<HidBackend> backend_;
};

}  // namespace

SimServer::SimServer(SimWorld& world, QObject* parent) : QObject(parent), world_(&world) {
    // Limits access to the user running the server; it has to be set before listen() to take
    // effect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SimServer::OnConnection);
}

// `error` is written only on failure and must not be null.
bool SimServer::Listen(const QString& path, QString* error) {
    struct stat st {};
    const QByteArray native = path.toLocal8Bit();
    // lstat judges a symbolic link itself, not its target, so even a link to a socket is refused.
    if (::lstat(native.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            *error = "refusing to replace " + path + ": it exists and is not a socket";
            return false;
        }
        QLocalServer::removeServer(path);
    }
    if (!server_.listen(path)) {
        *error = server_.errorString();
        return false;
    }
    return true;
}

void SimServer::OnConnection() {
    // One signal can stand for several waiting clients, hence the loop until null.
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        new Connection(*world_, s);
    }
}

}  // namespace zk::sim

/*
 * Talks to a simulator program over a local socket, with one JSON object per line in each
 * direction. A request that needs an answer goes through Call, which gives it an id and blocks
 * until the reply with that id is read. ReadLines sorts incoming lines into replies, kept by id,
 * and events, kept in order for DrainEvents to pass to the handlers. When the connection drops, a
 * change event is queued and the socket's folder is watched; requests fail until a new connection
 * queues another change.
 */
#include "platform/hid/socket_hid_backend.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <map>

Q_LOGGING_CATEGORY(lcSimSocket, "zk.hid.simsocket", QtWarningMsg)

namespace zk {

namespace {

constexpr int kReplyTimeoutMs = 2000;
constexpr int kRetryMs = 100;
// At 100 ms apart, 20 tries cover about 2 seconds after the latest change of the folder.
constexpr int kRetries = 20;

QString Hex(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex());
}

std::vector<std::uint8_t> Unhex(const QJsonValue& v) {
    // A missing or non-string value becomes an empty byte vector.
    const QByteArray raw = QByteArray::fromHex(v.toString().toLatin1());
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

class SocketHidBackend final : public HidBackend {
  public:
    explicit SocketHidBackend(const QString& path) : socketPath_(path) {
        socket_ = new QLocalSocket();
        QObject::connect(socket_, &QLocalSocket::readyRead, [this] {
            ReadLines();
            DrainEvents();
        });
        QObject::connect(socket_, &QLocalSocket::disconnected, [this] {
            qCWarning(lcSimSocket) << "the simulator at" << socketPath_ << "went away";
            // Replies still stored belong to the lost connection. The change queued next makes the
            // listener enumerate again, which now finds no connection and so gives an empty list.
            replies_.clear();
            Changed();
            WatchForServer();
        });
        socket_->connectToServer(socketPath_);
        // The constructor may block here for up to 2 seconds. The connected handler is attached
        // only afterwards, so a successful first connection queues no change event.
        if (!socket_->waitForConnected(kReplyTimeoutMs)) {
            qCWarning(lcSimSocket) << "cannot connect to the simulator at" << socketPath_ << ":"
                                   << socket_->errorString();
            WatchForServer();
        }
        // From here on connections are made without waiting: the event loop reports them.
        QObject::connect(socket_, &QLocalSocket::connected, [this] {
            qCWarning(lcSimSocket) << "the simulator at" << socketPath_ << "is back";
            folderWatch_.reset();
            retry_.stop();
            // Devices opened before the loss are not opened again here; the listener learns of
            // them anew by enumerating.
            Changed();
        });
        QObject::connect(socket_, &QLocalSocket::errorOccurred, [this] {
            // A socket file that is there but not listening yet: the simulator is starting.
            if (socket_->state() == QLocalSocket::UnconnectedState && folderWatch_ &&
                retriesLeft_ > 0) {
                // Each failed try uses up one retry and arms the timer, whose TryConnect may fail
                // and come back here. Only a change in the folder refills the count.
                --retriesLeft_;
                retry_.start();
            }
        });
        retry_.setSingleShot(true);
        retry_.setInterval(kRetryMs);
        QObject::connect(&retry_, &QTimer::timeout, [this] { TryConnect(); });
    }
    ~SocketHidBackend() override {
        // The order matters: without the watcher no new connection starts, and once the signals
        // are disconnected, abort cannot run the handler for a lost connection on an object being
        // destroyed. Deleting the socket also discards the queued DrainEvents calls, which use it
        // as their context.
        folderWatch_.reset();
        socket_->disconnect();
        socket_->abort();
        delete socket_;
    }

    void Start(ChangeHandler onChange, InputHandler onInput) override {
        onChange_ = std::move(onChange);
        onInput_ = std::move(onInput);
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> out;
        const auto reply = Call({{"op", "enumerate"}});
        // No connection or no reply gives the same empty list as a simulator without devices.
        if (!reply) {
            return out;
        }
        for (const QJsonValue& v : reply->value("devices").toArray()) {
            const QJsonObject o = v.toObject();
            HidDeviceInfo info;
            info.path = o.value("path").toString().toStdString();
            info.attributes.vendorId = static_cast<std::uint16_t>(o.value("vendorId").toInt());
            info.attributes.productId = static_cast<std::uint16_t>(o.value("productId").toInt());
            info.attributes.versionNumber = static_cast<std::uint16_t>(o.value("version").toInt());
            info.product = o.value("product").toString().toStdString();
            info.reportDescriptor = Unhex(o.value("descriptor"));
            out.push_back(std::move(info));
        }
        return out;
    }

    HidOpenResult Open(const std::string& path) override {
        const auto reply = Call({{"op", "open"}, {"path", QString::fromStdString(path)}});
        if (reply && reply->value("ok").toBool()) {
            return HidOpenResult::kOpened;
        }
        // Without a reply neither word matches, so the result is kFailed.
        const QString error = reply ? reply->value("error").toString() : QString();
        return error == "access" ? HidOpenResult::kNoAccess
               : error == "held" ? HidOpenResult::kHeld
                                 : HidOpenResult::kFailed;
    }
    void Close(const std::string& path) override {
        // Sent without an id, so nothing waits for an answer.
        Send({{"op", "close"}, {"path", QString::fromStdString(path)}});
    }

    int Write(const std::string& path, std::span<const std::uint8_t> report) override {
        const auto reply =
            Call({{"op", "write"}, {"path", QString::fromStdString(path)}, {"data", Hex(report)}});
        // A missing or non-numeric result counts as failure, -1.
        return reply ? reply->value("result").toInt(-1) : -1;
    }
    bool SetFeature(const std::string& path, std::span<const std::uint8_t> report) override {
        const auto reply = Call(
            {{"op", "set_feature"}, {"path", QString::fromStdString(path)}, {"data", Hex(report)}});
        return reply && reply->value("ok").toBool();
    }
    int GetFeature(const std::string& path, std::span<std::uint8_t> report) override {
        // The buffer is sent as it stands, which tells the simulator the report id and the length
        // wanted: three bytes 05 00 00 go out as "050000".
        const auto reply = Call(
            {{"op", "get_feature"}, {"path", QString::fromStdString(path)}, {"data", Hex(report)}});
        if (!reply) {
            return -1;
        }
        const int result = reply->value("result").toInt(-1);
        const std::vector<std::uint8_t> data = Unhex(reply->value("data"));
        // Copies no more than the caller's buffer holds; a shorter answer leaves the remaining
        // bytes as they were.
        std::copy_n(data.begin(), std::min(data.size(), report.size()), report.begin());
        return result;
    }
    HidStringResult IndexedString(const std::string& path, int index) override {
        const auto reply =
            Call({{"op", "string"}, {"path", QString::fromStdString(path)}, {"index", index}});
        if (!reply) {
            return {};
        }
        if (reply->value("error").toString() == "access") {
            return {HidStringResult::Status::kNoAccess, {}};
        }
        // Tests for the key rather than the text, so an empty string still counts as kOk.
        if (!reply->contains("text")) {
            return {};
        }
        return {HidStringResult::Status::kOk, reply->value("text").toString().toStdString()};
    }
    std::string Name() const override { return "simulator socket"; }
    bool IsSimulated() const override { return true; }

  private:
    // The devices changed (all gone, or the simulator's devices are there again).
    void Changed() {
        // Goes through the same queue as the simulator's events, so it comes after those already
        // read. The drain is posted because the caller is a signal handler of the socket.
        events_.push_back(QJsonObject{{"event", "change"}});
        QMetaObject::invokeMethod(
            socket_, [this] { DrainEvents(); }, Qt::QueuedConnection);
    }

    // Waits for the simulator to come back, as a replugged mouse does: a simulator that starts
    // (again) creates its socket anew in the socket's folder, which is watched (no polling).
    void WatchForServer() {
        if (folderWatch_) {
            return;
        }
        folderWatch_ = std::make_unique<QFileSystemWatcher>();
        const QString folder = QFileInfo(socketPath_).absolutePath();
        if (!folderWatch_->addPath(folder)) {
            qCWarning(lcSimSocket) << "cannot watch" << folder << "for the simulator to return";
        }
        QObject::connect(folderWatch_.get(), &QFileSystemWatcher::directoryChanged, [this] {
            // Any change in the folder triggers this, not just the socket file; TryConnect sorts
            // out the others.
            retriesLeft_ = kRetries;
            TryConnect();
        });
    }

    void TryConnect() {
        // Leaves a live or pending connection alone. Without a socket file no attempt is made, so
        // no error follows and the chain of retries ends until the folder changes again.
        if (socket_->state() != QLocalSocket::UnconnectedState || !QFileInfo::exists(socketPath_)) {
            return;
        }
        socket_->connectToServer(socketPath_);
    }

    void Send(QJsonObject request) {
        if (socket_->state() != QLocalSocket::ConnectedState) {
            return;
        }
        // Compact JSON contains no raw line break, so the newline marks the end of the request.
        socket_->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        socket_->flush();
    }

    std::optional<QJsonObject> Call(QJsonObject request) {
        if (socket_->state() != QLocalSocket::ConnectedState) {
            return std::nullopt;
        }
        // Ids keep counting across reconnections, so a reply that arrives after its Call gave up
        // cannot be taken for the answer to a later request.
        const int id = nextId_++;
        request.insert("id", id);
        Send(request);
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Reading comes before waiting because the reply may already be buffered, or may have
            // been stored by a nested Call that was waiting for its own.
            ReadLines();
            auto it = replies_.find(id);
            if (it != replies_.end()) {
                QJsonObject reply = it->second;
                replies_.erase(it);
                // ReadLines has already taken these events off the socket, so no further readyRead
                // need come for them; without this post they could stay queued.
                if (!events_.empty()) {
                    // Events read while waiting run from the event loop, in order.
                    QMetaObject::invokeMethod(
                        socket_, [this] { DrainEvents(); }, Qt::QueuedConnection);
                }
                return reply;
            }
            // The limit covers the whole wait, not each arrival: if an unrelated event comes after
            // 1500 ms, the next wait gets 500.
            const qint64 left = kReplyTimeoutMs - timer.elapsed();
            if (left <= 0 || socket_->state() != QLocalSocket::ConnectedState ||
                !socket_->waitForReadyRead(static_cast<int>(left))) {
                if (socket_->bytesAvailable() > 0) {
                    continue;
                }
                qCWarning(lcSimSocket)
                    << "no reply from the simulator to" << request.value("op").toString();
                return std::nullopt;
            }
        }
    }

    void ReadLines() {
        // Takes complete lines only; the start of an unfinished one stays in the socket's buffer
        // until the rest arrives.
        while (socket_->canReadLine()) {
            const QByteArray line = socket_->readLine().trimmed();
            if (line.isEmpty()) {
                continue;
            }
            // A line that is not a JSON object gives an empty one, which has neither key and is
            // dropped.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.contains("event")) {
                events_.push_back(o);
            } else if (o.contains("id")) {
                replies_[o.value("id").toInt()] = o;
            }
        }
    }

    // Handlers may wait for more events (nested): each event is taken off the queue first.
    void DrainEvents() {
        // The queue is tested again after each handler, since a nested drain may have emptied it.
        while (!events_.empty()) {
            const QJsonObject e = events_.front();
            events_.pop_front();
            const QString kind = e.value("event").toString();
            if (kind == "change") {
                // A change taken off the queue before Start has set the handler is dropped.
                if (onChange_) {
                    onChange_();
                }
            } else if (kind == "input" && onInput_) {
                const std::vector<std::uint8_t> data = Unhex(e.value("data"));
                onInput_(e.value("path").toString().toStdString(), data);
            }
        }
    }

    QString socketPath_;
    // Also the context object of the queued drains, so those run only while it exists.
    QLocalSocket* socket_;
    // While the simulator is away: its socket's folder, and a few quick tries after each change
    // of the folder (the socket file appears a moment before the simulator listens on it).
    std::unique_ptr<QFileSystemWatcher> folderWatch_;
    QTimer retry_;
    int retriesLeft_ = 0;
    int nextId_ = 1;
    std::map<int, QJsonObject> replies_;
    std::deque<QJsonObject> events_;
    ChangeHandler onChange_;
    InputHandler onInput_;
};

}  // namespace

std::unique_ptr<HidBackend> CreateSocketHidBackend(const QString& socketPath) {
    // The backend is returned even when the simulator is not running; it then connects once the
    // socket appears.
    return std::make_unique<SocketHidBackend>(socketPath);
}

}  // namespace zk

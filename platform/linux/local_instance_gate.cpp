#include "platform/linux/local_instance_gate.h"

#include "platform/linux/desktop_log.h"
#include "qorlib/byte_order.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zk {
namespace {

constexpr int kSendTimeoutMs = 2000;

bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string FileBaseOf(const std::string& name) {
    std::string base;
    for (char c : name) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        base += plain ? c : '_';
    }
    return base + "-" + std::to_string(::geteuid());
}

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

std::optional<PeerCredentials> PeerOf(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid};
}

// Waits until `fd` is ready for `events` or the time is up; poll sleeps in the kernel.
bool WaitFd(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

}  // namespace

std::filesystem::path PrivateRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        if (IsPrivateFolder(runtime))
            return runtime;
        qCWarning(lcInstance) << "XDG_RUNTIME_DIR" << runtime
                              << "is not a private folder of this user; not used";
    }
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path folder = (tmp != nullptr && *tmp) ? tmp : "/tmp";
    folder /= "zarkemo-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!IsPrivateFolder(folder)) {
        qCWarning(lcInstance) << "the runtime folder" << folder.c_str()
                              << "belongs to someone else or is open to others; not used";
        return {};
    }
    return folder;
}

struct LocalInstanceGate::State {
    std::string base;
    std::filesystem::path folder;
    int lockFd = -1;
    int busyFd = -1;
    std::unique_ptr<QLocalServer> server;
    std::function<void(const InstanceMessage&)> handler;

    void Accept();
    void Read(QLocalSocket* socket);
};

LocalInstanceGate::LocalInstanceGate(const std::string& name, std::filesystem::path folder)
    : state_(std::make_unique<State>()) {
    state_->base = FileBaseOf(name);
    state_->folder = folder.empty() ? PrivateRuntimeFolder() : std::move(folder);
}

LocalInstanceGate::~LocalInstanceGate() {
    if (state_->server) {
        state_->server->close();
        std::filesystem::remove(SocketPath());
    }
    if (state_->busyFd >= 0)
        ::close(state_->busyFd);
    if (state_->lockFd >= 0)
        ::close(state_->lockFd);
}

void LocalInstanceGate::SetBusy(bool busy) {
    if (!busy) {
        if (state_->busyFd >= 0)
            ::close(state_->busyFd);
        state_->busyFd = -1;
        return;
    }
    if (state_->busyFd >= 0 || state_->folder.empty())
        return;
    const auto path = state_->folder / (state_->base + ".busy");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        qCWarning(lcInstance) << "cannot mark the instance busy:" << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    state_->busyFd = fd;
}

bool LocalInstanceGate::RunningInstanceBusy() {
    if (state_->folder.empty())
        return false;
    const auto path = state_->folder / (state_->base + ".busy");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

std::filesystem::path LocalInstanceGate::SocketPath() const {
    return state_->folder / (state_->base + ".socket");
}

bool LocalInstanceGate::TryLock() {
    if (state_->lockFd >= 0)
        return true;
    if (state_->folder.empty()) {
        qCWarning(lcInstance) << "no private runtime folder; running without the instance lock";
        return true;
    }
    const auto path = state_->folder / (state_->base + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcInstance) << "cannot open the instance lock" << path.c_str() << ":"
                              << std::strerror(errno) << "(running without it)";
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    state_->lockFd = fd;
    return true;
}

bool LocalInstanceGate::OpenEndpoint(std::function<void(const InstanceMessage&)> handler) {
    State& s = *state_;
    s.handler = std::move(handler);
    if (s.server)
        return true;
    if (s.folder.empty())
        return false;
    const QString path = QString::fromStdString(SocketPath().string());
    // Only the lock holder gets here, so a socket file left over is a crashed instance's.
    QLocalServer::removeServer(path);
    s.server = std::make_unique<QLocalServer>();
    s.server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!s.server->listen(path)) {
        qCWarning(lcInstance) << "cannot open the instance endpoint" << path << ":"
                              << s.server->errorString();
        s.server.reset();
        return false;
    }
    QObject::connect(s.server.get(), &QLocalServer::newConnection, [&s] { s.Accept(); });
    return true;
}

void LocalInstanceGate::State::Accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        const auto peer = PeerOf(static_cast<int>(socket->socketDescriptor()));
        if (!peer || peer->uid != ::geteuid()) {
            qCWarning(lcInstance) << "instance message from another user refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { Read(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void LocalInstanceGate::State::Read(QLocalSocket* socket) {
    // One message per connection: the fixed part, the token's length, the token.
    if (socket->property("zkRead").toBool())
        return;
    constexpr qint64 kHead = kInstanceMessageSize + 2;
    if (socket->bytesAvailable() < kHead)
        return;
    const QByteArray head = socket->peek(kHead);
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head.constData());
    const size_t tokenLength = GetU16LE(std::span(headBytes, kHead), kInstanceMessageSize);
    if (tokenLength <= kMaxActivationTokenLength &&
        socket->bytesAvailable() < kHead + static_cast<qint64>(tokenLength))
        return;
    socket->setProperty("zkRead", true);
    const QByteArray bytes = socket->read(kInstanceMessageSize);
    auto message = DecodeInstanceMessage(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), kInstanceMessageSize));
    if (!message || !IsAcceptedInstanceMessage(*message) ||
        tokenLength > kMaxActivationTokenLength) {
        qCWarning(lcInstance) << "instance message with a wrong guard, code or token ignored";
        socket->disconnectFromServer();
        return;
    }
    socket->read(2);
    const QByteArray token = socket->read(static_cast<qint64>(tokenLength));
    if (IsUsableActivationToken(std::string_view(token.constData(), token.size())))
        message->activationToken = token.toStdString();
    // The receipt goes out before the handler runs: a quit message ends this instance and
    // everything it owns.
    const char receipt = 1;
    socket->write(&receipt, 1);
    socket->flush();
    socket->disconnectFromServer();
    qCDebug(lcInstance) << "instance message" << message->kind << "code" << Qt::hex
                        << message->code;
    if (handler)
        handler(*message);
}

std::optional<ProcessHandle> LocalInstanceGate::SendToRunningInstance(
    const InstanceMessage& message) {
    const std::string path = SocketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (state_->folder.empty() || path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // No endpoint (no instance, or one still starting): nobody to tell.
        return std::nullopt;
    }
    const auto peer = PeerOf(fd);
    if (!peer || peer->uid != ::geteuid()) {
        qCWarning(lcInstance) << "the instance endpoint belongs to another user; not used";
        return std::nullopt;
    }
    ProcessHandle process = OpenProcessById(peer->pid);
    const std::vector<uint8_t> bytes = EncodeInstanceEnvelope(message);
    size_t written = 0;
    while (written < bytes.size()) {
        if (!WaitFd(fd, POLLOUT, kSendTimeoutMs))
            break;
        const ssize_t n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    if (written != bytes.size()) {
        qCWarning(lcInstance) << "the running instance did not take the message";
        return process;
    }
    // The receipt (or the closed connection) tells that the instance has read the message.
    char receipt = 0;
    if (WaitFd(fd, POLLIN, kSendTimeoutMs))
        (void)::recv(fd, &receipt, 1, 0);
    return process;
}

std::unique_ptr<InstanceGate> CreateInstanceGate(const std::string& name) {
    return std::make_unique<LocalInstanceGate>(name);
}

}  // namespace zk

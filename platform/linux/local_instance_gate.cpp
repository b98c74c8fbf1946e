/*
 * Keeps one instance per user and name: a lock on a file decides which start runs, and a local
 * socket lets a later start hand its message to the running one. Both sides derive file names from
 * the same cleaned name and user id, so they meet only when they also arrive at the same folder.
 * TryLock must succeed before OpenEndpoint, which deletes whatever socket file it finds at the
 * path. On a connection the server checks the peer's user, waits until the whole message is there,
 * answers one byte and then calls the handler. Busy is a second lock that other starts probe
 * without waiting.
 */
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zk {
namespace {

// Limits a single wait, not the whole exchange: a message sent in several pieces gets this time
// anew for each piece, and again for the receipt.
constexpr int kSendTimeoutMs = 2000;

// lstat does not follow a symbolic link, so a link fails the folder test even when its target
// would pass. The mask 077 covers group and others: mode 0700 passes, while 0750 leaves 050 and is
// refused.
bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// `folder` as a private folder of this user: made with mode 0700 when missing, an existing
// folder of ours (never a symbolic link) made private when others may enter it. False when it is
// someone else's or not a folder.
bool MakePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Owner and mode are read and changed through this descriptor, so they concern one and the
    // same folder even if the name is replaced meanwhile. O_NOFOLLOW makes the open fail on a
    // symbolic link.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 077) != 0) {
        qCWarning(lcInstance) << "the runtime folder" << folder.c_str()
                              << "was open to others; made private";
        ok = ::fchmod(fd, 0700) == 0;
    }
    ::close(fd);
    // The path is examined once more, because callers go on to use the name and not the descriptor
    // that was checked.
    return ok && IsPrivateFolder(folder);
}

// "zarkemo-UID" in the temporary folder, private, or empty when it cannot be had.
std::filesystem::path PrivateTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. For user id 1000 the usual result is /tmp/zarkemo-1000.
    std::filesystem::path folder = (tmp != nullptr && *tmp) ? tmp : "/tmp";
    folder /= "zarkemo-" + std::to_string(::geteuid());
    if (MakePrivateFolder(folder))
        return folder;
    qCWarning(lcInstance) << "the runtime folder" << folder.c_str()
                          << "belongs to someone else or is no folder; not used";
    return {};
}

// The name of a 64-bit FNV-1a hash: the same for every start of the same user.
std::string HashName(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    // "zk-" and 16 hex digits make 19 characters, 20 with the closing zero, so 24 bytes suffice.
    char name[24];
    std::snprintf(name, sizeof name, "zk-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// A slash becomes an underscore too, so the name cannot lead out of the folder: "my app/2" for
// user 1000 gives "my_app_2-1000". Different names can meet in one base: "a.b" and "a_b" both
// become "a_b" and would share a lock.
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

// The kernel recorded these values when the peer connected or began to listen; they are not part
// of what the peer writes. The server needs the uid, the sender also the pid.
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
    // An error or a hang-up on the descriptor also counts as ready; the caller's next send or recv
    // then reports it.
    return result > 0;
}

}  // namespace

// Each candidate is tried in a fixed order, since two starts must choose the same folder to see
// each other's lock. An empty result makes TryLock refuse to run.
std::filesystem::path PrivateRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        if (IsPrivateFolder(runtime))
            return runtime;
        qCWarning(lcInstance) << "XDG_RUNTIME_DIR" << runtime
                              << "is not a private folder of this user; not used";
    }
    if (auto folder = PrivateTemporaryFolder(); !folder.empty())
        return folder;
    // Someone else holds the temporary folder's name: a folder in the user's cache, where nobody
    // else can make one first.
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg)
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home)
        cache = std::filesystem::path(home) / ".cache";
    if (cache.empty())
        return {};
    // The error is not looked at here: without the parent folder, the mkdir in MakePrivateFolder
    // fails and the result is empty.
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    const auto folder = cache / ("zarkemo-4100-runtime-" + std::to_string(::geteuid()));
    return MakePrivateFolder(folder) ? folder : std::filesystem::path();
}

// Stays at one address behind the gate's unique_ptr, which the signal handlers rely on: they hold
// a pointer or reference to it.
struct LocalInstanceGate::State {
    std::string base;
    std::filesystem::path folder;
    // The open descriptor is the lock: closing it gives the lock up, and -1 means not held. busyFd
    // works the same way.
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

// The socket file goes while the lock is still held. The other way round, a new instance could
// take the lock and open its endpoint, and this one would then delete the new socket file. The
// lock files stay on disk, because a deleted and recreated file would be a different one to lock.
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
    // Already busy is a success without a second open: flock belongs to the opened file, so a new
    // descriptor would conflict with our own lock.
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
    // A shared lock is refused while SetBusy holds the exclusive one. If it is granted, nobody is
    // busy and the close drops it at once. Other errors, like a missing file above, count as not
    // busy.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// On Linux sun_path has 108 bytes, so 107 are usable. In /run/user/1000 (14 bytes) the slash and
// ".socket" take 8 more, which leaves 85 for the base. The short name always has 26 bytes and fits
// beside the lock when the folder's path has at most 80.
std::filesystem::path LocalInstanceGate::SocketPath() const {
    // A socket's name holds at most sizeof(sun_path) - 1 bytes. A longer one gets a short name of
    // the same folder, and when even that is too long it goes to the private temporary folder:
    // every start of this user arrives at the same name, so a second start still reaches the
    // first.
    constexpr size_t kLongest = sizeof(sockaddr_un::sun_path) - 1;
    const auto full = state_->folder / (state_->base + ".socket");
    if (full.native().size() <= kLongest)
        return full;
    const std::string shortName = HashName(state_->base) + ".socket";
    const auto beside = state_->folder / shortName;
    if (beside.native().size() <= kLongest)
        return beside;
    const auto temporary = PrivateTemporaryFolder();
    // Without a private temporary folder the path stays too long; SendToRunningInstance checks the
    // length and gives up.
    return temporary.empty() ? beside : temporary / shortName;
}

bool LocalInstanceGate::TryLock() {
    if (state_->lockFd >= 0)
        return true;
    // Without the lock two instances would write the same files: this start does not run.
    if (state_->folder.empty()) {
        qCCritical(lcInstance) << "no private runtime folder for the instance lock";
        return false;
    }
    const auto path = state_->folder / (state_->base + ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCCritical(lcInstance) << "cannot open the instance lock" << path.c_str() << ":"
                               << std::strerror(errno);
        return false;
    }
    // Does not wait: a lock held elsewhere is the normal sign of a running instance, so it is not
    // logged.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    state_->lockFd = fd;
    return true;
}

bool LocalInstanceGate::OpenEndpoint(std::function<void(const InstanceMessage&)> handler) {
    State& s = *state_;
    // Set before the early return, so a further call replaces the handler of an endpoint that is
    // already open.
    s.handler = std::move(handler);
    if (s.server)
        return true;
    if (s.folder.empty())
        return false;
    const QString path = QString::fromStdString(SocketPath().string());
    if (SocketPath().parent_path() != s.folder)
        qCInfo(lcInstance) << "the runtime folder's path is too long for a socket name; the "
                              "instance endpoint is"
                           << path;
    // Only the lock holder gets here, so a socket file left over is a crashed instance's.
    QLocalServer::removeServer(path);
    s.server = std::make_unique<QLocalServer>();
    s.server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!s.server->listen(path)) {
        qCCritical(lcInstance) << "cannot open the instance endpoint" << path << ":"
                               << s.server->errorString()
                               << "(a second start cannot reach this one)";
        // Without a server a later call can try again, and the destructor leaves the socket path
        // alone.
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
        // Connected before the first Read, which may already disconnect. Otherwise finished
        // sockets would pile up as children of the server.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void LocalInstanceGate::State::Read(QLocalSocket* socket) {
    // One message per connection: the fixed part, the token's length, the token.
    if (socket->property("zkRead").toBool())
        return;
    // The 2 bytes after the fixed part hold the token's length, low byte first: 0x2C 0x01 means
    // 300.
    constexpr qint64 kHead = kInstanceMessageSize + 2;
    if (socket->bytesAvailable() < kHead)
        return;
    // Peeking leaves the bytes in place, so an incomplete message can be examined from the start
    // again at the next readyRead.
    const QByteArray head = socket->peek(kHead);
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head.constData());
    const size_t tokenLength = GetU16LE(std::span(headBytes, kHead), kInstanceMessageSize);
    // A length above the limit is not waited for; it falls through to the refusal below.
    if (tokenLength <= kMaxActivationTokenLength &&
        socket->bytesAvailable() < kHead + static_cast<qint64>(tokenLength))
        return;
    // Marked before anything is consumed, so a later signal for extra bytes cannot start a second
    // message.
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
    // An unusable token is dropped, but the message itself is still delivered.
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

// Empty means that no instance of this user was reached. A handle names the process that answered
// the connection, but does not prove delivery: it is also returned after a failed or timed-out
// send.
std::optional<ProcessHandle> LocalInstanceGate::SendToRunningInstance(
    const InstanceMessage& message) {
    const std::string path = SocketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The closing zero needs a byte as well: 107 characters pass, 108 do not.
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
    // Taken before sending, because a quit message may end the process and its id could then be
    // given to another.
    ProcessHandle process = OpenProcessById(peer->pid);
    const std::vector<uint8_t> bytes = EncodeInstanceEnvelope(message);
    size_t written = 0;
    while (written < bytes.size()) {
        if (!WaitFd(fd, POLLOUT, kSendTimeoutMs))
            break;
        // The socket may take only part: if 16 of 40 bytes went out, the next round sends 24 from
        // offset 16. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that
        // would end this program.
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

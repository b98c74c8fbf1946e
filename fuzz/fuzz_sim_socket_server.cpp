// Fuzzes the simulator's end of its socket (tools/sim/sim_server.h): the request lines a client
// sends. A fresh simulated mouse (plugged in) and its server take the input as one client's
// bytes, followed by a request of the harness's own whose reply ends the run; every request the
// input holds is handled before it, "ctl" requests included.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "tools/sim/sim_server.h"

namespace {

constexpr char kLastRequest[] = "\n{\"id\":-424242,\"op\":\"enumerate\"}\n";
constexpr char kLastReply[] = "\"id\":-424242";

int Connect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_sim_socket_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const std::string path =
        "/tmp/zk-fuzz-sim-server-" + std::to_string(::getpid()) + ".sock";

    zk::sim::SimWorld world(zk::SystemClock());
    world.AddMouse().Plug();
    zk::sim::SimServer server(world);
    QString error;
    if (!server.Listen(QString::fromStdString(path), &error)) {
        __builtin_trap();
    }
    const int fd = Connect(path);
    if (fd < 0) {
        __builtin_trap();
    }
    std::string out(reinterpret_cast<const char*>(data), size);
    out += kLastRequest;
    std::string in;
    size_t sent = 0;
    QElapsedTimer timer;
    timer.start();
    while (in.find(kLastReply) == std::string::npos && timer.elapsed() < 10000) {
        if (sent < out.size()) {
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            in.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    QCoreApplication::processEvents();
    return 0;
}

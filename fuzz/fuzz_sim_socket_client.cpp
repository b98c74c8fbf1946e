// Fuzzes the program's end of the simulator socket (platform/hid/socket_hid_backend.h): what the
// simulator sends back. A stand-in simulator on a real local socket answers each request of the
// backend with the next line of the input (events and replies alike); when that line is no reply
// to the request, a bare reply with the request's id follows, so no call waits out its timeout.
// The backend enumerates, then opens, writes to, asks features and strings of the devices the
// lines describe, while the events among the lines reach its handlers.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/socket_hid_backend.h"

namespace {

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

void SendLine(int fd, const std::string& line) {
    const std::string text = line + '\n';
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// The stand-in simulator: one connection, served until the backend closes it.
void Serve(int listener, std::vector<std::string> script) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) {
        return;
    }
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) {
        return;
    }
    size_t next = 0;
    if (!script.empty()) {
        SendLine(fd, script[next++]);  // said before any request: an event, or anything
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd c{fd, POLLIN, 0};
        if (::poll(&c, 1, 5000) <= 0) {
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const QJsonObject request =
                QJsonDocument::fromJson(QByteArray::fromStdString(pending.substr(0, end))).object();
            pending.erase(0, end + 1);
            if (!request.contains("id")) {
                continue;  // "close" wants no reply
            }
            const int id = request.value("id").toInt();
            bool answered = false;
            if (next < script.size()) {
                const std::string& line = script[next++];
                SendLine(fd, line);
                const QJsonObject o =
                    QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
                answered = !o.contains("event") && o.contains("id") && o.value("id").toInt() == id;
            }
            if (!answered) {
                SendLine(fd, "{\"id\":" + std::to_string(id) + "}");
            }
        }
    }
    ::close(fd);
}

struct Listener {
    Listener() {
        path = "/tmp/zk-fuzz-sim-client-" + std::to_string(::getpid()) + ".sock";
        ::unlink(path.c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0) {
            __builtin_trap();
        }
    }
    ~Listener() {
        ::close(fd);
        ::unlink(path.c_str());
    }
    std::string path;
    int fd = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_sim_socket_client";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Listener listener;

    std::thread server(Serve, listener.fd, Lines(data, size));
    {
        auto backend = zk::CreateSocketHidBackend(QString::fromStdString(listener.path));
        int changes = 0;
        size_t inputBytes = 0;
        backend->Start([&] { ++changes; },
                       [&](const std::string&, std::span<const std::uint8_t> report) {
                           inputBytes += report.size();
                       });
        const std::vector<zk::HidDeviceInfo> devices = backend->Enumerate();
        for (size_t i = 0; i < devices.size() && i < 3; ++i) {
            const std::string& path = devices[i].path;
            if (backend->Open(path) == zk::HidOpenResult::kOpened) {
                std::vector<std::uint8_t> report(64, 0);
                report[0] = 4;
                (void)backend->Write(path, report);
                (void)backend->SetFeature(path, report);
                std::vector<std::uint8_t> feature(9, 0);
                (void)backend->GetFeature(path, feature);
                (void)backend->IndexedString(path, 1);
                backend->Close(path);
            }
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    server.join();
    return 0;
}

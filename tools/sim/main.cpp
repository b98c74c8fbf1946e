// zarkemo-sim: the simulated mouse on a local socket.
//   zarkemo-sim --socket PATH [--version HEX] [--unplugged] [--latency MS]
//   zarkemo-sim --socket PATH ctl COMMAND [ARGS...]
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <cstdio>

#include "tools/sim/precise_clock.h"
#include "tools/sim/sim_server.h"

namespace {

// Returns 2, so a caller can end with return Usage() and a bad command line gets its own exit
// status, apart from the 1 used when something fails at run time.
int Usage() {
    std::fprintf(stderr,
                 "usage: zarkemo-sim --socket PATH [--version HEX] [--unplugged] [--latency MS]\n"
                 "       zarkemo-sim --socket PATH ctl COMMAND [ARGS...]\n"
                 "commands: plug, unplug, version HEX, dpi-button, report-rate-button,\n"
                 "          button-action CODE, press N (button 1..16),\n"
                 "          fault KIND [COUNT] [skip N] [command C], clear-faults,\n"
                 "          clear-traffic, latency MS, add-mouse [HEX], dump, loader-version HEX,\n"
                 "          loader-fault KIND [COUNT] (unplug-programming, lose-reply,\n"
                 "          late-reply, flip-byte), access full|hid-only|none\n"
                 "fault kinds: lose-echo, late-echo, wrong-echo, bad-sum, unplug, short-write,\n"
                 "          write-error, wrong-id, wrong-length, replug, status-during-read\n");
    return 2;
}

// Sends one request as a line of JSON and blocks for its reply without an event loop. The reply's
// "ok" picks both the stream the text goes to and the exit status, 0 or 1.
int RunControl(const QString& socketPath, const QStringList& args) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000)) {
        std::fprintf(stderr, "zarkemo-sim: no simulator at %s\n", qPrintable(socketPath));
        return 1;
    }
    QJsonObject req{{"id", 1}, {"op", "ctl"}, {"args", QJsonArray::fromStringList(args)}};
    socket.write(QJsonDocument(req).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    // A reply is complete only with its newline. The 5000 ms limit applies to each wait for more
    // data, not to the whole exchange.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) {
            std::fprintf(stderr, "zarkemo-sim: the simulator did not answer\n");
            return 1;
        }
    }
    for (;;) {
        const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
        // An object without "id", or a line that is not valid JSON, gives 0 here and so never
        // passes for the reply to request 1.
        if (reply.value("id").toInt() != 1) {
            // Wait only when no whole line is buffered; otherwise a line that has already arrived
            // could sit unread until the timeout.
            if (!socket.canReadLine() && !socket.waitForReadyRead(5000)) {
                return 1;
            }
            continue;  // an event meant for device clients
        }
        const QByteArray text = reply.value("text").toString().toUtf8();
        std::fprintf(reply.value("ok").toBool() ? stdout : stderr, "%s\n", text.constData());
        return reply.value("ok").toBool() ? 0 : 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString socketPath;
    std::uint16_t version = 0x0100;
    bool unplugged = false;
    long latency = 0;
    // Words are taken from left to right. "ctl" hands everything after it to RunControl, so
    // --socket has to come before it. An option that lacks its value matches no branch and ends in
    // Usage().
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--socket" && !args.isEmpty()) {
            socketPath = args.takeFirst();
        } else if (a == "--version" && !args.isEmpty()) {
            bool ok = false;
            const uint v = args.takeFirst().toUInt(&ok, 16);
            if (!ok || v > 0xFFFF) {
                return Usage();
            }
            version = static_cast<std::uint16_t>(v);
        } else if (a == "--unplugged") {
            unplugged = true;
        } else if (a == "--latency" && !args.isEmpty()) {
            bool ok = false;
            latency = args.takeFirst().toLong(&ok);
            if (!ok || latency < 0) {
                return Usage();
            }
        } else if (a == "ctl" && !socketPath.isEmpty() && !args.isEmpty()) {
            return RunControl(socketPath, args);
        } else {
            return Usage();
        }
    }
    if (socketPath.isEmpty()) {
        return Usage();
    }
    // Declared before the server, which is built on it, so the world is destroyed after the
    // server.
    zk::sim::SimWorld world(zk::sim::PreciseClock());
    zk::sim::SimMouse& mouse = world.AddMouse(version);
    mouse.SetLatencyMs(latency);
    // The mouse and its loader each keep their own latency, so both must be set to make the delay
    // hold during a firmware update too.
    world.Loader().SetLatencyMs(latency);
    zk::sim::SimServer server(world);
    QString error;
    if (!server.Listen(socketPath, &error)) {
        std::fprintf(stderr, "zarkemo-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (!unplugged) {
        mouse.Plug();
    }
    std::printf("zarkemo-sim: listening on %s\n", qPrintable(socketPath));
    // Output to a pipe is normally held in a buffer, and exec() does not return while the
    // simulator runs. Without the flush, a script waiting for this line might not see it.
    std::fflush(stdout);
    return app.exec();
}

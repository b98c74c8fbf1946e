// A stand-in for the program in single-instance tests, run as a real process. It takes the
// instance gate named by its first argument; the rest of its arguments are the start-up words.
//   first instance:  prints "running <pid>", then one line per accepted message ("show",
//                    "show <activation token>" or "quit <code>") and ends on a quit message, unless
//                    "Stubborn" was given, in which case it ignores quit messages (to be ended by
//                    force), or "Busy", in which case it marks itself busy and ends 7 s later.
//   second instance: prints "notified" or "alone" and ends at once ("Destroy" asks the first to
//                    end).
#include "platform/instance_gate.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    bool destroy = false;
    bool destroyDelete = false;
    bool stubborn = false;
    bool busy = false;
    for (int i = 2; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "Destroy")
            destroy = true;
        if (word == "DestroyDelete")
            destroyDelete = true;
        if (word == "Stubborn")
            stubborn = true;
        if (word == "Busy")
            busy = true;
    }
    auto gate = zk::CreateInstanceGate(argv[1]);
    if (!gate->TryLock()) {
        const bool found = zk::NotifyRunningInstance(*gate, destroy, destroy && destroyDelete);
        std::printf("%s\n", found ? "notified" : "alone");
        return 0;
    }
    if (destroy) {
        std::printf("alone\n");
        return 0;
    }
    gate->OpenEndpoint([&](const zk::InstanceMessage& message) {
        if (message.kind == zk::kShowInstanceMessage) {
            if (message.activationToken.empty()) {
                std::printf("show\n");
            } else {
                std::printf("show %s\n", message.activationToken.c_str());
            }
        } else {
            std::printf("quit %s\n", message.code == zk::CodeExitDelete ? "delete" : "plain");
            if (busy) {
                // Longer than a second instance's plain wait (5 s).
                gate->SetBusy(true);
                QTimer::singleShot(7000, &app, &QCoreApplication::quit);
            } else if (!stubborn) {
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
            }
        }
        std::fflush(stdout);
    });
    std::printf("running %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    return app.exec();
}

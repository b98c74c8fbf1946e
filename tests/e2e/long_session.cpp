// A long session of the real program for the leak checker: for the given minutes it goes round
// page switches, profile switches, applies, unplugging and plugging the simulated mouse and
// language changes, with real X input, and samples the program's resident memory. At the end
// the program is told to quit, so that the leak checker of a sanitizer build reports. Prints a
// table of the samples and the program's leak report (if any). scripts/long_session.sh runs it
// from the sanitizer build.
//   zk_long_session MINUTES [SAMPLE_SECONDS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

constexpr int kWaitMs = 60000;

void Pause(int ms) {
    E2eSession::WaitFor([] { return false; }, ms);
}

// VmRSS of a process in KiB; -1 when it is gone.
long ResidentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

int Run(int minutes, int sampleSeconds) {
    E2eSession s;
    if (!s.StartDisplay() || !s.StartSim() || !s.StartProgram({}) ||
        !s.WaitForLog("main window shown", kWaitMs)) {
        std::fprintf(stderr, "long session: the program did not start\n%s\n", qPrintable(s.Log()));
        return 1;
    }
    const qint64 pid = s.Program()->processId();
    QElapsedTimer clock;
    clock.start();
    const qint64 endMs = static_cast<qint64>(minutes) * 60000;
    qint64 nextSample = 0;
    std::printf("minute  resident KiB  rounds\n");
    int round = 0;
    int language = 0;
    while (clock.elapsed() < endMs) {
        if (clock.elapsed() >= nextSample) {
            std::printf("%6.1f  %12ld  %6d\n", static_cast<double>(clock.elapsed()) / 60000.0,
                        ResidentKiB(pid), round);
            std::fflush(stdout);
            nextSample += static_cast<qint64>(sampleSeconds) * 1000;
        }
        ++round;
        // The four pages of the main window.
        for (int page = 1; page <= 4; ++page) {
            s.ClickMain(QStringLiteral("Page%1").arg(page));
            Pause(250);
        }
        s.ClickMain("Page1");
        // Another profile from the profile menu, then applied to the mouse.
        s.ClickMain("Profile Select");
        Pause(400);
        QStringList keys;
        for (int k = 0; k <= round % 5; ++k) {
            keys << "Down";
        }
        s.Keys(keys << "Return");
        Pause(300);
        s.ClickMain("Apply");
        Pause(800);
        if (round % 3 == 0) {
            s.Sim({"unplug"});
            Pause(1500);
            s.Sim({"plug"});
            Pause(2500);
        }
        if (round % 5 == 0) {
            // English and German by turns.
            language = language == 0 ? 3 : 0;
            s.ClickMain("Language");
            Pause(400);
            QStringList down;
            for (int k = 0; k <= language; ++k) {
                down << "Down";
            }
            s.Keys(down << "Return");
            s.WaitForLog(QStringLiteral("language changed to %1").arg(language), 10000,
                         s.Log().size());
            Pause(500);
        }
        if (ResidentKiB(pid) < 0) {
            std::fprintf(stderr, "long session: the program ended in round %d\n%s\n", round,
                         qPrintable(s.Log()));
            return 1;
        }
    }
    std::printf("%6.1f  %12ld  %6d\n", static_cast<double>(clock.elapsed()) / 60000.0,
                ResidentKiB(pid), round);
    const qsizetype from = s.Log().size();
    const int quit = s.RunProgram({"Destroy"}, kWaitMs);
    const int exitCode = s.WaitProgramEnd(kWaitMs * 3);  // the leak check runs at exit
    const QString tail = s.Log().mid(from);
    const qsizetype leak = tail.indexOf("LeakSanitizer");
    std::printf("quit: %d, exit code %d\n", quit, exitCode);
    if (leak >= 0) {
        std::printf("leak report:\n%s\n", qPrintable(tail.mid(leak)));
        return 1;
    }
    std::printf("no leak reported\n");
    return exitCode == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zk::e2e

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zk_long_session MINUTES [SAMPLE_SECONDS]\n");
        return 2;
    }
    const int minutes = QString(argv[1]).toInt();
    const int sample = argc > 2 ? QString(argv[2]).toInt() : 60;
    return zk::e2e::Run(minutes > 0 ? minutes : 1, sample > 0 ? sample : 60);
}

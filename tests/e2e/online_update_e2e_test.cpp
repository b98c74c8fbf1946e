// The online update as a user meets it: the real program asks a loopback HTTP server (in this
// test process) for the manifest, shows the program's new version as an item of the update
// window with its release notes, and downloads the installer only as the manifest describes it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>
#include <iostream>

#include "e2e/e2e_session.h"
#include "update/loopback_http_server.h"

namespace zk::e2e {
namespace {

const QString kFolder = QStringLiteral("/download1707/QV/Twin Play Device/");
const QString kUpdateWindow = QStringLiteral("^UPDATE$");
const QString kListPage = QStringLiteral("skin_update_hint.ini");
const char* const kInstaller = "zarkemo-4100_1.0.1_amd64.deb";

QByteArray Manifest(const QByteArray& installer) {
    return "[Update]\nVersion=1.0.1.0\nInstaller=" + QByteArray(kInstaller) +
           "\nSize=" + QByteArray::number(installer.size()) +
           "\nSHA256=" + QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() +
           "\nNotes=notes.txt\n";
}

const QByteArray kNotes =
    "[zarkemo-4100_1.0.1_amd64.deb]\n<EN>\nFaster updates.\n<DE>\nSchnellere Updates.\n";

class OnlineUpdateE2e : public E2eTest {
  protected:
    OnlineUpdateE2e() : E2eTest(QStringList{"--version", "0101"}) {}  // the mouse needs nothing

    // "config_main.ini" with the update settings and the language (3: German).
    void Configure(bool check, int language = 0) {
        language_ = language;
        QFile ini(s.ConfigDir() + "/config_main.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Setting]\nLanguage=%1\n[Update]\nCheck=%2\nServer=%3\n")
                      .arg(language)
                      .arg(check ? 1 : 0)
                      .arg(server.Base())
                      .toUtf8());
    }
    void Serve(const QByteArray& installer, const QByteArray& served) {
        server.Set(kFolder + "update.ini", {200, Manifest(installer), {}, 0});
        server.Set(kFolder + "notes.txt", {200, kNotes, {}, 0});
        server.Set(kFolder + kInstaller, {200, served, {}, 0});
    }
    // Starts the program and opens the update window on the application item, checked.
    void OpenWithApplicationItem(const QString& notes) {
        ASSERT_TRUE(s.StartProgram());
        ASSERT_TRUE(WaitShown());
        ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
        ASSERT_TRUE(s.ClickMain("Update Tool"));
        ASSERT_TRUE(WaitWindow(kUpdateWindow));
        ASSERT_TRUE(s.WaitForLog(
            QStringLiteral("update item 1 %1 notes: %2").arg(kInstaller, notes), kWaitMs));
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "DeviceSel1"));
    }
    // "Download" into `folder`, typed into Qt's folder dialog, which speaks the program's language
    // (English, or German).
    void DownloadInto(const QString& folder) {
        QString title = QStringLiteral("Find Directory");
        if (language_ == 3) {
            QTranslator german;
            ASSERT_TRUE(
                german.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
            title = german.translate("QFileDialog", "Find Directory");
            ASSERT_FALSE(title.isEmpty());
        }
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "Download"));
        ASSERT_TRUE(WaitWindow("^" + QRegularExpression::escape(title) + "$"));
        ASSERT_TRUE(s.TypeText(folder));
        ASSERT_TRUE(s.Keys({"Return"}));
    }

    test::LoopbackHttpServer server;
    int language_ = 0;
};

TEST_F(OnlineUpdateE2e, NewProgramIsListedWithItsNotesAndDownloadsWithProgressIntoTheFolder) {
    const QByteArray installer(200 * 1024, 'i');
    Serve(installer, installer);
    Configure(true, 3);
    OpenWithApplicationItem(QStringLiteral("Schnellere Updates."));
    QTemporaryDir folder;
    const qsizetype mark = s.Log().size();
    DownloadInto(folder.path());
    ASSERT_TRUE(s.WaitForLog("update state 235", kWaitMs, mark));
    const QString log = s.Log().mid(mark);
    EXPECT_TRUE(log.contains("update state 233"));
    EXPECT_TRUE(log.contains("update progress 100"));
    EXPECT_FALSE(log.contains("update state 236"));  // a download only: nothing is started
    QFile file(folder.filePath(kInstaller));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
}

TEST_F(OnlineUpdateE2e, TamperedOrOversizedInstallerIsRefusedAndNeverStarted) {
    const QByteArray installer(50 * 1024, 'g');
    struct Case {
        const char* what;
        QByteArray served;
    };
    const Case cases[] = {
        {"tampered", QByteArray(50 * 1024, 'b')},
        {"oversized", QByteArray(500 * 1024, 'g')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(installer, c.served);
        Configure(true);
        OpenWithApplicationItem(QStringLiteral("Faster updates."));
        const qsizetype mark = s.Log().size();
        // "Update" asks whether to install the new program first.
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "Update"));
        ASSERT_TRUE(WaitWindow(kMessageBox));
        ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message.ini", "Ok"));
        ASSERT_TRUE(s.WaitForLog("update state 234", kWaitMs, mark));
        const QString log = s.Log().mid(mark);
        EXPECT_FALSE(log.contains("update state 236"));
        EXPECT_FALSE(log.contains("update state 237"));
        EXPECT_FALSE(log.contains("zk.update.installer"));
        EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
        EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    }
}

TEST_F(OnlineUpdateE2e, StalledDownloadIsCancelledByCloseOrEscapeAndLeavesNothing) {
    const QByteArray installer(50 * 1024, 'i');
    struct Case {
        const char* what;
        std::function<bool()> cancel;
    };
    const Case cases[] = {
        {"Cancel button",
         [&] { return s.ClickInWindow(kUpdateWindow, "skin_update_exe.ini", "Close"); }},
        {"Escape", [&] { return s.Keys({"Escape"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(installer, installer);
        server.Set(kFolder + kInstaller, {200, installer, {}, 0, true});  // headers, then silence
        Configure(true);
        OpenWithApplicationItem(QStringLiteral("Faster updates."));
        QTemporaryDir folder;
        const qsizetype mark = s.Log().size();
        DownloadInto(folder.path());
        ASSERT_TRUE(s.WaitForLog("update state 233", kWaitMs, mark));
        ASSERT_TRUE(E2eSession::WaitFor(
            [&] { return server.Requests().contains(kFolder + kInstaller); }, kWaitMs));
        ASSERT_TRUE(WaitActive(kUpdateWindow));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(c.cancel());
        // Far below the transfer timeout (30 s): the window went because of the cancel.
        ASSERT_TRUE(WaitWindow(kUpdateWindow, false));
        std::cerr << c.what << ": the window closed " << clock.elapsed()
                  << " ms after the cancel\n";
        const QString log = s.Log().mid(mark);
        EXPECT_TRUE(log.contains("update cancelled"));
        EXPECT_FALSE(log.contains("update state 277"));  // not the stall's own end
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty())
            << QDir(folder.path()).entryList(QDir::Files).join(", ").toStdString();
        EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
        EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    }
}

TEST_F(OnlineUpdateE2e, CheckSwitchedOffMakesNoRequest) {
    Serve("x", "x");
    Configure(false);
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 0", kWaitMs));
    // Any request would come right after the start: give it a few seconds to appear.
    EXPECT_FALSE(E2eSession::WaitFor([&] { return !server.Requests().isEmpty(); }, 3000))
        << server.Requests().join(", ").toStdString();
}

}  // namespace
}  // namespace zk::e2e

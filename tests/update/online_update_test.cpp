/*
 * Runs OnlineUpdate against a real HTTP server on the loopback address, and checks the helpers for
 * manifest, notes, addresses and percentages on their own. A check fetches update.ini and, for a
 * newer version, offers it with its notes; a download then fetches the installer into a cache
 * folder and compares size and SHA-256 with the manifest. Results arrive as signals, so the rig
 * puts a spy on each before it starts the work. The download needs a successful check first, since
 * name, size and hash come from there.
 */
#include "update/online_update.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/temp_dir.h"
#include "update/loopback_http_server.h"
#include "update/release_notes.h"
#include "update/update_manifest.h"

namespace zk {
namespace {

// The spaces are not escaped because the server decodes the requested path before it looks it up.
const QString kFolder = QStringLiteral("/download1707/QV/Twin Play Device/");
const char* const kInstaller = "zarkemo-4100_1.0.1_amd64.deb";

// With a negative size or an empty hash the values are taken from `installer`, so the manifest
// fits it: Manifest("x") says Size=1. The refusal tests pass one installer here and serve another.
QByteArray Manifest(const QByteArray& installer, const char* version = "1.0.1.0", qint64 size = -1,
                    QByteArray sha = {}) {
    if (size < 0) {
        size = installer.size();
    }
    if (sha.isEmpty()) {
        sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    }
    return "[Update]\nVersion=" + QByteArray(version) + "\nInstaller=" + kInstaller +
           "\nSize=" + QByteArray::number(size) + "\nSHA256=" + sha + "\nNotes=notes.txt\n";
}

// Two installers and two languages, with a blank line inside the English text, so that a wrong
// section, a missing fallback or a lost paragraph would show.
const QByteArray kNotes =
    "[zarkemo-4100_1.0.1_amd64.deb]\n<EN>\nFaster updates.\n\nFewer clicks.\n<DE>\n"
    "Schnellere Updates.\n[other.deb]\n<EN>\nNot this one.\n";

struct OnlineRig {
    test::LoopbackHttpServer server;
    QTemporaryDir cache;

    std::unique_ptr<OnlineUpdate> Update(bool check = true, int retries = 3,
                                         int transferTimeoutMs = 30000) {
        OnlineUpdate::Options options;
        options.current = {1, 0, 0, 0};
        options.retries = retries;
        // 10 ms between tries keeps the retry tests short, as these tests run in real time.
        options.retryIntervalMs = 10;
        options.transferTimeoutMs = transferTimeoutMs;
        return std::make_unique<OnlineUpdate>(OnlineUpdateSettings{check, server.Base()}, options);
    }
    // Runs a check to its end; its result.
    static bool Check(OnlineUpdate& update) {
        QSignalSpy done(&update, &OnlineUpdate::CheckFinished);
        update.CheckForUpdate();
        // A check can finish before CheckForUpdate() returns, for instance with a refused address.
        // Then the signal is already in the spy, and wait() would wait for another one that does
        // not come.
        EXPECT_TRUE(done.count() > 0 || done.wait(20000));
        return !done.isEmpty() && done.first().first().toBool();
    }
    // Runs a download to its end: ok, path, error.
    struct Download {
        bool ok;
        QString path;
        QString error;
        QList<int> percents;
    };
    Download Fetch(OnlineUpdate& update) {
        // Both spies exist before the download starts, so early progress and an immediate failure
        // are recorded too.
        QSignalSpy done(&update, &OnlineUpdate::DownloadFinished);
        QSignalSpy progress(&update, &OnlineUpdate::DownloadProgress);
        update.StartDownload(cache.path());
        EXPECT_TRUE(done.count() > 0 || done.wait(20000));
        Download d{done.first().at(0).toBool(),
                   done.first().at(1).toString(),
                   done.first().at(2).toString(),
                   {}};
        for (const auto& p : progress) {
            d.percents << p.first().toInt();
        }
        return d;
    }
    QStringList CacheFiles() const { return QDir(cache.path()).entryList(QDir::Files); }
};

TEST(OnlineUpdate, CheckOffOrNoServerMakesNoRequest) {
    OnlineRig rig;
    // A valid manifest is in place, so a request made by mistake would be answered and recorded.
    rig.server.Set(kFolder + "update.ini", {200, Manifest("x"), {}, 0});
    auto off = rig.Update(false);
    EXPECT_FALSE(off->Enabled());
    off->CheckForUpdate();
    // A server name made of blanks counts as no server.
    OnlineUpdate noServer(OnlineUpdateSettings{true, "  "}, {});
    EXPECT_FALSE(noServer.Enabled());
    noServer.CheckForUpdate();
    // Requests need the event loop to travel, so it gets 50 ms before the test concludes that none
    // was made.
    QTest::qWait(50);
    EXPECT_TRUE(rig.server.Requests().isEmpty());
    EXPECT_FALSE(off->Checking());

    test::TempDir dir;
    // The folder has no configuration file yet; reading it gives an empty server.
    EXPECT_TRUE(ReadOnlineUpdateSettings(dir.path()).server.isEmpty());
    test::WriteText(dir / "config_main.ini",
                    "[Setting]\nLanguage=0\n[Update]\nCheck=0\nServer=https://updates.example\n");
    const OnlineUpdateSettings read = ReadOnlineUpdateSettings(dir.path());
    EXPECT_FALSE(read.check);
    EXPECT_EQ("https://updates.example", read.server);
}

TEST(OnlineUpdate, NewerVersionIsOfferedWithItsNotesAndDownloadsVerified) {
    OnlineRig rig;
    QByteArray installer(50 * 1024, 'i');
    rig.server.Set(kFolder + "update.ini", {200, Manifest(installer), {}, 0});
    rig.server.Set(kFolder + "notes.txt", {200, kNotes, {}, 0});
    rig.server.Set(kFolder + kInstaller, {200, installer, {}, 0});
    auto update = rig.Update();
    ASSERT_TRUE(OnlineRig::Check(*update));
    EXPECT_TRUE(update->Available());
    // The notes are there as soon as the check has finished, without a separate request by the
    // caller.
    EXPECT_EQ("Schnellere Updates.", update->Notes("DE"));
    EXPECT_EQ("Faster updates.\n\nFewer clicks.", update->Notes("JA"));  // English fallback

    const auto d = rig.Fetch(*update);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(QDir(rig.cache.path()).filePath(kInstaller), d.path);
    // The finished installer is the only file left; no part file remains next to it.
    EXPECT_EQ(QStringList{kInstaller}, rig.CacheFiles());
    EXPECT_EQ(100, d.percents.last());
    QFile file(d.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(installer, file.readAll());
}

TEST(OnlineUpdate, SameOrOlderVersionIsNotOffered) {
    OnlineRig rig;
    rig.server.Set(kFolder + "update.ini", {200, Manifest("x", "1.0"), {}, 0});
    auto update = rig.Update();
    // The check succeeds although nothing is offered: its result tells that the answer could be
    // read, and Available() tells whether it is newer.
    ASSERT_TRUE(OnlineRig::Check(*update));
    EXPECT_FALSE(update->Available());
    // The notes are not fetched for a version that is not offered.
    EXPECT_EQ(QStringList{kFolder + "update.ini"}, rig.server.Requests());
}

TEST(OnlineUpdate, TamperedShortOrOversizedInstallerIsRefusedAndRemoved) {
    const QByteArray good(30 * 1024, 'g');
    struct Case {
        const char* what;
        QByteArray served;
        const char* error;
    };
    // Each case has its own way to fail: the tampered file has the right length and only the hash
    // tells, the oversized one starts with the right bytes but goes on past the 30720 announced,
    // and the short one stops after 1000.
    const Case cases[] = {
        {"tampered", QByteArray(30 * 1024, 'b'), "SHA-256 differs"},
        {"oversized", QByteArray(300 * 1024, 'g'), "larger than the manifest"},
        {"short", good.left(1000), "ended after 1000"},
    };
    for (const Case& c : cases) {
        // A new rig for each case gives it an empty cache folder, so the last check sees this
        // case's files alone.
        OnlineRig rig;
        rig.server.Set(kFolder + "update.ini", {200, Manifest(good), {}, 0});
        rig.server.Set(kFolder + kInstaller, {200, c.served, {}, 0});
        auto update = rig.Update();
        // The manifest names notes.txt, which this server does not have; the check still succeeds.
        ASSERT_TRUE(OnlineRig::Check(*update)) << c.what;
        const auto d = rig.Fetch(*update);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_TRUE(d.path.isEmpty()) << c.what;
        EXPECT_TRUE(d.error.contains(c.error)) << c.what << ": " << d.error.toStdString();
        EXPECT_TRUE(rig.CacheFiles().isEmpty()) << c.what;
    }
}

TEST(OnlineUpdate, StalledServerEndsTheCheckAndTheDownloadAndCancelRemovesThePart) {
    const QByteArray installer(30 * 1024, 'i');
    OnlineRig stalledCheck;
    stalledCheck.server.Set(kFolder + "update.ini", {200, Manifest(installer), {}, 0, true});
    // No retries and a 200 ms limit, so the first stalled transfer ends the check.
    auto check = stalledCheck.Update(true, 0, 200);
    EXPECT_FALSE(OnlineRig::Check(*check));
    EXPECT_FALSE(check->Checking());

    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "timed out");
        OnlineRig rig;
        rig.server.Set(kFolder + "update.ini", {200, Manifest(installer), {}, 0});
        rig.server.Set(kFolder + kInstaller, {200, installer, {}, 0, true});
        // When cancelling, the time limit is 60 s, far beyond the test, so that only Cancel() can
        // end the download.
        auto update = rig.Update(true, 0, cancel ? 60000 : 200);
        ASSERT_TRUE(OnlineRig::Check(*update));
        if (cancel) {
            // Once the headers are in and the part file exists.
            QTimer::singleShot(300, update.get(), [&] {
                // Runs inside the wait in Fetch(). The part file must exist by now, or the empty
                // folder afterwards would not prove that it was removed.
                EXPECT_FALSE(rig.CacheFiles().isEmpty());
                update->Cancel();
            });
        }
        const auto d = rig.Fetch(*update);
        EXPECT_FALSE(d.ok);
        // A cancelled download and a stalled one both report ok = false; this value tells them
        // apart.
        EXPECT_EQ(cancel ? OnlineUpdate::DownloadFailure::Cancelled
                         : OnlineUpdate::DownloadFailure::Stalled,
                  update->LastDownloadFailure());
        EXPECT_TRUE(rig.CacheFiles().isEmpty());
        EXPECT_FALSE(update->Downloading());
    }
}

TEST(OnlineUpdate, FailedCheckIsTriedThreeTimesMore) {
    OnlineRig rig;
    // The server answers 503 three times and then serves the file, so the first try and three
    // retries make the 4 requests counted below.
    rig.server.Set(kFolder + "update.ini", {200, Manifest("x"), {}, 3});
    auto update = rig.Update();
    EXPECT_TRUE(OnlineRig::Check(*update));
    EXPECT_EQ(4, rig.server.Requests().count(kFolder + "update.ini"));

    OnlineRig failing;
    // One failure more than there are tries: the fourth answer is still 503 and the check gives
    // up.
    failing.server.Set(kFolder + "update.ini", {200, Manifest("x"), {}, 4});
    auto gaveUp = failing.Update();
    EXPECT_FALSE(OnlineRig::Check(*gaveUp));
    EXPECT_EQ(4, failing.server.Requests().size());
    EXPECT_FALSE(gaveUp->Available());
}

TEST(OnlineUpdate, AddressesMustBeHttpsOrLoopbackAndRedirectsMayNotLeaveThat) {
    const struct {
        const char* url;
        bool allowed;
    } addresses[] = {
        {"https://updates.example/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.3.4.5/x", true},
        {"http://[::1]/x", true},
        {"http://localhost/x", true},
        {"http://updates.example/x", false},
        {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///tmp/x", false},
        {"https:///x", false},
    };
    for (const auto& a : addresses) {
        EXPECT_EQ(a.allowed, UpdateAddressAllowed(QUrl(a.url))) << a.url;
    }

    OnlineRig rig;
    // The first address is allowed, being loopback, so the refusal has to come from the redirect's
    // target.
    rig.server.Set(kFolder + "update.ini",
                   {302, {}, QStringLiteral("http://updates.example/update.ini"), 0});
    auto update = rig.Update(true, 0);
    EXPECT_FALSE(OnlineRig::Check(*update));
    EXPECT_FALSE(update->Available());

    OnlineUpdate plain(OnlineUpdateSettings{true, "http://updates.example"}, {});
    QSignalSpy done(&plain, &OnlineUpdate::CheckFinished);
    plain.CheckForUpdate();
    // Counted without waiting: a disallowed address is reported before CheckForUpdate() returns.
    ASSERT_EQ(1, done.count());
    EXPECT_FALSE(done.first().first().toBool());
}

TEST(UpdateManifest, FieldsAreCheckedBeforeAnythingIsFetched) {
    const std::string sha(64, 'a');
    const auto text = [&](const std::string& installer, const std::string& size,
                          const std::string& hash) {
        return "[Update]\nVersion=1.2.3.4\nInstaller=" + installer + "\nSize=" + size +
               "\nSHA256=" + hash + "\n";
    };
    // The hash is given in capitals and comes back in small letters, so it can be compared
    // directly with a computed one.
    const ManifestResult ok = ParseUpdateManifest(text("setup.run", "10", std::string(64, 'A')));
    ASSERT_TRUE(ok.manifest) << ok.error;
    EXPECT_EQ((ProgramVersion{1, 2, 3, 4}), ok.manifest->version);
    EXPECT_EQ(sha, ok.manifest->sha256);

    // Each text breaks one field and leaves the others good, so the error must name that field.
    // "-rf" has no folder part, but commands read a leading dash as an option. The hash cases are
    // 63 digits and 64 characters that are not hexadecimal.
    const struct {
        std::string text;
        const char* error;
    } refused[] = {
        {text("../setup.run", "10", sha), "plain file name"},
        {text("dir/setup.run", "10", sha), "plain file name"},
        {text("-rf", "10", sha), "plain file name"},
        {text("setup.run", "0", sha), "size"},
        {text("setup.run", "2000000000", sha), "size"},
        {text("setup.run", "12x", sha), "size"},
        {text("setup.run", "10", sha.substr(1)), "SHA-256"},
        {text("setup.run", "10", std::string(64, 'g')), "SHA-256"},
        {"[Update]\nVersion=1.x\n", "version"},
    };
    for (const auto& r : refused) {
        const ManifestResult m = ParseUpdateManifest(r.text);
        EXPECT_FALSE(m.manifest) << r.text;
        EXPECT_NE(std::string::npos, m.error.find(r.error)) << r.text << ": " << m.error;
    }
}

TEST(ReleaseNotes, SectionOfTheFileInTheLanguageElseEnglish) {
    const auto lines = SplitNoteLines(
        "[a.deb]\r\n<EN>\r\n\r\nLine one\r\n\r\nLine "
        "two\r\n\r\n<DE>\r\nZeile\r\n[b.deb]\r\n<EN>\r\n"
        "B text\r\n");
    // Line ends are reduced to \n and blank lines around the text are dropped, while the one
    // between the paragraphs stays.
    EXPECT_EQ("Line one\n\nLine two", ReleaseNotes(lines, "a.deb", "EN"));
    EXPECT_EQ("Zeile", ReleaseNotes(lines, "a.deb", "DE"));
    EXPECT_EQ("Line one\n\nLine two", ReleaseNotes(lines, "a.deb", "JA"));
    // b.deb has no German text, so its own English is used and not the German of a.deb.
    EXPECT_EQ("B text", ReleaseNotes(lines, "b.deb", "DE"));
    // An installer without a section gives an empty text.
    EXPECT_EQ("", ReleaseNotes(lines, "c.deb", "EN"));
}

TEST(DownloadPercent, CountsInUnitsOf10240Bytes) {
    // A total below 10240 is 0 whole units, so the result is 0 and nothing is divided by that
    // total.
    EXPECT_EQ(0, DownloadPercent(10000, 10239));
    EXPECT_EQ(50, DownloadPercent(10240, 20480));
    EXPECT_EQ(100, DownloadPercent(20480, 20480));
    // Units are cut off, not rounded: 10239 bytes are 0 of 2 units, while a single byte more gives
    // 50.
    EXPECT_EQ(0, DownloadPercent(10239, 20480));
}

}  // namespace
}  // namespace zk

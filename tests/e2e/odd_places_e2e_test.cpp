// The program's files and its instance gate in odd places, through the real program: a damaged
// profile file kept beside its factory replacement and told, a FIFO in a profile file's place
// left alone, a settings file in UTF-16 written back in UTF-16, and a second start that reaches
// the first with a runtime folder too long for a socket name or no runtime folder at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

constexpr qint64 kProfileFileSize = 43396;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray Utf16LE(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

class OddPlacesE2e : public E2eTest {
  protected:
    OddPlacesE2e() : E2eTest(QStringList{"--version", "0101"}) {}

    QString ConfigFile(const QString& name) const { return s.ConfigDir() + '/' + name; }
    // A second start with "Destroy" reaches the first, which then ends.
    void SecondStartEndsTheFirst() {
        EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
        EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0) << "the second start did not reach the first";
    }
};

TEST_F(OddPlacesE2e, DamagedProfileIsKeptAsBadAndToldAndAFifoIsLeftAlone) {
    // All zero: the right length, the wrong sum.
    const QByteArray damaged(kProfileFileSize, '\0');
    ASSERT_TRUE(WriteAll(ConfigFile("Default2.QX740R"), damaged));
    ASSERT_EQ(::mkfifo(ConfigFile("Default3.QX740R").toLocal8Bit().constData(), 0600), 0);

    ASSERT_TRUE(s.StartProgram());
    // One box for each file, the damaged one first, each told once.
    ASSERT_TRUE(s.WaitForLog("damaged file replaced: " + ConfigFile("Default2.QX740R"), kWaitMs));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    const QStringList copies =
        QDir(s.ConfigDir()).entryList({QStringLiteral("Default2.QX740R.*.bad")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << s.Log().toStdString();
    EXPECT_TRUE(s.Log().contains("kept as " + ConfigFile(copies[0])));
    EXPECT_EQ(ReadAll(ConfigFile(copies[0])), damaged);
    const QByteArray replaced = ReadAll(ConfigFile("Default2.QX740R"));
    EXPECT_EQ(replaced.size(), kProfileFileSize);
    EXPECT_NE(replaced, damaged);
    const qsizetype first = s.Log().size();
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    ASSERT_TRUE(s.WaitForLog("left alone (not a regular file): " + ConfigFile("Default3.QX740R"),
                             kWaitMs, first));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMessageBox, false));

    // Apply saves every profile: the FIFO stays a FIFO, and the box says that file was not saved.
    ASSERT_TRUE(WaitShown());
    const qsizetype mark = s.Log().size();
    ASSERT_TRUE(s.ClickMain("Apply"));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    struct stat info {};
    ASSERT_EQ(::lstat(ConfigFile("Default3.QX740R").toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(s.Log().mid(mark).contains("damaged file replaced"));
    EXPECT_EQ(QDir(s.ConfigDir())
                  .entryList({QStringLiteral("Default2.QX740R.*.bad")}, QDir::Files)
                  .size(),
              1);
}

TEST_F(OddPlacesE2e, Utf16SettingsFileGetsItsMissingKeyInUtf16) {
    // As a Windows editor saves it, without the active profile: the start adds it.
    const QString text = QStringLiteral("; Einstellungen für die Maus\r\n[Setting]\r\nNote=ü\r\n");
    ASSERT_TRUE(WriteAll(ConfigFile("Config_QX740R.ini"), Utf16LE(text)));
    ASSERT_TRUE(StartShown());
    const QByteArray added = Utf16LE(QStringLiteral("ActiveProfile=0\r\n")).mid(2);
    ASSERT_TRUE(E2eSession::WaitFor(
        [&] { return ReadAll(ConfigFile("Config_QX740R.ini")).contains(added); }, kWaitMs))
        << ReadAll(ConfigFile("Config_QX740R.ini")).toHex().toStdString();
    const QByteArray bytes = ReadAll(ConfigFile("Config_QX740R.ini"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString written = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(written.startsWith(text + QStringLiteral("ActiveProfile=0\r\n")))
        << written.toStdString();
    EXPECT_EQ(Utf16LE(written), bytes);  // nothing in another encoding
}

TEST_F(OddPlacesE2e, SecondStartReachesTheFirstWithARuntimeFolderTooLongForASocketName) {
    const QString runtime = s.ConfigDir() + "/../" + QString(100, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    s.SetEnvironment("XDG_RUNTIME_DIR", QDir(runtime).absolutePath());
    ASSERT_TRUE(StartShown());
    SecondStartEndsTheFirst();
    QDir(runtime).removeRecursively();
}

TEST_F(OddPlacesE2e, WithoutARuntimeFolderTheTemporaryOneIsMadePrivateOrAnotherIsUsed) {
    // The temporary folder's "zarkemo-UID" is someone else's: the program uses one of its own.
    const QString tmp = s.ConfigDir() + "/tmp";
    const QString taken = tmp + QStringLiteral("/zarkemo-%1").arg(::geteuid());
    ASSERT_TRUE(QDir().mkpath(taken));
    const bool someoneElse =
        ::geteuid() == 0 && ::chown(taken.toLocal8Bit().constData(), 65534, 65534) == 0;
    s.SetEnvironment("XDG_RUNTIME_DIR", "");
    s.SetEnvironment("TMPDIR", tmp);
    ASSERT_TRUE(StartShown());
    EXPECT_FALSE(s.Log().contains("running without the instance lock"));
    SecondStartEndsTheFirst();
    if (!someoneElse) {
        // Ours but open to others: it was made private.
        EXPECT_EQ(QFileInfo(taken).permissions() &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                       QFile::WriteGroup | QFile::ExeGroup),
                  QFile::Permissions());
    }
}

}  // namespace
}  // namespace zk::e2e

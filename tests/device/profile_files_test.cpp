/*
 * Takes profile files through their life in a fresh temporary folder per test: saving, loading,
 * checking, exporting, importing and deleting, along with the ini file that remembers the active
 * profile. The usual path is to save a model, change a file behind its back, load into a second
 * model and compare that with the factory image. The index argument follows one habit: 0 to 4
 * names one profile, while -1 means all profiles for save and load, but the shown profile for
 * export and for storing the active one.
 */
#include "device/profile_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "device/profile_model.h"
#include "qorlib/atomic_file.h"
#include "qorlib/byte_order.h"
#include "qorlib/damaged_file.h"
#include "qorlib/ini_file.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// The result is unwrapped without asking first whether the read worked, so use this for files that
// the test expects to exist.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    return ReadFileBytes(path).value();
}

TEST(ProfileFiles, FirstLoadCreatesFactoryFiles) {
    test::TempDir dir;
    fs::path config = dir / "config";  // created by the save
    ProfileModel model;
    // The model starts out changed, so the factory name found below proves that loading replaces
    // what was in memory.
    model.activeProfile = 3;
    model.profiles[3].SetNameText(u"edited");
    LoadProfiles(model, config, -1);
    for (int n = 0; n < kProfileCount; ++n) {
        fs::path file = ProfileFileName(config, n);
        // Indices count from 0 and file names from 1: index 0 is Default1, index 4 is Default5.
        EXPECT_EQ(file.filename(), "Default" + std::to_string(n + 1) + ".QX740R");
        EXPECT_EQ(FileBytes(file), MakeFactoryImage(n).ToBytes());
    }
    EXPECT_EQ(model.profiles[3].NameText(), u"PROFILE4");
    // Loading also refills the mirror, settings and button blocks alike, from the active profile,
    // here index 3.
    EXPECT_EQ(model.mirror.settings, model.profiles[3].settings);
    EXPECT_EQ(model.mirror.buttons, model.profiles[3].deviceImage);
    // An index past the last profile gives the folder itself, without a file name.
    EXPECT_EQ(ProfileFileName(config, 5), config);
}

TEST(ProfileFiles, InvalidFilesAreReplacedByTheFactoryProfile) {
    test::TempDir dir;
    ProfileModel model;
    // With names of their own, these two profiles can equal the factory image after the load only
    // if their files were really rejected.
    model.profiles[0].SetNameText(u"mine");
    model.profiles[1].SetNameText(u"mine too");
    SaveProfiles(model, dir.path(), -1);

    // Profile 1: one byte longer, with the sum still right over the first 43394 bytes.
    std::vector<uint8_t> longer = FileBytes(ProfileFileName(dir.path(), 0));
    // A valid file is 43394 summed bytes plus the 2 bytes of the sum, 43396 in all. The extra zero
    // makes 43397 and leaves the sum right, so the length check alone has to refuse it.
    longer.push_back(0);
    ASSERT_TRUE(WriteFileAtomically(ProfileFileName(dir.path(), 0), longer));
    ProfileFileResult r = ReadProfileFile(ProfileFileName(dir.path(), 0));
    EXPECT_EQ(r.status, ProfileFileStatus::kWrongLength);
    EXPECT_EQ(DescribeProfileFileResult(r), "wrong length: 43397 bytes, expected 43396");
    // Profile 2: one changed byte.
    std::vector<uint8_t> changed = FileBytes(ProfileFileName(dir.path(), 1));
    // Flipping one bit keeps the length, which leaves the sum as the check that catches it.
    changed[100] ^= 0x20;
    ASSERT_TRUE(WriteFileAtomically(ProfileFileName(dir.path(), 1), changed));
    EXPECT_EQ(ReadProfileFile(ProfileFileName(dir.path(), 1)).status, ProfileFileStatus::kBadSum);
    // Profile 3: short.
    ASSERT_TRUE(WriteFileAtomically(ProfileFileName(dir.path(), 2), std::string_view("abc")));

    ProfileModel loaded;
    LoadProfiles(loaded, dir.path(), -1);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(loaded.profiles[n], MakeFactoryImage(n)) << n;
        // Memory was compared above; this shows that the bad files on disk were rewritten as well.
        EXPECT_TRUE(ReadProfileFile(ProfileFileName(dir.path(), n)).Valid()) << n;
    }
}

TEST(ProfileFiles, DamagedFileIsKeptBesideItsReplacementAndAFifoIsLeftAlone) {
    test::TempDir dir;
    ProfileModel model;
    SaveProfiles(model, dir.path(), -1);
    // Drops notes left by earlier work in this process, so that the count of two below belongs to
    // this load.
    TakeDamagedFileNotes();
    std::vector<uint8_t> damaged = FileBytes(ProfileFileName(dir.path(), 1));
    damaged[100] ^= 0x01;  // one bit
    ASSERT_TRUE(WriteFileAtomically(ProfileFileName(dir.path(), 1), damaged));
    fs::remove(ProfileFileName(dir.path(), 2));
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that treated it
    // as a plain file would hang here.
    ASSERT_EQ(0, ::mkfifo(ProfileFileName(dir.path(), 2).c_str(), 0600));

    ProfileModel loaded;
    LoadProfiles(loaded, dir.path(), -1);
    const std::vector<DamagedFileNote> notes = TakeDamagedFileNotes();
    ASSERT_EQ(2u, notes.size());
    EXPECT_EQ(ProfileFileName(dir.path(), 1), notes[0].file);
    // The copy keeps the damaged bytes exactly, while the original path holds a valid profile
    // again.
    EXPECT_EQ(damaged, FileBytes(notes[0].copy));
    EXPECT_TRUE(ReadProfileFile(ProfileFileName(dir.path(), 1)).Valid());
    EXPECT_EQ(ProfileFileName(dir.path(), 2), notes[1].file);
    EXPECT_TRUE(notes[1].leftAlone);
    EXPECT_EQ(loaded.profiles[2], MakeFactoryImage(2));  // in memory only
    EXPECT_FALSE(SaveProfiles(loaded, dir.path(), -1));  // every other file saved, not the FIFO
    EXPECT_TRUE(fs::is_fifo(ProfileFileName(dir.path(), 2)));
}

TEST(ProfileFiles, ProfilesAndTheirSettingsAreWrittenForTheUserOnly) {
    test::TempDir dir;
    // Under this mask a file created with mode 0666 would end up 0644, readable by everyone, so
    // 0600 has to come from the writing code. The mask belongs to the whole process and is put
    // back afterwards.
    const mode_t oldMask = ::umask(022);
    ProfileModel model;
    SaveProfiles(model, dir.path(), -1);
    StoreActiveProfile(model, dir.path(), 2);
    StoreMouseWriteIncomplete(dir.path(), true);
    ::umask(oldMask);
    for (const fs::path& file : {ProfileFileName(dir.path(), 0), ProfileFileName(dir.path(), 4),
                                 dir / kDeviceSettingsFileName}) {
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
                  fs::status(file).permissions() & fs::perms::all)
            << file;
    }
}

TEST(ProfileFiles, ExportThenImportIntoAnotherIndexIsByteIdentical) {
    test::TempDir dir;
    ProfileModel model;
    // This is the profile that -1 selects in the export below.
    model.shownProfile = 1;
    model.profiles[1].SetNameText(u"Shooter");
    model.profiles[1].SetProgramPathText(u"/usr/games/shooter");
    // Only the slot changes here; the device record for button 6 still holds the old event until
    // the profile is sealed.
    model.profiles[1].slots[5].assignment.SetEvent(0, 0x1234);  // not yet rebuilt
    fs::path file = dir / "export.QX740R";
    model.profiles[1].settings.SetDpiValue(1, 1400);  // nor sealed
    ASSERT_TRUE(ExportProfile(model, -1, file));
    EXPECT_EQ(FileBytes(file).size(), 43396u);
    // Importing at index 4 what came from index 1 shows that a file is not tied to the position it
    // was exported from.
    ASSERT_TRUE(ImportProfile(model, 4, file));
    // The file holds the profile as an apply stores it: the edits with their sums.
    EXPECT_TRUE(model.profiles[4].settings.SumIsValid());
    EXPECT_EQ(model.profiles[4].DeviceRecord(5).Event(0), 0x1234);
    // A copy is sealed for the comparison, so the model's own profile is not altered by the check.
    ProfileImage applied = model.profiles[1];
    SealProfileImage(applied);
    EXPECT_EQ(model.profiles[4].ToBytes(), applied.ToBytes());

    // A bad file leaves the profile as it was.
    std::vector<uint8_t> bytes = FileBytes(file);
    // One byte short is enough to be refused, and a missing file is refused the same way.
    bytes.pop_back();
    fs::path bad = dir / "bad.QX740R";
    ASSERT_TRUE(WriteFileAtomically(bad, bytes));
    ProfileImage before = model.profiles[0];
    EXPECT_FALSE(ImportProfile(model, 0, bad));
    EXPECT_FALSE(ImportProfile(model, 0, dir / "missing.QX740R"));
    EXPECT_EQ(model.profiles[0], before);

    // Export into a folder that does not exist writes nothing.
    EXPECT_FALSE(ExportProfile(model, 0, dir / "no" / "such.QX740R"));
}

TEST(ProfileFiles, ActiveProfileSetting) {
    test::TempDir dir;
    fs::path ini = dir / "Config_QX740R.ini";
    EXPECT_EQ(ReadActiveProfileSetting(dir.path()), 0);
    EXPECT_FALSE(fs::exists(ini));  // a missing file is not created by reading

    test::WriteText(ini, "[Setting]\nActiveProfile=\n");
    EXPECT_EQ(ReadActiveProfileSetting(dir.path()), 0);
    // Unlike a missing file, an empty value is repaired on disk: reading it stores "0".
    EXPECT_EQ(IniReadString(ini, "Setting", "ActiveProfile").value_or("?"), "0");

    // Above the range, below the range and not a number: each falls back to the first profile.
    for (const char* stored : {"7", "-1", "two"}) {
        test::WriteText(ini, std::string("[Setting]\nActiveProfile=") + stored + "\n");
        EXPECT_EQ(ReadActiveProfileSetting(dir.path()), 0) << stored;
    }

    ProfileModel model;
    model.shownProfile = 3;
    // With -1 the shown profile, 3, is stored and also becomes the model's active profile.
    StoreActiveProfile(model, dir.path(), -1);
    EXPECT_EQ(model.activeProfile, 3);
    EXPECT_EQ(ReadActiveProfileSetting(dir.path()), 3);
    StoreActiveProfile(model, dir.path(), 1);
    EXPECT_EQ(ReadActiveProfileSetting(dir.path()), 1);
}

TEST(ProfileFiles, OwnFileNamesAndDeletion) {
    test::TempDir dir;
    ProfileModel model;
    SaveProfiles(model, dir.path(), -1);
    StoreActiveProfile(model, dir.path(), 0);
    // Default3 belongs to index 2. The comparison minds upper and lower case, so default3 is free,
    // and so is Default6, because the five profiles end at Default5.
    EXPECT_FALSE(IsFreeProfileFileName(dir.path(), dir / "Default3.QX740R"));
    EXPECT_TRUE(IsFreeProfileFileName(dir.path(), dir / "default3.QX740R"));
    EXPECT_TRUE(IsFreeProfileFileName(dir.path(), dir / "Default6.QX740R"));

    DeleteOwnFiles(dir.path());
    // The second call finds nothing left to delete and must cope with that. The empty folder shows
    // that the settings file went along with the profiles.
    DeleteOwnFiles(dir.path());
    EXPECT_TRUE(fs::is_empty(dir.path()));

    SaveProfiles(model, dir.path(), 5);  // above 4: nothing
    EXPECT_TRUE(fs::is_empty(dir.path()));
    SaveProfiles(model, dir.path(), 2);
    EXPECT_TRUE(fs::exists(ProfileFileName(dir.path(), 2)));
    EXPECT_FALSE(fs::exists(ProfileFileName(dir.path(), 1)));
}

}  // namespace
}  // namespace zk

#include "device/profile_files.h"

#include <cstdio>
#include <system_error>

#include "device/profile_model.h"
#include "qorlib/atomic_file.h"
#include "qorlib/byte_order.h"
#include "qorlib/damaged_file.h"
#include "qorlib/ini_file.h"
#include "qorlib/ini_int.h"

namespace zk {

ProfileFileResult ParseProfileFile(std::span<const uint8_t> bytes) {
    ProfileFileResult result;
    result.length = bytes.size();
    // The length has to be checked first, because FromBytes and the sum read at fixed offsets
    // without looking at the size. With a wrong length the image stays in its default state.
    if (bytes.size() != ProfileImage::kSize) {
        result.status = ProfileFileStatus::kWrongLength;
        return result;
    }
    result.image = ProfileImage::FromBytes(bytes);
    // Sums the file's first 43394 bytes as they are; the stored sum in the last two bytes is left
    // out. The image is filled even when the sums differ, so that the stored value can be
    // reported.
    result.computedSum = ProfileSum(bytes.first(ProfileImage::kImageSumOffset));
    result.status = result.computedSum == GetU16LE(bytes, ProfileImage::kImageSumOffset)
                        ? ProfileFileStatus::kValid
                        : ProfileFileStatus::kBadSum;
    return result;
}

ProfileFileResult ReadProfileFile(const std::filesystem::path& path) {
    ProfileFileResult unreadable;
    // The limit is far above 43396 bytes, so a file of a somewhat wrong size is still read and
    // reported with its real length. If reading fails, `unreadable` already has the right status
    // by default.
    auto bytes = ReadFileBytes(path, 64ull * 1024 * 1024, &unreadable.readError);
    if (!bytes) {
        return unreadable;
    }
    return ParseProfileFile(*bytes);
}

std::string DescribeProfileFileResult(const ProfileFileResult& result) {
    switch (result.status) {
        case ProfileFileStatus::kValid:
            return "valid";
        case ProfileFileStatus::kUnreadable:
            return result.readError.empty() ? "cannot be read"
                                            : "cannot be read: " + result.readError;
        case ProfileFileStatus::kWrongLength:
            return "wrong length: " + std::to_string(result.length) + " bytes, expected " +
                   std::to_string(ProfileImage::kSize);
        case ProfileFileStatus::kBadSum: {
            // The finished text is 44 characters plus the terminator, so it fits.
            char text[96];
            std::snprintf(text, sizeof text, "bad checksum: stored 0x%04X, computed 0x%04X",
                          result.image.imageSum, result.computedSum);
            return text;
        }
    }
    // Reached only by a value that is not one of the enumerators.
    return "unknown";
}

bool WriteProfileFile(const std::filesystem::path& path, ProfileImage& image) {
    image.UpdateSum();
    std::vector<uint8_t> bytes = image.ToBytes();
    // Profiles hold send-text strings and program paths: for the user's eyes only.
    return WriteFileAtomically(path, bytes, nullptr, FileAccess::kPrivate);
}

// File numbers start at 1: index 0 gives "Default1.QX740R". For a bad index the result is a
// folder, not something to write to.
std::filesystem::path ProfileFileName(const std::filesystem::path& configDir, int index) {
    if (index < 0 || index >= kProfileCount) {
        return configDir;
    }
    return configDir / ("Default" + std::to_string(index + 1) + kProfileFileExt);
}

namespace {

// FNV-1a over the file's bytes: tells a changed profile from the stored one.
std::uint64_t ProfileDigest(const ProfileImage& image) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : image.ToBytes()) {
        h = (h ^ b) * 0x100000001b3ull;
    }
    return h == 0 ? 1 : h;
}

}  // namespace

bool SaveProfiles(ProfileModel& model, const std::filesystem::path& configDir, int index,
                  std::vector<std::filesystem::path>* failed) {
    if (index >= kProfileCount || index < -1) {
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(configDir, ec);
    bool ok = true;
    for (int n = 0; n < kProfileCount; ++n) {
        if (index == -1 || index == n) {
            // A file that cannot be written is skipped; the next save tries again.
            const std::filesystem::path file = ProfileFileName(configDir, n);
            model.storedDigest[n] = 0;
            if (WriteProfileFile(file, model.profiles[n])) {
                model.storedDigest[n] = ProfileDigest(model.profiles[n]);
            } else {
                ok = false;
                if (failed != nullptr) {
                    failed->push_back(file);
                }
            }
        }
    }
    return ok;
}

bool SaveChangedProfiles(ProfileModel& model, const std::filesystem::path& configDir,
                         std::vector<std::filesystem::path>* failed) {
    bool ok = true;
    for (int n = 0; n < kProfileCount; ++n) {
        ProfileImage& p = model.profiles[static_cast<std::size_t>(n)];
        p.UpdateSum();
        if (model.storedDigest[static_cast<std::size_t>(n)] != ProfileDigest(p)) {
            ok = SaveProfiles(model, configDir, n, failed) && ok;
        }
    }
    return ok;
}

void LoadProfiles(ProfileModel& model, const std::filesystem::path& configDir, int index) {
    if (index >= kProfileCount || index < -1) {
        return;
    }
    for (int n = 0; n < kProfileCount; ++n) {
        if (index != -1 && index != n) {
            continue;
        }
        const std::filesystem::path path = ProfileFileName(configDir, n);
        ProfileFileResult file = ReadProfileFile(path);
        if (file.Valid()) {
            model.profiles[n] = file.image;
            model.storedDigest[n] = ProfileDigest(file.image);
            continue;
        }
        model.MakeFactoryProfile(n);
        switch (InspectFilePlace(path)) {
            case FilePlace::kMissing:
                SaveProfiles(model, configDir, n);
                break;
            case FilePlace::kRegular:
                // Damaged: a copy stays beside the factory profile that replaces it.
                KeepDamagedFile(path);
                SaveProfiles(model, configDir, n);
                break;
            case FilePlace::kNotRegular:
                NoteFileLeftAlone(path);
                model.storedDigest[n] = 0;  // not stored: every save tries (and says it failed)
                break;
        }
    }
    model.SetMirrorFromProfile(model.activeProfile);
}

int ReadActiveProfileSetting(const std::filesystem::path& configDir) {
    int value = IniReadInt(configDir / kDeviceSettingsFileName, "Setting", "ActiveProfile", 0,
                           false, FileAccess::kPrivate);
    return value >= 0 && value < kProfileCount ? value : 0;
}

void StoreActiveProfile(ProfileModel& model, const std::filesystem::path& configDir, int index) {
    if (index < 0) {
        index = model.shownProfile;
    }
    if (index < 0 || index >= kProfileCount) {
        return;
    }
    model.activeProfile = index;
    const std::filesystem::path ini = configDir / kDeviceSettingsFileName;
    // The file already says so: no rewrite (and no syncs) for every write of the same profile.
    if (IniReadString(ini, "Setting", "ActiveProfile") == std::to_string(index)) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(configDir, ec);
    IniWriteInt(ini, "Setting", "ActiveProfile", index, false, FileAccess::kPrivate);
}

namespace {

constexpr const char* kWriteIncompleteKey = "MouseWriteIncomplete";

}  // namespace

bool ReadMouseWriteIncomplete(const std::filesystem::path& configDir) {
    // Only the exact text "1" means incomplete; "0" or "01" reads as false.
    return IniReadString(configDir / kDeviceSettingsFileName, "Setting", kWriteIncompleteKey) ==
           "1";
}

void StoreMouseWriteIncomplete(const std::filesystem::path& configDir, bool incomplete) {
    std::error_code ec;
    std::filesystem::create_directories(configDir, ec);
    IniWriteString(configDir / kDeviceSettingsFileName, "Setting", kWriteIncompleteKey,
                   incomplete ? "1" : "0", FileAccess::kPrivate);
}

bool ExportProfile(ProfileModel& model, int index, const std::filesystem::path& path) {
    const ProfileImage* profile = model.ProfileRef(index);
    if (profile == nullptr) {
        return false;
    }
    // The file is self-consistent even when the shown profile was edited since the last apply:
    // its settings and button blocks carry the sums of what they hold.
    ProfileImage image = *profile;
    // The inner sums have to be set first, because the image sum that WriteProfileFile computes
    // covers them too. Both steps act on the copy, so the model's profile keeps its old sums.
    SealProfileImage(image);
    return WriteProfileFile(path, image);
}

bool ImportProfile(ProfileModel& model, int index, const std::filesystem::path& path) {
    ProfileImage* profile = model.ProfileRef(index);
    ProfileFileResult file = ReadProfileFile(path);
    if (profile == nullptr || !file.Valid()) {
        return false;
    }
    *profile = file.image;
    return true;
}

namespace {

// Tries the cheapest test first: identical text, then file identity when both exist, which also
// finds hard links, then resolved paths. The last step matches "cfg/../cfg/Default1.QX740R" with
// "cfg/Default1.QX740R" before the file has been created.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.native() == b.native()) {
        return true;
    }
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
        const bool same = std::filesystem::equivalent(a, b, ec);
        if (!ec) {
            return same;
        }
    }
    // One of them does not exist (yet): compare the folder with its links resolved, then the name.
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    // A path that cannot be resolved counts as a different file.
    if (ec) {
        return false;
    }
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

bool IsFreeProfileFileName(const std::filesystem::path& configDir,
                           const std::filesystem::path& path) {
    for (int n = 0; n < kProfileCount; ++n) {
        if (SameFile(path, ProfileFileName(configDir, n))) {
            return false;
        }
    }
    return true;
}

// The folder itself, exported profiles under other names and the model in memory all stay. The
// error code is passed so that a failed removal does not throw and the remaining files are still
// tried.
void DeleteOwnFiles(const std::filesystem::path& configDir) {
    std::error_code ec;
    std::filesystem::remove(configDir / kDeviceSettingsFileName, ec);
    for (int n = 0; n < kProfileCount; ++n) {
        std::filesystem::remove(ProfileFileName(configDir, n), ec);
    }
}

}  // namespace zk

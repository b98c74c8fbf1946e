// Profile files and the device settings INI in the configuration folder.
//
// Each of the five profiles lives in "Default<n>.QX740R" (n = 1..5), the raw 43396-byte
// `ProfileImage` with no header; exported profiles use the same format. "Config_QX740R.ini" keeps
// the active profile under [Setting] ActiveProfile. Every save replaces its file atomically.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "device/profile_image.h"

namespace zk {

class ProfileModel;

inline constexpr const char* kProfileFileExt = ".QX740R";
inline constexpr const char* kProfileFileCaption = "QX740R Profile";
inline constexpr const char* kDeviceSettingsFileName = "Config_QX740R.ini";

enum class ProfileFileStatus {
    kValid,
    kUnreadable,   // missing or cannot be read
    kWrongLength,  // not exactly 43396 bytes
    kBadSum,       // the stored image sum does not match
};

struct ProfileFileResult {
    ProfileFileStatus status = ProfileFileStatus::kUnreadable;
    ProfileImage image;  // the file's content when its length was right (also with a bad sum)
    size_t length = 0;
    uint16_t computedSum = 0;
    std::string readError;  // why an unreadable file could not be read, when known

    bool Valid() const { return status == ProfileFileStatus::kValid; }
};

// Checks a profile file's bytes: exactly 43396 and a matching image sum.
ProfileFileResult ParseProfileFile(std::span<const uint8_t> bytes);
ProfileFileResult ReadProfileFile(const std::filesystem::path& path);
// A short English reason for a status ("wrong length: 43397 bytes, expected 43396" ...).
std::string DescribeProfileFileResult(const ProfileFileResult& result);

// Recomputes the image sum and replaces the file atomically. False when it cannot be written.
bool WriteProfileFile(const std::filesystem::path& path, ProfileImage& image);

// configDir/"Default<index+1>.QX740R" for index 0..4, configDir itself otherwise.
std::filesystem::path ProfileFileName(const std::filesystem::path& configDir, int index);

// Saves profile `index` (0..4) or all five (-1), creating the folder first. A file that cannot be
// written is skipped (the others are still saved) and named in `failed` when given; the result is
// false when any was skipped. An index above 4 does nothing.
bool SaveProfiles(ProfileModel& model, const std::filesystem::path& configDir, int index,
                  std::vector<std::filesystem::path>* failed = nullptr);

// Saves each profile whose content differs from what its file holds (ProfileModel::storedDigest),
// as SaveProfiles does; the others are left alone.
bool SaveChangedProfiles(ProfileModel& model, const std::filesystem::path& configDir,
                         std::vector<std::filesystem::path>* failed = nullptr);

// Loads profile `index` (0..4) or all five (-1). A missing or invalid file is replaced by the
// factory profile, which is saved at once; an invalid file is kept beside it first
// (KeepDamagedFile), and something that is no regular file in its place is left alone (the
// factory profile then lives in memory only). Afterwards the mirror holds the active profile's
// settings and button memory.
void LoadProfiles(ProfileModel& model, const std::filesystem::path& configDir, int index);

// The stored active profile (0 when the INI is missing; a missing or empty key is written back as
// 0; a value that is not a number or lies outside 0..4 is taken as 0).
int ReadActiveProfileSetting(const std::filesystem::path& configDir);

// Makes `index` (negative: the shown profile) the active profile and stores it in the INI.
void StoreActiveProfile(ProfileModel& model, const std::filesystem::path& configDir, int index);

// Whether a write to the mouse began and did not complete (kept beside the active profile in the
// INI, under a key of our own, so it survives a replug and a restart of the program).
bool ReadMouseWriteIncomplete(const std::filesystem::path& configDir);
void StoreMouseWriteIncomplete(const std::filesystem::path& configDir, bool incomplete);

// Writes profile `index` (-1: shown) to `path` as an apply would store it (edits not applied yet
// included, with their sums). False when nothing was written.
bool ExportProfile(ProfileModel& model, int index, const std::filesystem::path& path);

// Reads `path`; only when valid it replaces profile `index` (-1: shown). Returns validity.
bool ImportProfile(ProfileModel& model, int index, const std::filesystem::path& path);

// False when `path` names one of the five internal profile files, by any spelling: the same file
// when it exists (through "..", a symbolic link or a hard link), else the same name in the same
// folder once links and ".." are resolved.
bool IsFreeProfileFileName(const std::filesystem::path& configDir,
                           const std::filesystem::path& path);

// Deletes the INI and the five profile files; missing files are no error.
void DeleteOwnFiles(const std::filesystem::path& configDir);

}  // namespace zk

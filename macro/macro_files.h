// The two macro file formats.
//
// "macro.qor" (30,004 bytes): count (uint16, at most 100), 100 `AssignmentSlot`s, and a 16-bit
// sum seeded 0xDBDB over the 30,002 bytes before it.
// A ".macro" file (302 bytes): one `AssignmentSlot` and a 16-bit sum seeded 0x9999 over its 300
// bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/assignment_slot.h"

namespace zk {

inline constexpr int kMacroStoreCapacity = 100;
inline constexpr size_t kMacroStoreFileSize = 2 + kMacroStoreCapacity * AssignmentSlot::kSize + 2;
inline constexpr size_t kMacroFileSize = AssignmentSlot::kSize + 2;
inline constexpr const char* kMacroStoreFileName = "macro.qor";
inline constexpr const char* kMacroFileExt = ".macro";
inline constexpr const char* kMacroFileCaption = "Macro";
static_assert(kMacroStoreFileSize == 30004 && kMacroFileSize == 302);

struct MacroStoreImage {
    uint16_t count = 0;
    std::array<AssignmentSlot, kMacroStoreCapacity> slots{};

    bool operator==(const MacroStoreImage&) const = default;
};

// kMissing: no file at the path; kUnreadable: the file exists but could not be read (permission,
// I/O error); the others describe a file that was read and is damaged.
enum class MacroFileStatus { kValid, kMissing, kUnreadable, kWrongLength, kBadCount, kBadSum };

struct MacroStoreFileResult {
    MacroFileStatus status = MacroFileStatus::kUnreadable;
    MacroStoreImage image;  // only meaningful when valid
    size_t length = 0;
    bool Valid() const { return status == MacroFileStatus::kValid; }
};

MacroStoreFileResult ParseMacroStoreFile(std::span<const uint8_t> bytes);
MacroStoreFileResult ReadMacroStoreFile(const std::filesystem::path& path);
std::vector<uint8_t> EncodeMacroStoreFile(const MacroStoreImage& image);

struct MacroFileResult {
    MacroFileStatus status = MacroFileStatus::kUnreadable;
    AssignmentSlot slot;
    size_t length = 0;
    bool Valid() const { return status == MacroFileStatus::kValid; }
};

MacroFileResult ParseMacroFile(std::span<const uint8_t> bytes);
MacroFileResult ReadMacroFile(const std::filesystem::path& path);
std::vector<uint8_t> EncodeMacroFile(const AssignmentSlot& slot);
// Replaces the file atomically; false when nothing was written.
bool WriteMacroFile(const std::filesystem::path& path, const AssignmentSlot& slot);

// A short English reason for a status ("wrong length: 301 bytes, expected 302" ...).
std::string DescribeMacroFileStatus(MacroFileStatus status, size_t length, size_t expected);

}  // namespace zk

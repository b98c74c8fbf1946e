/*
 * Converts the macro store and single macros between memory and their checksummed little-endian
 * files. The Read functions fetch the bytes, and the Parse functions test the length, the count
 * where there is one, and the sum before they decode a slot. When no bytes come back, the path is
 * examined again to tell a missing, an oversized and an unreadable file apart. The Encode
 * functions write the same layout, with the sum last because it covers what stands before it. Read
 * failures are reported as a status in the result, which DescribeMacroFileStatus turns into text.
 */
#include "macro/macro_files.h"

#include "qorlib/atomic_file.h"
#include "qorlib/byte_order.h"
#include "qorlib/checksum.h"

namespace zk {

namespace {

// Files far longer than a record are refused without reading them whole.
constexpr uint64_t kReadLimit = 1 << 20;

}  // namespace

MacroStoreFileResult ParseMacroStoreFile(std::span<const uint8_t> bytes) {
    MacroStoreFileResult result;
    result.length = bytes.size();
    // The exact length comes first because the fixed offsets read below rely on it.
    if (bytes.size() != kMacroStoreFileSize) {
        result.status = MacroFileStatus::kWrongLength;
        return result;
    }
    const uint16_t count = GetU16LE(bytes, 0);
    // Tested before the sum, so a file with both a bad count and a bad sum reports kBadCount.
    if (count > kMacroStoreCapacity) {
        result.status = MacroFileStatus::kBadCount;
        return result;
    }
    const size_t sumOffset = kMacroStoreFileSize - 2;
    if (AdditiveSum16(bytes.first(sumOffset), kMacroStoreSumSeed) != GetU16LE(bytes, sumOffset)) {
        result.status = MacroFileStatus::kBadSum;
        return result;
    }
    result.image.count = count;
    // Reads all 100 slots, not just the first count of them. Slot i starts at 2 + 300 * i, so slot
    // 2 starts at byte 602.
    for (int i = 0; i < kMacroStoreCapacity; ++i) {
        result.image.slots[i] =
            AssignmentSlot::ReadFrom(bytes.subspan(2 + AssignmentSlot::kSize * i));
    }
    result.status = MacroFileStatus::kValid;
    return result;
}

namespace {

// Why a file gave no bytes: missing, far too long (a damaged file, reported with its length), or
// present but unreadable.
template <typename Result>
Result UnreadFileResult(const std::filesystem::path& path) {
    Result result;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        result.status = MacroFileStatus::kMissing;
        return result;
    }
    // This call overwrites ec, so the test below speaks only of whether the size could be read.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The limit is 1,048,576 bytes: a regular file of 2,000,000 bytes is reported as kWrongLength
    // with that length. A directory, or a smaller file that still could not be read, ends as
    // kUnreadable.
    if (!ec && std::filesystem::is_regular_file(status) && size > kReadLimit) {
        result.status = MacroFileStatus::kWrongLength;
        result.length = static_cast<size_t>(size);
        return result;
    }
    result.status = MacroFileStatus::kUnreadable;
    return result;
}

}  // namespace

MacroStoreFileResult ReadMacroStoreFile(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path, kReadLimit);
    // The cause is looked up only after a failed read, so a readable file needs no second look at
    // the path.
    if (!bytes) {
        return UnreadFileResult<MacroStoreFileResult>(path);
    }
    return ParseMacroStoreFile(*bytes);
}

std::vector<uint8_t> EncodeMacroStoreFile(const MacroStoreImage& image) {
    std::vector<uint8_t> bytes(kMacroStoreFileSize);
    PutU16LE(bytes, 0, image.count);
    // Slots beyond count are written too, which keeps the file at its fixed size.
    for (int i = 0; i < kMacroStoreCapacity; ++i) {
        image.slots[i].WriteTo(std::span(bytes).subspan(2 + AssignmentSlot::kSize * i));
    }
    const size_t sumOffset = kMacroStoreFileSize - 2;
    PutU16LE(bytes, sumOffset,
             AdditiveSum16(std::span(bytes).first(sumOffset), kMacroStoreSumSeed));
    return bytes;
}

MacroFileResult ParseMacroFile(std::span<const uint8_t> bytes) {
    MacroFileResult result;
    result.length = bytes.size();
    if (bytes.size() != kMacroFileSize) {
        result.status = MacroFileStatus::kWrongLength;
        return result;
    }
    // The sum stands in bytes 300 and 301, right after the slot it covers. Its seed differs from
    // the store's, so the two are not interchangeable.
    if (AdditiveSum16(bytes.first(AssignmentSlot::kSize), kMacroFileSumSeed) !=
        GetU16LE(bytes, AssignmentSlot::kSize)) {
        result.status = MacroFileStatus::kBadSum;
        return result;
    }
    result.slot = AssignmentSlot::ReadFrom(bytes);
    result.status = MacroFileStatus::kValid;
    return result;
}

MacroFileResult ReadMacroFile(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path, kReadLimit);
    if (!bytes) {
        return UnreadFileResult<MacroFileResult>(path);
    }
    return ParseMacroFile(*bytes);
}

std::vector<uint8_t> EncodeMacroFile(const AssignmentSlot& slot) {
    std::vector<uint8_t> bytes(kMacroFileSize);
    slot.WriteTo(bytes);
    PutU16LE(bytes, AssignmentSlot::kSize,
             AdditiveSum16(std::span(bytes).first(AssignmentSlot::kSize), kMacroFileSumSeed));
    return bytes;
}

bool WriteMacroFile(const std::filesystem::path& path, const AssignmentSlot& slot) {
    return WriteFileAtomically(path, EncodeMacroFile(slot));
}

std::string DescribeMacroFileStatus(MacroFileStatus status, size_t length, size_t expected) {
    switch (status) {
        case MacroFileStatus::kValid:
            return "valid";
        case MacroFileStatus::kMissing:
            return "no such file";
        case MacroFileStatus::kUnreadable:
            return "cannot be read";
        case MacroFileStatus::kWrongLength:
            // Only this status uses length and expected; for the others the caller's values do not
            // matter.
            return "wrong length: " + std::to_string(length) + " bytes, expected " +
                   std::to_string(expected);
        case MacroFileStatus::kBadCount:
            // The number is spelled out here and must change together with kMacroStoreCapacity.
            return "macro count above 100";
        case MacroFileStatus::kBadSum:
            return "bad checksum";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new status has no text.
    return "unknown";
}

}  // namespace zk

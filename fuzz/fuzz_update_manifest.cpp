// Fuzzes what the update server sends: the manifest ("update.ini") and the release notes. A
// manifest that is taken must name plain files, a size within the download limit and a whole
// lower-case SHA-256, and its version must print and parse back to itself; the notes of any
// file and language must come out of the notes' own lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/release_notes.h"
#include "update/update_manifest.h"

namespace {

bool IsLowerHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const zk::ManifestResult result = zk::ParseUpdateManifest(text);
    if (result.manifest.has_value() == !result.error.empty()) {
        __builtin_trap();  // exactly one of a manifest and a reason
    }
    if (const auto& m = result.manifest) {
        if (!zk::IsPlainFileName(m->installer) ||
            (!m->notes.empty() && !zk::IsPlainFileName(m->notes))) {
            __builtin_trap();
        }
        if (m->size <= 0 || m->size > zk::kInstallerSizeLimit) {
            __builtin_trap();
        }
        if (m->sha256.size() != 64 || !IsLowerHex(m->sha256)) {
            __builtin_trap();
        }
        const auto again = zk::ParseProgramVersion(zk::ProgramVersionText(m->version));
        if (!again || *again != m->version) {
            __builtin_trap();
        }
    }
    if (const auto version = zk::ParseProgramVersion(text)) {
        const auto again = zk::ParseProgramVersion(zk::ProgramVersionText(*version));
        if (!again || *again != *version) {
            __builtin_trap();
        }
    }
    if (zk::IsPlainFileName(text) && (text.empty() || text.find('/') != std::string_view::npos ||
                                      text[0] == '.' || text[0] == '-')) {
        __builtin_trap();
    }

    const auto lines = zk::SplitNoteLines(text);
    // The file name and the language come from the input's first line, so the fuzzer can aim
    // at the sections it wrote.
    const std::string first = lines.empty() ? std::string() : lines.front();
    const size_t blank = first.find(' ');
    const std::string fileName = first.substr(0, blank);
    const std::string language = blank == std::string::npos ? "EN" : first.substr(blank + 1);
    const std::string notes = zk::ReleaseNotes(lines, fileName, language);
    if (notes.size() > size) {
        __builtin_trap();  // the notes are taken from the text, never made up
    }
    return 0;
}

// Build step: make_text_ids texts/en.txt out/qorlib/text_ids.h writes the named TextIds of the
// English text file. The header is left untouched when its content stays the same, so an edit of
// a text that keeps every name rebuilds nothing that includes it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "qorlib/language_text_file.h"
#include "qorlib/text_id_names.h"

namespace {

bool ReadWhole(const char* path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_text_ids ENGLISH_TEXT_FILE OUTPUT_HEADER\n";
        return 2;
    }
    std::string text;
    if (!ReadWhole(argv[1], text)) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const zk::LanguageTextFile file = zk::ParseLanguageTextFile(text);
    if (!file.errors.empty()) {
        for (const std::string& error : file.errors) {
            std::cerr << argv[1] << ": " << error << '\n';
        }
        return 1;
    }
    const std::string header = zk::TextIdHeader(file.rows);
    std::string old;
    if (ReadWhole(argv[2], old) && old == header) {
        return 0;
    }
    // Written beside and renamed, so that a build cut short leaves no half header behind.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << header;
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}

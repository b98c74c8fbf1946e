// Fuzzes the INI reader: parse, look up, write back, parse again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qorlib/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zk::IniFile ini = zk::IniFile::Parse(text);
    (void)ini.SectionValues("BUTTONPOS");
    (void)ini.Read("SCREEN", "Normal");
    ini.Write("Setting", "Language", "3");
    zk::IniFile again = zk::IniFile::Parse(ini.Text());
    // A missing key reads as an empty string here, so a lost entry traps just like a changed
    // value, even when the input already held this section or key.
    if (again.Read("Setting", "Language").value_or("") != "3") {
        __builtin_trap();
    }
    return 0;
}

// Fuzzes the mouse's input reports as the driver takes them: status reports, read answers and
// button-action requests, then the adoption of what the read answers put into the mirror.
// Input: byte 0 holds options (bit 0: make the mirror's sums right before the adoption, so the
// record checks behind the sums are reached), then reports of 64 bytes each (report id and 63
// data bytes); a shorter tail is one more report of that length.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include <unistd.h>

#include "device/mouse_driver.h"
#include "device/profile_model.h"

namespace {

class CountingHost : public zk::DeviceHost {
  public:
    void PostButtonAction(const zk::ButtonActionRequest&) override { ++actions; }
    int actions = 0;
};

// Adoption saves the active profile: into a private folder on a memory file system when there is
// one.
std::filesystem::path ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("zk-fuzz-mouse-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = ScratchFolder();
    static CountingHost host;
    static zk::Qx740rDriver driver(nullptr, zk::EventWait(), folder, nullptr, &host);
    if (size == 0) {
        return 0;
    }
    zk::ProfileModel& model = driver.Model();
    model.activeProfile = model.shownProfile = model.homeProfile = 0;
    model.MakeFactoryProfile(-1);
    model.SetMirrorFromProfile(0);

    const bool sealMirror = (data[0] & 1) != 0;
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const size_t length = std::min<size_t>(rest.size(), 64);
        const std::span<const uint8_t> report = rest.first(length);
        (void)driver.HandleInput(report[0], report.subspan(1));
        rest = rest.subspan(length);
    }
    if (sealMirror) {
        model.mirror.settings.Seal();
        for (int j = 0; j < 8; ++j) {
            zk::SealBlock(model.mirror.Block(j));
        }
    }
    const bool clean = model.AdoptMirror(folder);
    if (sealMirror && !model.mirror.SumsAreValid()) {
        __builtin_trap();  // sealed just now: the sums cannot be wrong
    }
    (void)clean;
    return 0;
}

// Fuzzes the loader device's replies as a whole flash takes them: erase, program and read-back
// run against a link whose replies come from the input (36 bytes each; a byte of 0xFF in front
// of a reply makes it missing, as a reply that did not come in time). The flash must end in one
// of its results, whatever the replies say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "update/kind2_protocol.h"

namespace {

class ScriptedLink : public zk::Kind2Link {
  public:
    explicit ScriptedLink(std::span<const uint8_t> script) : script_(script) {}
    std::optional<zk::Kind2Reply> Request(const zk::Kind2Report&) override {
        if (script_.empty()) {
            return std::nullopt;
        }
        const bool missing = script_[0] == 0xFF;
        script_ = script_.subspan(1);
        if (missing) {
            return std::nullopt;
        }
        zk::Kind2Reply reply{};
        const size_t n = std::min(script_.size(), reply.size());
        std::copy_n(script_.begin(), n, reply.begin());
        script_ = script_.subspan(n);
        return reply;
    }

    bool Present() const override { return true; }

  private:
    std::span<const uint8_t> script_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zk::FirmwareImage image = [] {
        zk::FirmwareImage i;
        i.Fill(0xFF);
        for (uint32_t a = zk::loader::kKind2FlashStart; a <= zk::loader::kKind2FlashEnd; ++a) {
            i.bytes[a] = static_cast<uint8_t>(a * 7);
        }
        i.ComputeSum();
        return i;
    }();
    ScriptedLink link(std::span<const uint8_t>(data, size));
    zk::UpdateProgress progress;
    const zk::Kind2FlashResult result = zk::FlashKind2(link, image, progress);
    (void)result;  // any of its results; the sanitizers watch the way there
    return 0;
}

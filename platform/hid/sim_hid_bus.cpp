/*
 * Carries calls between host-side backends and simulated endpoints as plain function calls, so the
 * other side has handled a write, a notice or an input report by the time the call returns. The
 * bus holds bare pointers to both and owns neither; a backend joins the bus's list in its
 * constructor and leaves it in its destructor. Each backend keeps its own set of opened paths,
 * which decides what it may send, what input it receives and whether other backends find a device
 * held.
 */
#include "platform/hid/sim_hid_bus.h"

#include <algorithm>
#include <set>
#include <utility>

namespace zk {

class SimHidBus::Backend final : public HidBackend {
  public:
    // Numbers only go up and are not reused: if the first of two backends is destroyed, the next
    // one created gets 3.
    explicit Backend(SimHidBus& bus) : bus_(&bus), sender_(bus.nextSender_++) {
        bus_->backends_.push_back(this);
    }
    ~Backend() override {
        if (bus_ != nullptr) {
            std::erase(bus_->backends_, this);
        }
    }

    void Start(ChangeHandler onChange, InputHandler onInput) override {
        onChange_ = std::move(onChange);
        onInput_ = std::move(onInput);
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> out;
        if (bus_ == nullptr) {
            return out;
        }
        for (SimHidEndpoint* e : bus_->endpoints_) {
            if (e->IsPlugged()) {
                out.push_back(e->Info());
            }
        }
        return out;
    }

    HidOpenResult Open(const std::string& path) override {
        if (Plugged(path) == nullptr) {
            return HidOpenResult::kFailed;
        }
        if (bus_->access_ == SimAccess::kNone) {
            return HidOpenResult::kNoAccess;
        }
        // Opening a path twice from the same backend succeeds. A path stays in open_ while its
        // device is unplugged, so after a replug it still counts as held until Close.
        for (const Backend* other : bus_->backends_) {
            if (bus_->exclusiveOpen_ && other != this && other->open_.count(path) != 0) {
                return HidOpenResult::kHeld;
            }
        }
        open_.insert(path);
        return HidOpenResult::kOpened;
    }
    void Close(const std::string& path) override { open_.erase(path); }

    int Write(const std::string& path, std::span<const std::uint8_t> report) override {
        SimHidEndpoint* e = OpenEndpoint(path);
        if (e == nullptr) {
            return -1;
        }
        // The endpoint may answer from inside this call, and a handler of that answer may write
        // again. With backend 1 writing and backend 2 writing from its handler, the sender goes 0,
        // 1, 2, then back to 1 and 0.
        const int outer = std::exchange(bus_->currentSender_, sender_);
        const int result = e->OnOutputReport(report);
        // Code run by the endpoint may have destroyed the bus, in which case Orphan has cleared
        // bus_.
        if (bus_ != nullptr) {
            bus_->currentSender_ = outer;
        }
        return result;
    }
    bool SetFeature(const std::string& path, std::span<const std::uint8_t> report) override {
        SimHidEndpoint* e = OpenEndpoint(path);
        return e != nullptr && e->OnSetFeature(report);
    }
    int GetFeature(const std::string& path, std::span<std::uint8_t> report) override {
        SimHidEndpoint* e = OpenEndpoint(path);
        return e != nullptr ? e->OnGetFeature(report) : -1;
    }
    HidStringResult IndexedString(const std::string& path, int index) override {
        SimHidEndpoint* e = OpenEndpoint(path);
        if (e == nullptr) {
            return {};
        }
        // With kHidOnly the device opens and takes reports, and only this request is refused.
        if (bus_->access_ != SimAccess::kFull) {
            return {HidStringResult::Status::kNoAccess, {}};
        }
        std::optional<std::string> text = e->OnIndexedString(index);
        if (!text) {
            return {};
        }
        return {HidStringResult::Status::kOk, std::move(*text)};
    }
    std::string Name() const override { return "simulated"; }
    bool IsSimulated() const override { return true; }

    void DeliverChange() {
        if (onChange_) {
            onChange_();
        }
    }
    void DeliverInput(const std::string& path, std::span<const std::uint8_t> report) {
        if (onInput_ && open_.count(path) != 0) {
            onInput_(path, report);
        }
    }
    void Orphan() { bus_ = nullptr; }

  private:
    SimHidEndpoint* Plugged(const std::string& path) const {
        SimHidEndpoint* e = bus_ != nullptr ? bus_->Find(path) : nullptr;
        return e != nullptr && e->IsPlugged() ? e : nullptr;
    }
    SimHidEndpoint* OpenEndpoint(const std::string& path) const {
        return open_.count(path) != 0 ? Plugged(path) : nullptr;
    }

    SimHidBus* bus_;
    int sender_;
    ChangeHandler onChange_;
    InputHandler onInput_;
    std::set<std::string> open_;
};

SimHidBus::SimHidBus() = default;

SimHidBus::~SimHidBus() {
    // Backends belong to their creators and may live on; with bus_ cleared they list no devices
    // and can open none.
    for (Backend* b : backends_) {
        b->Orphan();
    }
}

void SimHidBus::Attach(SimHidEndpoint* endpoint) {
    if (std::find(endpoints_.begin(), endpoints_.end(), endpoint) == endpoints_.end()) {
        endpoints_.push_back(endpoint);
    }
}

void SimHidBus::Detach(SimHidEndpoint* endpoint) {
    // Calls go through this bare pointer, so an endpoint has to be detached before it is
    // destroyed.
    std::erase(endpoints_, endpoint);
}

void SimHidBus::NotifyChange() {
    // A handler may create or destroy backends: walk a copy.
    const std::vector<Backend*> targets = backends_;
    for (Backend* b : targets) {
        // An earlier handler may have destroyed a backend in the copy, so each pointer is looked
        // up before use. One created meanwhile gets no notice from this round.
        if (std::find(backends_.begin(), backends_.end(), b) != backends_.end()) {
            b->DeliverChange();
        }
    }
}

void SimHidBus::SendInput(const SimHidEndpoint& endpoint, std::span<const std::uint8_t> report) {
    const std::string path = endpoint.Info().path;
    const std::vector<Backend*> targets = backends_;
    for (Backend* b : targets) {
        if (std::find(backends_.begin(), backends_.end(), b) != backends_.end()) {
            b->DeliverInput(path, report);
        }
    }
}

std::unique_ptr<HidBackend> SimHidBus::CreateBackend() {
    return std::make_unique<Backend>(*this);
}

SimHidEndpoint* SimHidBus::Find(const std::string& path) const {
    for (SimHidEndpoint* e : endpoints_) {
        // Unplugged endpoints are found too; Plugged filters them out for the backends.
        if (e->Info().path == path) {
            return e;
        }
    }
    return nullptr;
}

}  // namespace zk

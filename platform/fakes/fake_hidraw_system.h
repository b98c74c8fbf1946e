// A stand-in for the system under the hidraw backend, for tests and benchmarks: each opened node
// is one end of a SOCK_SEQPACKET socket pair, which keeps report boundaries as a hidraw node
// does (one report per read and write); the other end is the device's (`deviceEnd`). The ioctls
// are answered from the device's description, and hot-plug events are announced through a pipe.
#pragma once

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/hidraw_backend.h"

namespace zk {

class FakeHidrawSystem : public HidrawSystem {
  public:
    struct Device {
        HidDeviceInfo info;
        std::uint16_t rawProduct = 0;  // what HIDIOCGRAWINFO says (the node's device now)
        int deviceEnd = -1;            // the device's side of the pair once opened
        std::vector<std::vector<std::uint8_t>> featuresSet;
        std::vector<std::uint8_t> featureAnswer;
    };

    FakeHidrawSystem() {
        if (::pipe2(monitor_, O_NONBLOCK | O_CLOEXEC) != 0) {
            monitor_[0] = monitor_[1] = -1;
        }
    }
    ~FakeHidrawSystem() override {
        ::close(monitor_[0]);
        ::close(monitor_[1]);
        for (auto& [path, d] : devices) {
            if (d.deviceEnd >= 0) {
                ::close(d.deviceEnd);
            }
        }
    }

    void Add(const std::string& path, std::uint16_t product, std::vector<std::uint8_t> descriptor) {
        Device& d = devices[path];
        d.info = {path, {0x3C5A, product, 0x0100}, "stand-in", std::move(descriptor)};
        d.rawProduct = product;
    }
    void Announce(HidrawEvent event) {
        pending_.push_back(std::move(event));
        const char byte = 1;
        (void)!::write(monitor_[1], &byte, 1);
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> out;
        for (const auto& [path, d] : devices) {
            out.push_back(d.info);
        }
        return out;
    }
    int MonitorFd() override { return monitor_[0]; }
    std::vector<HidrawEvent> ReceiveEvents() override {
        char drain[64];
        while (::read(monitor_[0], drain, sizeof drain) > 0) {
        }
        return std::exchange(pending_, {});
    }
    int OpenNode(const std::string& path) override {
        if (openErrno != 0) {
            errno = openErrno;
            return -1;
        }
        auto it = devices.find(path);
        int pair[2];
        if (it == devices.end() ||
            ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
            errno = ENOENT;
            return -1;
        }
        it->second.deviceEnd = pair[1];
        fdPath_[pair[0]] = path;
        return pair[0];
    }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        Device& d = devices.at(fdPath_.at(fd));
        if (request == HIDIOCGRAWINFO) {
            auto* info = static_cast<hidraw_devinfo*>(argument);
            info->bustype = 3;
            info->vendor = static_cast<__s16>(d.info.attributes.vendorId);
            info->product = static_cast<__s16>(d.rawProduct);
            return 0;
        }
        if (request == HIDIOCGRDESCSIZE) {
            *static_cast<int*>(argument) = static_cast<int>(d.info.reportDescriptor.size());
            return 0;
        }
        if (request == HIDIOCGRDESC) {
            auto* rd = static_cast<hidraw_report_descriptor*>(argument);
            std::copy(d.info.reportDescriptor.begin(), d.info.reportDescriptor.end(), rd->value);
            return 0;
        }
        const auto* bytes = static_cast<std::uint8_t*>(argument);
        const size_t size = _IOC_SIZE(request);
        if (request == HIDIOCSFEATURE(size)) {
            d.featuresSet.emplace_back(bytes, bytes + size);
            return static_cast<int>(size);
        }
        if (request == HIDIOCGFEATURE(size)) {
            const size_t n = std::min(size, d.featureAnswer.size());
            std::copy_n(d.featureAnswer.begin(), n, static_cast<std::uint8_t*>(argument));
            return static_cast<int>(n);
        }
        errno = EINVAL;
        return -1;
    }
    // String requests are answered by `onString`, on the backend's worker thread.
    HidStringResult IndexedString(const std::string&, int index) override {
        return onString ? onString(index) : HidStringResult{};
    }

    std::map<std::string, Device> devices;
    std::function<HidStringResult(int index)> onString;  // set before the first request
    int openErrno = 0;                                   // when set, every OpenNode fails with it

  private:
    int monitor_[2] = {-1, -1};
    std::vector<HidrawEvent> pending_;
    std::map<int, std::string> fdPath_;
};

}  // namespace zk

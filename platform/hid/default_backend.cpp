/*
 * Chooses where HID devices come from when the program starts: a non-empty socket variable wins,
 * and an unset or empty one falls through to the platform's hardware backend.
 */
#include <QLoggingCategory>

#include "platform/hid/hid_controller.h"
#include "platform/hid/socket_hid_backend.h"
#if defined(__linux__)
#include "platform/linux/hidraw_backend.h"
#else
#include "platform/hid/hidapi_backend.h"
#endif

namespace zk {

std::unique_ptr<HidBackend> CreateDefaultHidBackend() {
    const QString simSocket = qEnvironmentVariable("ZARKEMO_SIM_SOCKET");
    if (!simSocket.isEmpty()) {
        return CreateSocketHidBackend(simSocket);
    }
#if defined(__linux__)
    return CreateHidrawBackend();
#else
    return CreateHidapiBackend();
#endif
}

}  // namespace zk

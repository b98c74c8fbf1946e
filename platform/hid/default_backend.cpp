#include <QLoggingCategory>

#include "platform/hid/hid_controller.h"
#include "platform/hid/socket_hid_backend.h"
#include "platform/linux/hidraw_backend.h"

namespace zk {

std::unique_ptr<HidBackend> CreateDefaultHidBackend() {
    const QString simSocket = qEnvironmentVariable("ZARKEMO_SIM_SOCKET");
    if (!simSocket.isEmpty()) {
        return CreateSocketHidBackend(simSocket);
    }
    return CreateHidrawBackend();
}

}  // namespace zk

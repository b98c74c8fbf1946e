/*
 * Forwards two signals of a HidController to one DeviceDriver: a device change runs CheckDevice,
 * whose result goes to the optional callback, and input data goes to DispatchInput. The returned
 * pair of connections is what Disconnect later cuts.
 */
#include "device/device_wiring.h"

#include <QObject>

namespace zk {

void DeviceWiring::Disconnect() {
    QObject::disconnect(change);
    QObject::disconnect(data);
}

DeviceWiring ConnectDevice(HidController& hid, DeviceDriver& device,
                           std::function<void(int)> onCheck) {
    DeviceWiring w;
    // The lambda keeps a reference to the device, so call Disconnect before the device is
    // destroyed.
    w.change = QObject::connect(&hid, &HidController::DeviceChange, &hid,
                                [&device, onCheck = std::move(onCheck)] {
                                    const int r = device.CheckDevice();
                                    if (onCheck) {
                                        onCheck(r);
                                    }
                                });
    w.data = QObject::connect(&hid, &HidController::DeviceData, &hid,
                              [&device](HidDevice* d, quint8 reportId, const QByteArray& bytes) {
                                  // The span points into the QByteArray and holds only during this
                                  // call.
                                  device.DispatchInput(
                                      d, reportId,
                                      {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())});
                              });
    return w;
}

}  // namespace zk

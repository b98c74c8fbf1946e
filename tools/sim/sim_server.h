// The simulator on a local socket: each connection gets its own view of the simulated bus and
// speaks the line protocol of platform/hid/socket_hid_backend.h, including "ctl" requests.
// The traffic log of every exchange is written to the debug log category zk.sim.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "tools/sim/sim_control.h"

namespace zk::sim {

class SimServer : public QObject {
    Q_OBJECT
  public:
    explicit SimServer(SimWorld& world, QObject* parent = nullptr);
    // Refuses a path that exists and is not a socket (nothing else is ever removed).
    bool Listen(const QString& path, QString* error);

  private:
    void OnConnection();

    SimWorld* world_;
    QLocalServer server_;
};

}  // namespace zk::sim

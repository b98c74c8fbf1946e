// The session-bus service of the running program: the name com.zarkemo.Zarkemo4100 and one
// object per mouse, /com/zarkemo/Zarkemo4100/Mouse<N> (N the device table index), with the
// interface of com.zarkemo.Zarkemo4100.Mouse.xml: properties read from the driver, methods that
// select, apply, set and read, and signals for plugging, status reports, writes and automatic
// switches.
//
// The service is the one owner of the mouse while the program runs: zarkemo-ctl sends its device
// commands here instead of opening the mouse, so exchanges never interleave and the window
// follows at once. Requests that talk to the mouse are queued and carried out one at a time, never
// inside a wait of another exchange and never while the window writes (its busy mode); each is
// answered when the mouse has answered (a delayed reply).
//
// Only callers of the session's own user are served: the bus daemon tells the uid of every
// caller's connection, whatever the bus's own policy lets through.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zk {

class Qx740rDriver;

inline constexpr const char* kMouseServiceName = "com.zarkemo.Zarkemo4100";
inline constexpr const char* kMouseInterface = "com.zarkemo.Zarkemo4100.Mouse";
inline constexpr const char* kMouseErrorPrefix = "com.zarkemo.Zarkemo4100.Error.";

// "/com/zarkemo/Zarkemo4100/Mouse<index>".
QString MouseObjectPath(int index);
// The introspection data of the interface (the XML file kept with the sources).
QString MouseInterfaceXml();

// What the service asks of the program that hosts it.
class MouseServiceHost {
  public:
    virtual ~MouseServiceHost() = default;
    // A device write of the window runs (busy mode): requests wait for its end.
    virtual bool DeviceWorkRunning() const = 0;
    virtual bool FirmwareUpdateRunning() const = 0;
    // The service changed the shown profile or a profile's content of device `index`: the window
    // brings its menus and header up to date (the device page refreshes itself).
    virtual void ProfilesChanged(int index) = 0;
    // The service wrote to device `index` (what the window does after its own writes).
    virtual void WriteFinished(int index) = 0;
    // The service talks to the mouse (true) or is done (false): the window holds its busy mode
    // meanwhile, as around its own writes.
    virtual void SetWriting(bool on) = 0;
};

class MouseObject;

class MouseService {
  public:
    MouseService(QDBusConnection connection, MouseServiceHost& host);
    ~MouseService();
    MouseService(const MouseService&) = delete;
    MouseService& operator=(const MouseService&) = delete;

    // Registers the object of the device at table index `index`.
    bool AddMouse(int index, Qx740rDriver& driver, QString* error);
    // Takes the service's name on the bus.
    bool Start(QString* error);
    // Automatic switching selected `profile` (0..4) on device `index`.
    void NotifyAutomaticSwitch(int index, int profile);
    // Callers of this uid are served (the process's own by default).
    void SetAllowedUid(uint uid) { allowedUid_ = uid; }
    // Requests queued or running.
    int PendingRequests() const { return static_cast<int>(queue_.size()) + (running_ ? 1 : 0); }

  private:
    friend class MouseObject;
    struct Request {
        QDBusMessage call;
        std::function<void()> run;
    };

    bool CallerAllowed(const QDBusMessage& call);
    void Queue(const QDBusMessage& call, std::function<void()> run);
    void RunQueued();
    void Reply(const QDBusMessage& reply) { connection_.send(reply); }

    QDBusConnection connection_;
    MouseServiceHost* host_;
    uint allowedUid_;
    std::map<QString, uint> callerUids_;
    std::vector<std::unique_ptr<MouseObject>> objects_;
    std::deque<Request> queue_;
    bool running_ = false;
    bool retryPlanned_ = false;
    QObject context_;
};

}  // namespace zk

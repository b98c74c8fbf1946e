// A HID backend that talks to the simulator program (zarkemo-sim) over a local socket, so the
// whole program and the CLI can run against the simulated mouse.
//
// Wire format: one JSON object per line, UTF-8, in both directions. Requests carry an "id" and
// get one reply with the same id; the simulator also sends unsolicited events.
//   {"id":1,"op":"enumerate"}                      -> {"id":1,"devices":[{"path","vendorId",
//                                                      "productId","version","product",
//                                                      "descriptor"(hex)}]}
//   {"id":2,"op":"open","path":P}                  -> {"id":2,"ok":true}
//   {"op":"close","path":P}                        (no reply)
//   {"id":3,"op":"write","path":P,"data":HEX}      -> {"id":3,"result":N}
//   {"id":4,"op":"set_feature","path":P,"data":HEX} -> {"id":4,"ok":B}
//   {"id":5,"op":"get_feature","path":P,"data":HEX} -> {"id":5,"result":N,"data":HEX}
//   {"id":6,"op":"string","path":P,"index":I}      -> {"id":6,"text":S} (text absent: none)
//   {"id":7,"op":"ctl","args":[...]}               -> {"id":7,"ok":B,"text":S}
//   events: {"event":"change"}, {"event":"input","path":P,"data":HEX}
// A reply that does not come within 2000 ms counts as a failed call (the simulator's fault).
// When the simulator goes away its devices are gone; when it starts again on the same socket (or
// first starts after the program), the backend connects to it and its devices arrive, as a
// replugged mouse does.
#pragma once

#include <QString>
#include <memory>

#include "platform/hid/hid_backend.h"

namespace zk {

std::unique_ptr<HidBackend> CreateSocketHidBackend(const QString& socketPath);

}  // namespace zk

// The device commands carried out by the running program (its session-bus service) instead of by
// zarkemo-ctl opening the mouse. Each prints what the direct command prints and returns its exit
// code.
#pragma once

#include <string>

#include "cli/command_table.h"
#include "cli/service_client.h"
#include "device/lighting_settings.h"

namespace zk::cli {

int StatusViaService(ServiceClient& service, CliContext& ctx);
int ReadViaService(ServiceClient& service, bool json, CliContext& ctx);
// `index` 0..4; `file` empty for none.
int ApplyViaService(ServiceClient& service, int index, const std::string& file, bool full,
                    CliContext& ctx);
int SelectViaService(ServiceClient& service, int index, CliContext& ctx);
// A change that CheckLightingChange accepted.
int SetViaService(ServiceClient& service, const LightingChange& change, CliContext& ctx);
// Until Ctrl+C or `limit` events (-1: no limit).
int WatchViaService(ServiceClient& service, int limit, CliContext& ctx);

}  // namespace zk::cli

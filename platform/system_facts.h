// Facts about the system and the account the program runs under, with their meaning on Linux.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zk {

// True when the effective user is root or belongs to one of the groups that administer the
// machine (sudo, wheel, admin). Linux has no "power users" group, so `strict` changes nothing.
bool IsAdminUser(bool strict);

// 1 when the program runs as a system account (root, an account below UID_MIN of
// /etc/login.defs, or nobody) or as a system service (its control group lies under systemd's
// system.slice, so no user login started it); 0 otherwise; -1 when the control group cannot be
// read and the account is an ordinary one. Worked out once and cached.
int IsSystemOrService();

// The Windows version checks hold on every system we build for.
inline constexpr bool IsVistaOrLater() {
    return true;
}
inline constexpr bool IsSkinCapableSystem() {
    return true;
}

// X11 has no per-message filter between processes of different privilege (instance messages
// travel over a local socket here): there is nothing to change, so the answer is always false.
bool AllowMessageThrough(unsigned message, bool remove);

// The rules behind the answers above, with their inputs spelled out.
bool IsAdminAccount(unsigned effectiveUid, const std::vector<std::string>& groupNames);
int ClassifySystemOrService(unsigned effectiveUid, unsigned uidMin,
                            const std::optional<std::string>& cgroupText);
// UID_MIN from the text of /etc/login.defs; 1000 when it is not given.
unsigned UidMinOfLoginDefs(const std::string& text);

}  // namespace zk

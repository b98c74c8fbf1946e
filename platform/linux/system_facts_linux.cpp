/*
 * Tells whether this process has administrator rights and whether it runs as a system account or
 * service. IsAdminUser and IsSystemOrService gather the live values; the functions they call
 * decide from their arguments alone, so they can be tried with made-up ones.
 */
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/system_facts.h"

namespace zk {
namespace {

constexpr unsigned kNobodyUid = 65534;
constexpr unsigned kDefaultUidMin = 1000;

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> GroupNamesOfProcess() {
    // The first call only asks for the number of groups; a failure counts as zero.
    std::vector<gid_t> ids(static_cast<size_t>(std::max(0, getgroups(0, nullptr))));
    const int count = getgroups(static_cast<int>(ids.size()), ids.data());
    ids.resize(static_cast<size_t>(std::max(0, count)));
    // getgroups may leave out the effective group. A duplicate does no harm, as the names are only
    // searched.
    ids.push_back(getegid());
    std::vector<std::string> names;
    for (gid_t id : ids) {
        // getgrgid may reuse its result on the next call, so the name is copied at once. Ids
        // without a group entry are skipped.
        if (const group* g = getgrgid(id); g != nullptr && g->gr_name != nullptr) {
            names.emplace_back(g->gr_name);
        }
    }
    return names;
}

}  // namespace

bool IsAdminAccount(unsigned effectiveUid, const std::vector<std::string>& groupNames) {
    if (effectiveUid == 0) {
        return true;
    }
    return std::any_of(groupNames.begin(), groupNames.end(), [](const std::string& name) {
        return name == "sudo" || name == "wheel" || name == "admin";
    });
}

bool IsAdminUser(bool /*strict*/) {
    return IsAdminAccount(geteuid(), GroupNamesOfProcess());
}

unsigned UidMinOfLoginDefs(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        unsigned long value = 0;
        // The key must be the whole first word, so "#UID_MIN 500" is passed over while "UID_MIN
        // 500" gives 500. A zero or unreadable number lets the search go on.
        if (words >> key && key == "UID_MIN" && words >> value && value > 0) {
            return static_cast<unsigned>(value);
        }
    }
    return kDefaultUidMin;
}

// Gives 1 for yes, 0 for no and -1 for unknown. With uidMin 1000, uid 999 gives 1 whatever the
// cgroup, while uid 1000 without cgroup text gives -1.
int ClassifySystemOrService(unsigned effectiveUid, unsigned uidMin,
                            const std::optional<std::string>& cgroupText) {
    if (effectiveUid == 0 || effectiveUid < uidMin || effectiveUid == kNobodyUid) {
        return 1;
    }
    if (!cgroupText) {
        return -1;
    }
    // "0::/system.slice/name.service" (cgroup v2) or "1:name=systemd:/system.slice/..." (v1).
    return cgroupText->find(":/system.slice/") != std::string::npos ? 1 : 0;
}

int IsSystemOrService() {
    // Worked out on the first call and kept, so the files are read once per run.
    static const int answer = ClassifySystemOrService(
        geteuid(), UidMinOfLoginDefs(ReadFile("/etc/login.defs").value_or("")),
        ReadFile("/proc/self/cgroup"));
    return answer;
}

bool AllowMessageThrough(unsigned /*message*/, bool /*remove*/) {
    return false;
}

}  // namespace zk

// The process's memory limits: its address-space limit, its control group's and the system's.
#include "base/memory.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::max();

// The first number of a file, or -1 when it cannot be read or says "max".
double numberIn(const std::string& path) {
    std::ifstream in(path);
    double v = -1.0;
    if (!(in >> v)) return -1.0;
    return v;
}

// A value of a "Name:   1234 kB" line of /proc/meminfo or /proc/self/status in bytes, or -1.
double kilobytesOf(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size(), name) != 0) continue;
        std::istringstream fields(line.substr(name.size()));
        double kb = -1.0;
        return fields >> kb ? kb * 1024.0 : -1.0;
    }
    return -1.0;
}

// What the address-space limit leaves beyond what is mapped already.
double addressSpaceLeft() {
    struct rlimit r;
    if (getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return kUnlimited;
    const double mapped = kilobytesOf("/proc/self/status", "VmSize:");
    if (mapped < 0.0) return static_cast<double>(r.rlim_cur);
    return std::max(0.0, static_cast<double>(r.rlim_cur) - mapped);
}

// A "name value" line of a control group's memory.stat, or -1.
double statValue(const std::string& path, const char* name) {
    std::ifstream in(path);
    std::string key;
    double value = 0.0;
    while (in >> key >> value)
        if (key == name) return value;
    return -1.0;
}

// What a control group and every group above it leave, for one hierarchy: mount is where it
// is mounted, group the process's path in it, limitFile and usageFile the names of its files,
// inactiveFile the name of the file cache not used lately in its memory.stat.
// Levels whose files cannot be read (a path of another namespace) are passed over.
double groupLeft(const std::string& mount, std::string group, const char* limitFile,
                 const char* usageFile, const char* inactiveFile) {
    double left = kUnlimited;
    for (;;) {
        const std::string folder = mount + (group == "/" ? "" : group);
        const double limit = numberIn(folder + "/" + limitFile);
        // A limit of 2^63 and more, as version 1 writes "no limit", is none.
        if (limit >= 0.0 && limit < 9.0e18) {
            // The group's use counts the file cache it holds; the part of it not used lately
            // is given back before the limit is enforced, so it is not counted as taken.
            const double used = std::max(numberIn(folder + "/" + usageFile), 0.0) -
                                std::max(statValue(folder + "/memory.stat", inactiveFile), 0.0);
            left = std::min(left, std::max(0.0, limit - std::max(used, 0.0)));
        }
        if (group.empty() || group == "/") break;
        const std::size_t slash = group.rfind('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
    return left;
}

// What the process's control groups leave: the version 2 group ("0::/path") and the version 1
// memory group ("N:memory:/path") of /proc/self/cgroup.
double controlGroupLeft() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    double left = kUnlimited;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (controllers.empty())
            left = std::min(left, groupLeft("/sys/fs/cgroup", group, "memory.max",
                                            "memory.current", "inactive_file"));
        else if (controllers == "memory")
            left = std::min(left, groupLeft("/sys/fs/cgroup/memory", group,
                                            "memory.limit_in_bytes", "memory.usage_in_bytes",
                                            "total_inactive_file"));
    }
    return left;
}

double systemAvailable() {
    const double available = kilobytesOf("/proc/meminfo", "MemAvailable:");
    return available >= 0.0 ? available : kUnlimited;
}

}  // namespace

double memAvailable() {
    return std::min({addressSpaceLeft(), controlGroupLeft(), systemAvailable()});
}

int memFits(double bytes) { return bytes <= memAvailable() ? 1 : 0; }

void memNeed(double bytes) {
    if (!memFits(bytes)) throw std::bad_alloc();
}

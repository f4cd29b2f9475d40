/*
 * Takes the smallest of several limits on CPU time: the affinity count first, then, for a cgroup
 * v2 line or a v1 line naming the cpu controller, the tightest quota from that group up to the
 * root. The overload without arguments gathers the inputs from the system and hands them to the
 * other. Quotas are handled as fractions of CPUs, with infinity for no limit, so a missing file
 * does not lower the result; rounding happens once at the end.
 */
#include "platform/services/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

namespace plat {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// CPUs' worth of time a quota allows per period; infinity without a limit or a readable one.
double share(double quota, double period) {
    // The negated comparisons catch NaN too, along with the -1 that v1 uses for no limit.
    if (!(quota > 0) || !(period > 0)) return std::numeric_limits<double>::infinity();
    return quota / period;
}

// The smallest share set on the group `path` (below `root`) or on any group above it.
template <class ReadShare>
double tightest(const std::filesystem::path& root, std::string path, ReadShare read) {
    double best = std::numeric_limits<double>::infinity();
    for (;;) {
        // The leading slash goes because joining an absolute path would replace root. For /a/b the
        // folders read are root/a/b, root/a and root.
        best = std::min(best, read(root / path.substr(path.starts_with('/') ? 1 : 0)));
        if (path.empty() || path == "/") break;
        const auto slash = path.find_last_of('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return best;
}

double cgroupV2Share(const std::filesystem::path& dir) {
    // "max 100000" (no limit) or "200000 100000".
    std::istringstream in(firstLine(dir / "cpu.max"));
    std::string quota;
    double period = 0;
    if (!(in >> quota >> period) || quota == "max") return std::numeric_limits<double>::infinity();
    try {
        return share(std::stod(quota), period);
    } catch (...) {
        return std::numeric_limits<double>::infinity();
    }
}

double cgroupV1Share(const std::filesystem::path& dir) {
    try {
        // A missing file gives an empty line, on which std::stod throws.
        return share(std::stod(firstLine(dir / "cpu.cfs_quota_us")), std::stod(firstLine(dir / "cpu.cfs_period_us")));
    } catch (...) {
        return std::numeric_limits<double>::infinity();  // -1 is no limit; missing files too
    }
}

}  // namespace

unsigned usableCpus(unsigned affinityCpus, const std::string& procSelfCgroup, const std::filesystem::path& cgroupRoot) {
    // An affinity count of 0 means it is unknown; hardware_concurrency may itself return 0, hence
    // the floor of 1.
    double cpus = affinityCpus > 0 ? affinityCpus : std::max(1u, std::thread::hardware_concurrency());
    std::istringstream lines(procSelfCgroup);
    std::string line;
    while (std::getline(lines, line)) {
        // "ID:CONTROLLERS:PATH"; v2 is "0::PATH".
        const auto a = line.find(':');
        const auto b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (controllers.empty()) {
            cpus = std::min(cpus, tightest(cgroupRoot, path, cgroupV2Share));
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            if (name != "cpu") continue;
            // Mounted as "cpu" or together with cpuacct as "cpu,cpuacct".
            for (const std::string& mount : {controllers, std::string("cpu")}) {
                if (std::filesystem::exists(cgroupRoot / mount)) {
                    cpus = std::min(cpus, tightest(cgroupRoot / mount, path, cgroupV1Share));
                    break;
                }
            }
        }
    }
    // A quota of 150000 per 100000 is 1.5 and gives 2; the small subtraction keeps a rounding
    // error just above a whole number from adding a CPU.
    return static_cast<unsigned>(std::max(1.0, std::ceil(cpus - 1e-9)));
}

unsigned usableCpus() {
#ifdef __EMSCRIPTEN__
    return 1;  // the page's one thread
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    const unsigned affinity = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 0;
    std::ifstream in("/proc/self/cgroup");
    std::stringstream text;
    text << in.rdbuf();
    return usableCpus(affinity, text.str(), "/sys/fs/cgroup");
#endif
}

}  // namespace plat

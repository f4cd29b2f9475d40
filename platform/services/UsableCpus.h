#pragma once
#include <filesystem>
#include <string>

namespace plat {

// How many CPUs this process can keep busy at once: the CPUs of its affinity mask (taskset,
// a container's cpuset), fewer when a cgroup's CPU quota allows less time than that (cgroup
// v2 "cpu.max" or v1 "cpu.cfs_quota_us" / "cpu.cfs_period_us", of its own group or any group
// above it), rounded up; at least 1. What worker pools are sized from: the count of the
// machine's CPUs (std::thread::hardware_concurrency) ignores both limits. Any thread.
[[nodiscard]] unsigned usableCpus();

// The same from given inputs: the count of the affinity mask, the text of /proc/self/cgroup,
// and the folder the cgroup file systems are mounted under (normally /sys/fs/cgroup).
[[nodiscard]] unsigned usableCpus(unsigned affinityCpus, const std::string& procSelfCgroup,
                                  const std::filesystem::path& cgroupRoot);

}  // namespace plat

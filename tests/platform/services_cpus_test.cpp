// How many CPUs the worker pools are sized from: the affinity mask, lowered by a cgroup's CPU
// quota (v2 and v1, on the process's own group or one above it), never below one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/UsableCpus.h"
#include "services_support.h"

namespace {

using services_test::ScratchDir;
using services_test::writeFile;

// One file of a made-up cgroup tree. Several entries may share a dir, as the v1 cases do for quota
// and period, since creating an existing folder is no error.
struct Group {
    std::string dir;  // below the cgroup root
    std::string file;
    std::string text;
};

// One row: the mask's CPU count and the cgroup membership text are passed in, so the result
// doesn't depend on the machine running the test.
struct Case {
    const char* name;
    unsigned affinity;
    const char* procSelfCgroup;
    std::vector<Group> groups;
    unsigned expected;
};

// Quota divided by period gives the CPUs, rounded up: 150000 / 100000 is 1.5, so 2 are expected.
// With 300000 / 100000 on the parent and max on the child, the parent's 3 wins over the mask's 15.
TEST(UsableCpus, TheAffinityMaskLoweredByTheTightestQuota) {
    const std::vector<Case> cases = {
        {"no cgroup limit", 15, "0::/user.slice\n", {{"user.slice", "cpu.max", "max 100000\n"}}, 15},
        {"v2 quota of two CPUs", 15, "0::/ci/job\n", {{"ci/job", "cpu.max", "200000 100000\n"}}, 2},
        {"v2 quota rounded up", 15, "0::/ci\n", {{"ci", "cpu.max", "150000 100000\n"}}, 2},
        {"v2 quota on a parent group", 15, "0::/ci/job\n", {{"ci", "cpu.max", "300000 100000\n"}, {"ci/job", "cpu.max", "max 100000\n"}}, 3},
        {"the mask below the quota", 2, "0::/ci\n", {{"ci", "cpu.max", "800000 100000\n"}}, 2},
        {"a quota of a fraction of a CPU", 8, "0::/ci\n", {{"ci", "cpu.max", "20000 100000\n"}}, 1},
        {"v1 cpu,cpuacct", 15, "4:cpu,cpuacct:/docker/x\n1:memory:/docker/x\n",
         {{"cpu,cpuacct/docker/x", "cpu.cfs_quota_us", "200000\n"}, {"cpu,cpuacct/docker/x", "cpu.cfs_period_us", "100000\n"}}, 2},
        {"v1 without a quota", 15, "3:cpu:/\n", {{"cpu", "cpu.cfs_quota_us", "-1\n"}, {"cpu", "cpu.cfs_period_us", "100000\n"}}, 15},
        {"unreadable and odd files", 6, "garbage\n0::/ci\n", {{"ci", "cpu.max", "lots 0\n"}}, 6},
        {"an affinity of one", 1, "", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each row, because many rows write ci/cpu.max and a leftover file would
        // change the next result.
        ScratchDir root;
        for (const Group& g : c.groups) {
            std::filesystem::create_directories(root.path() / g.dir);
            writeFile(root.path() / g.dir / g.file, g.text);
        }
        EXPECT_EQ(plat::usableCpus(c.affinity, c.procSelfCgroup, root.path()), c.expected);
    }
}

TEST(UsableCpus, ThisProcessHasAtLeastOne) {
    const unsigned n = plat::usableCpus();
    EXPECT_GE(n, 1u);
    // hardware_concurrency() may return 0 when the count is unknown; the max keeps this bound from
    // contradicting the one above.
    EXPECT_LE(n, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

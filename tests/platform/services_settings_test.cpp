/*
 * Runs the settings store against real files in scratch folders, then the functions that choose
 * its folder and move an old file there. Several tests end a first store at the close of an inner
 * block and open a second on the same folder, so what the second reads must have come from disk.
 * Faults are judged by three things together: the values read back, the files left in the folder
 * and the number of warnings recorded. The folder tests change the process environment, so they
 * run in a fixture that puts it back. The last test drives saving by hand, through a queue that
 * stands for the frame loop.
 */
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "engine/util/MainThreadQueue.h"
#include "platform/services/DataDir.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/FileSettings.h"
#include "services_support.h"

using plat::FileSettings;
using services_test::readFile;
using services_test::ScratchDir;
using services_test::TraceRecorder;
using services_test::writeFile;

namespace {

// The members depend on their order: the recorder is built on the trace, and on the way out the
// log goes first, while the trace it writes to still exists. Declare one of these before the store
// that gets its log, so the log outlives the store's last save.
struct LoggedStore {
    eng::Trace trace;
    TraceRecorder rec{trace};
    eng::Log log;
    LoggedStore() { log.setTrace(&trace); }
};

// Lists direct entries only, of whatever kind, so folders and sockets count too. The iteration
// order is unspecified, hence callers compare the number of entries, a single entry, or each entry
// on its own. A missing folder throws.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

TEST(FileSettings, ValuesAndTypesSurviveARestart) {
    ScratchDir dir;
    {
        // The inner block is the first run of the program: its store is gone before the next one
        // opens the same folder.
        FileSettings s(dir.path(), nullptr);
        s.setBool("soundState", false);
        s.setInt("useCase", 3);
        s.setFloat("volume", 0.1f);
        s.setString("name", "Blaze");
        s.setInt("useCase", -7);  // the last write wins
    }
    FileSettings s(dir.path(), nullptr);
    EXPECT_FALSE(s.getBool("soundState", true));
    EXPECT_EQ(s.getInt("useCase", 2), -7);
    // Exact equality is meant: the decimal text in the file has to parse back to the very same
    // float.
    EXPECT_EQ(s.getFloat("volume", 0), 0.1f);
    EXPECT_EQ(s.getString("name", ""), "Blaze");
    // Missing keys and reads of another type give the default passed in.
    EXPECT_TRUE(s.getBool("never", true));
    // The key exists, but as a bool. Getting 42 rather than 0 shows that a stored false is not
    // converted to an int.
    EXPECT_EQ(s.getInt("soundState", 42), 42);
    EXPECT_EQ(s.getString("useCase", "dflt"), "dflt");
    EXPECT_TRUE(s.persistent());
    // A readable text file that keeps the types apart.
    const auto doc = nlohmann::json::parse(readFile(s.file()));
    EXPECT_EQ(doc["values"]["useCase"]["type"], "int");
    EXPECT_EQ(doc["values"]["volume"]["type"], "float");
    // Widened to double, 0.1f is 0.10000000149011612, and a plain dump would print that. The store
    // has to write the shortest text that still gives the float back.
    EXPECT_EQ(doc["values"]["volume"]["value"].dump(), "0.1");
}

TEST(FileSettings, OddKeysAndValuesRoundTrip) {
    // Keys are as awkward as values here, since both end up as JSON strings. The value with a NUL
    // is built with its length, 3; from the bare literal it would stop after the "a". The last
    // pair looks like JSON itself and must stay plain text.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"", "empty key"},
        {"quote\"d", "va\"lue\\with\\backslash"},
        {"new\nline", "two\nlines\r\n\ttab"},
        {"unicode-\xC3\xA9\xF0\x9F\x90\xB4", "\xE9\xA6\xAC horse \xF0\x9F\x90\xB4"},
        {"nul", std::string("a\0b", 3)},
        {"empty value", ""},
        {"{\"values\":1}", "}{]["},
    };
    // Infinity has no JSON number, and the JSON library would write it as null, so these values
    // need a form of their own in the file. The largest and the smallest float catch lost range or
    // digits.
    const std::vector<float> floats = {0.0f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(), -1e-30f,
                                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    const std::vector<std::int32_t> ints = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    ScratchDir dir;
    {
        FileSettings s(dir.path(), nullptr);
        for (const auto& [k, v] : strings) s.setString(k, v);
        for (std::size_t i = 0; i < floats.size(); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) s.setInt("i" + std::to_string(i), ints[i]);
        // NaN is kept out of the list because it is unequal to itself: the EXPECT_EQ of the loop
        // below would fail even on a perfect round trip.
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    FileSettings s(dir.path(), nullptr);
    for (const auto& [k, v] : strings) EXPECT_EQ(s.getString(k, "<missing>"), v) << "key " << k;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float got = s.getFloat("f" + std::to_string(i), 99.0f);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f holds, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i), 99), ints[i]);
    EXPECT_TRUE(std::isnan(s.getFloat("nan", 0.0f)));
}

// A child process writes without pause and is killed at random moments: every time the file
// that is left must load, with a self-consistent value. HORSECARE_SETTINGS_KILLS sets the number
// of kills (tools/reliability.sh runs 1000).
TEST(FileSettings, KilledWriterAlwaysLeavesAReadableStore) {
    const char* kills = std::getenv("HORSECARE_SETTINGS_KILLS");
    // Unset means 30 rounds. Text that is not a number gives 0 from atoi, which is raised to 1 so
    // that the test still does something.
    const int rounds = kills ? std::max(1, std::atoi(kills)) : 30;
    ScratchDir dir;
    // Makes a text that can be recomputed from its number alone. Step 0 is "0:" and 3000 times
    // 'a'; step 200 is "200:" and 5400 times 's' (200 * 37 = 7400, % 5000 = 2400; 200 % 26 = 18).
    // Neighbouring steps differ in length and letter, so a file mixed from two saves matches
    // neither.
    const auto payload = [](std::int32_t i) {
        return std::to_string(i) + ":" + std::string(static_cast<std::size_t>(3000 + (i * 37) % 5000), 'a' + i % 26);
    };
    // The fixed seed repeats the same delays on every run; where in a save the kill lands still
    // depends on scheduling.
    std::mt19937 rng(12345);
    std::int32_t lastCounter = -1;
    for (int round = 0; round < rounds; ++round) {
        // The pipe is a starting signal: without it the kill could come before the child had saved
        // anything, and the check that the counter grows would fail.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child stays in this endless loop until it is killed, so it does not run the rest of
        // the test or the store's destructor. Whatever reaches the disk was saved by the set calls
        // themselves.
        if (pid == 0) {
            ::close(ready[0]);
            FileSettings s(dir.path(), nullptr);
            // Carries on from the counter on disk, so the numbers keep growing over the rounds; an
            // empty folder starts at -1 + 1 = 0.
            for (std::int32_t i = s.getInt("counter", -1) + 1;; ++i) {
                // The payload has to go before the counter. A kill between the two then leaves
                // counter n with payload n + 1, the one mismatch the parent accepts.
                s.setString("payload", payload(i));
                s.setInt("counter", i);
                if (ready[1] >= 0) {
                    // After the first full step the parent starts its random countdown.
                    (void)!::write(ready[1], "x", 1);
                    ::close(ready[1]);
                    // Marks the signal as sent, so later steps skip the write to a closed
                    // descriptor.
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child's first step is done. The parent has closed its own write end, so
        // a child that dies early gives end of file here, and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Waits 0 to 14999 microseconds, to spread the kills over different points of the writing.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Confirms that the signal ended the child, so it was still in its loop and had not
        // stopped by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        LoggedStore logged;
        FileSettings s(dir.path(), &logged.log);
        EXPECT_TRUE(s.setAside().empty()) << "round " << round;
        EXPECT_EQ(logged.rec.warnings(), 0) << "round " << round;
        const std::int32_t counter = s.getInt("counter", -1);
        const std::string p = s.getString("payload", "");
        if (counter >= 0) {
            // The payload is written first, so it is of this counter or the next one.
            EXPECT_TRUE(p == payload(counter) || p == payload(counter + 1)) << "round " << round;
        }
        // The child finishes at least one step beyond the last counter before it can be killed, so
        // equality is a failure too. This also catches a lost counter: it reads as -1, which skips
        // the payload check above.
        EXPECT_GT(counter, lastCounter) << "round " << round;
        lastCounter = counter;
        // Temporaries of the killed writer are cleared away when the store loads.
        for (const auto& f : filesIn(dir.path())) EXPECT_EQ(f.filename(), "settings.json") << f;
    }
}

TEST(FileSettings, UnparsableFileIsSetAsideAndKept) {
    // Covers text that is not JSON as well as valid JSON of the wrong shape or format number. The
    // binary case passes its length, 11, because its first byte is NUL and would otherwise make it
    // an empty string.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", "{\"format\":1,\"values\":{\"soundState\":{\"type\":\"bool\",\"val"},
        {"empty", ""},
        {"array", "[1,2,3]"},
        {"values not an object", "{\"values\": 3}"},
        {"future format", "{\"format\": 99, \"values\": {}}"},
        {"binary", std::string("\x00\xff\xfe garbage", 11)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        writeFile(dir.path() / "settings.json", content);
        // Both stores below share this log, so the final count of 1 also says that the second load
        // had nothing to warn about.
        LoggedStore logged;
        {
            FileSettings s(dir.path(), &logged.log);
            EXPECT_TRUE(s.getBool("soundState", true));
            EXPECT_EQ(logged.rec.warnings(), 1);
            ASSERT_FALSE(s.setAside().empty());
            // The copy must hold the same bytes, so that nothing the player had is lost by setting
            // the file aside.
            EXPECT_EQ(readFile(s.setAside()), content);
            EXPECT_NE(s.setAside().filename().string().find("settings.json.corrupt-"), std::string::npos);
            // False differs from the default asked for below, so reading it back proves that it
            // was saved.
            s.setBool("soundState", false);
        }
        // The store carries on with a good file; the set-aside copy stays.
        FileSettings again(dir.path(), &logged.log);
        EXPECT_FALSE(again.getBool("soundState", true));
        EXPECT_TRUE(again.setAside().empty());
        // The new settings.json and the set-aside copy; a third entry would be a leftover
        // temporary or a second copy.
        EXPECT_EQ(filesIn(dir.path()).size(), 2u);
        EXPECT_EQ(logged.rec.warnings(), 1);
    }
}

// A FIFO used to block the start for ever; a huge valid file used to be kept and rewritten in full.
TEST(FileSettings, NonRegularOrHugeFileIsSetAsideUnread) {
    // It says false while the stores are asked with a default of true. In the over-the-limit case,
    // a true therefore shows that the content was not used.
    const std::string valid = R"({"format":1,"values":{"soundState":{"type":"bool","value":false}}})";
    // Opening a FIFO to read waits for a writer, and none comes here. The big file is the valid
    // text followed by kMaxFileBytes spaces: still correct JSON, so its size alone rules it out.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> cases = {
        {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        {"over the limit",
         [&](const std::filesystem::path& f) { writeFile(f, valid + std::string(FileSettings::kMaxFileBytes, ' ')); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        make(dir.path() / "settings.json");
        LoggedStore logged;
        {
            FileSettings s(dir.path(), &logged.log);
            EXPECT_TRUE(s.getBool("soundState", true));
            EXPECT_EQ(logged.rec.warnings(), 1);
            ASSERT_FALSE(s.setAside().empty());
            s.setBool("soundState", false);
            EXPECT_TRUE(s.persistent());
        }
        // Setting the odd entry aside frees the name, and the save above can then put an ordinary
        // file there.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "settings.json"));
        FileSettings again(dir.path(), &logged.log);
        EXPECT_FALSE(again.getBool("soundState", true));
        EXPECT_EQ(filesIn(dir.path()).size(), 2u);
        EXPECT_EQ(logged.rec.warnings(), 1);
    }
}

TEST(FileSettings, MalformedEntriesAreSkippedAndTheRestLoads) {
    ScratchDir dir;
    // Seven entries, of which "good" and "int as float" are usable: a whole number is accepted for
    // a float, but text is not accepted for an int. 4294967296 is 2^32, and cut to 32 bits it
    // would become 0.
    writeFile(dir.path() / "settings.json", R"({"format":1,"values":{
        "good": {"type": "bool", "value": true},
        "text as int": {"type": "int", "value": "7"},
        "too big": {"type": "int", "value": 4294967296},
        "unknown type": {"type": "colour", "value": 1},
        "no value": {"type": "string"},
        "bare": 5,
        "int as float": {"type": "float", "value": 2}
    }})");
    LoggedStore logged;
    FileSettings s(dir.path(), &logged.log);
    EXPECT_TRUE(s.setAside().empty());
    EXPECT_EQ(s.values().size(), 2u);
    EXPECT_TRUE(s.getBool("good", false));
    EXPECT_EQ(s.getFloat("int as float", 0), 2.0f);
    // The default, -1, tells a skipped entry from one that wrapped round to 0.
    EXPECT_EQ(s.getInt("too big", -1), -1);
    // Five entries are bad, yet they share one warning.
    EXPECT_EQ(logged.rec.warnings(), 1);
}

TEST(FileSettings, AFileThatCannotBeOpenedIsLeftAloneThroughEveryWrite) {
    ScratchDir dir;
    const auto file = dir.path() / "settings.json";
    // A socket cannot be opened as a file, whoever runs the test (a file without read permission
    // would not stop the superuser).
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // sun_path is a small fixed array and strcpy does not check its size. Strictly less leaves
    // room for the closing NUL.
    ASSERT_LT(file.string().size(), sizeof a.sun_path);
    std::strcpy(a.sun_path, file.c_str());
    // Binding is what creates the socket entry at the path, and it stays there until it is
    // removed, even after the descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    LoggedStore logged;
    {
        FileSettings s(dir.path(), &logged.log);
        for (const bool on : {false, true, false}) s.setBool("soundState", on);  // the sound button, three times
        // The value still changes in memory; only the saving is given up.
        EXPECT_FALSE(s.getBool("soundState", true));
        EXPECT_FALSE(s.persistent());
    }
    // Checked after the block, so the store's destructor has had its chance to write as well.
    EXPECT_TRUE(std::filesystem::is_socket(file)) << "replaced";
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::filesystem::path>{file}) << "nothing set aside, no temporary";
    EXPECT_EQ(logged.rec.warnings(), 1);
    ::close(fd);
}

TEST(FileSettings, AFailedSaveLeavesNoTemporaryBehind) {
    ScratchDir dir;
    LoggedStore logged;
    FileSettings s(dir.path(), &logged.log);
    s.setBool("soundState", true);
    // The file turns into a folder under the running store: the temporary is written, the rename fails.
    std::filesystem::remove(s.file());
    // The inner folder makes settings.json a folder that is not empty, and a rename cannot put a
    // regular file over a folder.
    std::filesystem::create_directories(s.file() / "inside");
    // The value has to change here, so that there is something new to save.
    s.setBool("soundState", false);
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::filesystem::path>{s.file()});
    EXPECT_EQ(logged.rec.warnings(), 1);
}

TEST(FileSettings, UnwritableFolderKeepsWorkingInMemoryWithOneWarning) {
    ScratchDir dir;
    writeFile(dir.path() / "plain-file", "x");
    LoggedStore logged;
    // A folder below a regular file can be neither made nor written, whoever runs the test.
    FileSettings s(dir.path() / "plain-file" / "horsecare", &logged.log);
    // Twenty-one writes follow in all, counting the bool, and the single warning expected below
    // covers every one of them.
    for (int i = 0; i < 20; ++i) s.setInt("load", i);
    s.setBool("exitVisible", true);
    EXPECT_EQ(s.getInt("load", -1), 19);
    EXPECT_TRUE(s.getBool("exitVisible", false));
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(logged.rec.warnings(), 1);
}

// The environment belongs to the whole process, so a change left behind would reach later tests.
// Names that a test sets must be in the list in SetUp, or they are not restored.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"HORSECARE_DATA_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(n);
            // The value is copied because getenv's pointer may not outlive a later setenv. The
            // optional keeps "unset" apart from "set but empty", which the restore has to tell
            // apart too.
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // GoogleTest runs this after a failed ASSERT as well, so the old values come back however the
    // test ends.
    void TearDown() override {
        for (const auto& [n, v] : saved_) {
            if (v) ::setenv(n.c_str(), v->c_str(), 1);
            else ::unsetenv(n.c_str());
        }
    }
    // Null removes the variable and "" sets it empty, so a table row can ask for either.
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectory, PrecedenceOfArgumentEnvironmentAndXdg) {
    struct Case {
        const char* arg;
        const char* own;
        const char* xdg;
        const char* home;
        const char* expected;
        const char* former;  // where an earlier version kept the settings ("" when named explicitly)
    };
    // Each row takes away the strongest source left: the argument, then HORSECARE_DATA_DIR, then
    // XDG_CONFIG_HOME, then HOME. An empty value counts as unset, and a relative XDG_CONFIG_HOME
    // is passed over: "relative/xdg" with home /home/u gives /home/u/.config/horsecare.
    const Case cases[] = {
        {"/arg", "/own", "/xdg", "/home/u", "/arg", ""},
        {"", "/own", "/xdg", "/home/u", "/own", ""},
        {"", "", "/xdg", "/home/u", "/xdg/horsecare", "/data/horsecare"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.config/horsecare", "/data/horsecare"},
        {"", nullptr, "relative/xdg", "/home/u", "/home/u/.config/horsecare", "/data/horsecare"},
        {"", nullptr, "", "/home/u", "/home/u/.config/horsecare", "/data/horsecare"},
        {"", nullptr, nullptr, nullptr, "", "/data/horsecare"},  // no home: kept in memory
    };
    for (const auto& c : cases) {
        set("HORSECARE_DATA_DIR", c.own);
        set("XDG_CONFIG_HOME", c.xdg);
        set("XDG_DATA_HOME", "/data");
        set("HOME", c.home);
        EXPECT_EQ(plat::settingsDirectory(c.arg), std::filesystem::path(c.expected)) << c.expected;
        // XDG_DATA_HOME is /data in every row, so the old place depends only on whether a folder
        // was named by argument or by HORSECARE_DATA_DIR.
        EXPECT_EQ(plat::formerSettingsDirectory(c.arg), std::filesystem::path(c.former)) << c.expected;
    }
    set("XDG_DATA_HOME", nullptr);
    set("HOME", "/home/u");
    // Without XDG_DATA_HOME the old place falls back to .local/share under the home.
    EXPECT_EQ(plat::formerSettingsDirectory(""), std::filesystem::path("/home/u/.local/share/horsecare"));
}

TEST_F(DataDirectory, SettingsOfTheOldPlaceAreTakenOverOnce) {
    ScratchDir dir;
    const auto former = dir.path() / "data" / "horsecare";
    const auto current = dir.path() / "config" / "horsecare";
    set("HORSECARE_DATA_DIR", nullptr);
    set("XDG_DATA_HOME", (dir.path() / "data").c_str());
    set("XDG_CONFIG_HOME", (dir.path() / "config").c_str());
    // Only the old folder is made; the new one has to be created by the move.
    std::filesystem::create_directories(former);
    writeFile(former / "settings.json", "old");
    writeFile(former / "device-id", "0123456789abcdef0123456789abcdef\n");
    LoggedStore logged;
    EXPECT_EQ(plat::openSettingsDirectory("", &logged.log), current);
    EXPECT_EQ(readFile(current / "settings.json"), "old");
    EXPECT_FALSE(std::filesystem::exists(former / "settings.json"));
    // Only settings.json moves; other files of the old folder stay where they are.
    EXPECT_EQ(readFile(former / "device-id"), "0123456789abcdef0123456789abcdef\n");
    // Once moved, a file that shows up at the old place again is not read.
    writeFile(former / "settings.json", "older");
    writeFile(current / "settings.json", "new");
    // The new folder has its own file now, so that one wins and the old file is neither moved nor
    // deleted.
    EXPECT_EQ(plat::openSettingsDirectory("", &logged.log), current);
    EXPECT_EQ(readFile(current / "settings.json"), "new");
    EXPECT_EQ(readFile(former / "settings.json"), "older");
    // A folder named explicitly takes nothing over.
    const auto own = dir.path() / "own";
    EXPECT_EQ(plat::openSettingsDirectory(own.string(), &logged.log), own);
    EXPECT_FALSE(std::filesystem::exists(own / "settings.json"));
    EXPECT_EQ(logged.rec.warnings(), 0);
}

TEST_F(DataDirectory, SettingsThatCannotBeMovedStayInUseWhereTheyAre) {
    ScratchDir dir;
    const auto former = dir.path() / "data" / "horsecare";
    std::filesystem::create_directories(former);
    writeFile(former / "settings.json", "old");
    writeFile(dir.path() / "plain-file", "x");
    LoggedStore logged;
    // The target lies below a regular file and cannot be created. The result is the folder to use
    // from here on, so returning the old one keeps the player's settings in effect.
    EXPECT_EQ(plat::takeOverSettings(former, dir.path() / "plain-file" / "horsecare", &logged.log), former);
    EXPECT_EQ(readFile(former / "settings.json"), "old");
    EXPECT_EQ(logged.rec.warnings(), 1);
}

// The one-time move from the old place, in every state the two files can be found in. "kill"
// stops a move across file systems between writing the new file and removing the old one; the
// next start must finish it.
TEST_F(DataDirectory, TheSettingsMoveNeverForgetsTheSetting) {
    // The old file says false while the store is asked with a default of true, so a false at the
    // end can only be the old setting carried over.
    const std::string off = R"({"format": 1, "values": {"soundState": {"type": "bool", "value": false}}})";
    const std::string on = R"({"format": 1, "values": {"soundState": {"type": "bool", "value": true}}})";
    enum class Old { File, Link };
    struct Case {
        const char* what;
        Old old;
        std::optional<std::string> now;  // the new file before the move, if any
        // twoFileSystems forces the copying path, since both folders lie in one scratch folder
        // where a plain rename would work. kill stops that copy before the old file is removed.
        bool twoFileSystems, kill;
        bool soundOn;        // what the store reads afterwards
        bool oldLeft;        // the old file is still there
        // An empty text means that no line is expected: the search below finds "" in anything, and
        // the count of lines then has to be 0.
        const char* logged;  // the line it says, in part
        bool asideKept;      // an unusable new file was kept aside
    };
    const Case cases[] = {
        {"same file system", Old::File, std::nullopt, false, false, false, false, "moved the settings", false},
        {"two file systems", Old::File, std::nullopt, true, false, false, false, "moved the settings", false},
        {"two file systems, killed", Old::File, std::nullopt, true, true, false, false, "already has", false},
        {"symbolic link", Old::Link, std::nullopt, false, false, false, false, "(a link to ", false},
        {"empty new file", Old::File, std::string(), false, false, false, false, "moved the settings", false},
        {"corrupt new file", Old::File, std::string("{\"format\": 1, \"val"), false, false, false, false, "moved it to",
         true},
        {"newer new file", Old::File, on, false, false, true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const auto former = dir.path() / "data" / "horsecare";
        const auto current = dir.path() / "config" / "horsecare";
        std::filesystem::create_directories(former);
        if (c.old == Old::Link) {
            std::filesystem::create_directories(dir.path() / "dotfiles");
            writeFile(dir.path() / "dotfiles" / "settings.json", off);
            std::filesystem::create_symlink(dir.path() / "dotfiles" / "settings.json", former / "settings.json");
        } else {
            writeFile(former / "settings.json", off);
        }
        if (c.now) {
            std::filesystem::create_directories(current);
            writeFile(current / "settings.json", *c.now);
        }
        LoggedStore logged;
        plat::SettingsMoveHooks hooks;
        hooks.forceCopy = c.twoFileSystems;
        // Returning false from this hook ends the move right after the copy, with both files in
        // place.
        if (c.kill) hooks.afterCopy = [] { return false; };
        EXPECT_EQ(plat::takeOverSettings(former, current, &logged.log, hooks), current);
        if (c.kill) {
            EXPECT_TRUE(std::filesystem::exists(former / "settings.json")) << "the kill left both";
            // Called without hooks, as a normal start would be. It finds the finished copy, keeps
            // it and removes the old file.
            EXPECT_EQ(plat::takeOverSettings(former, current, &logged.log), current);  // the next start
        }
        EXPECT_EQ(std::filesystem::exists(former / "settings.json"), c.oldLeft);
        if (c.old == Old::Link) {
            EXPECT_EQ(readFile(dir.path() / "dotfiles" / "settings.json"), off) << "the link's target stays";
        }
        std::string lines;
        for (const auto& e : logged.rec.ofType("log")) lines += e.value("text", "") + "\n";
        EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        // One line for the move and one more if a bad file was kept: the corrupt case expects 1 +
        // 1 = 2. In the killed case the single line covers both calls, so the interrupted one logs
        // nothing.
        EXPECT_EQ(logged.rec.ofType("log").size(), (c.logged[0] ? 1u : 0u) + (c.asideKept ? 1u : 0u)) << lines;
        bool aside = false;
        for (const auto& f : filesIn(current)) {
            // rfind with position 0 tests for a prefix. The kept file counts only if it still
            // holds the unusable text it had before the move.
            if (f.filename().string().rfind("settings.json.corrupt-", 0) == 0) aside = readFile(f) == *c.now;
        }
        EXPECT_EQ(aside, c.asideKept);
        // Opened after the log lines are counted, so its own messages cannot disturb them. It has
        // to load the moved file without setting it aside.
        plat::FileSettings store(current, &logged.log);
        EXPECT_EQ(store.getBool("soundState", true), c.soundOn);
        EXPECT_TRUE(store.setAside().empty());
    }
}

// Without a home the settings live for the run only, with one line, and no folder is made
// wherever the game was started from.
TEST_F(DataDirectory, WithoutAHomeTheSettingsAreKeptInMemory) {
    ScratchDir dir;
    for (const char* n : {"HORSECARE_DATA_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"}) set(n, nullptr);
    const auto cwd = std::filesystem::current_path();
    // A store given an empty folder name could write relative to the working directory. Working
    // inside the scratch folder makes such a stray file show up in the check at the end.
    std::filesystem::current_path(dir.path());
    eng::Engine engine;
    TraceRecorder rec(engine.trace);
    EXPECT_EQ(plat::installSettings(engine, ""), std::filesystem::path());
    engine.settings().setBool("soundState", false);
    EXPECT_FALSE(engine.settings().getBool("soundState", true));
    // The engine must have another kind of store here, not a file store that merely fails to save.
    EXPECT_EQ(dynamic_cast<plat::FileSettings*>(&engine.settings()), nullptr);
    EXPECT_EQ(rec.warnings(), 1);
    EXPECT_TRUE(filesIn(dir.path()).empty());
    // The working directory is shared by the whole process, so it goes back before the scratch
    // folder's scope ends.
    std::filesystem::current_path(cwd);
}

}  // namespace

namespace {

// Tells whether a file was replaced. A save renames a new file over the old one, and as both exist
// for a moment their inode numbers differ; an equal number means no save took place. A file that
// cannot be examined gives 0.
ino_t inodeOf(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Saved once a frame: the writes of a frame make one save, a frame that ends where the file
// already is makes none, and what is unsaved when the store goes is saved then.
TEST(FileSettings, WritesOfAFrameAreSavedTogetherAndOnlyWhenTheFileChanges) {
    ScratchDir dir;
    // Declared outside the block so that it outlives the store and can still be run once the store
    // is gone.
    eng::MainThreadQueue frames;
    {
        FileSettings store(dir.path(), nullptr);
        store.saveOncePerFrame(frames);
        store.setBool("isOnLoading", true);
        store.setBool("BigBannerload", false);
        store.setInt("load", 1);
        // Three values are set, yet nothing is on disk until the queue runs; after that, one file
        // holds them all.
        EXPECT_FALSE(std::filesystem::exists(store.file()));
        frames.runPending();
        const std::string saved = readFile(store.file());
        EXPECT_NE(saved.find("isOnLoading"), std::string::npos);
        EXPECT_NE(saved.find("\"load\""), std::string::npos);
        const ino_t first = inodeOf(store.file());

        store.setBool("isOnLoading", false);  // and back within the frame: the file stays
        store.setBool("isOnLoading", true);
        store.setInt("load", 1);
        frames.runPending();
        EXPECT_EQ(inodeOf(store.file()), first);

        // No frame runs after this write, so only the store's destructor can bring it to the file.
        store.setBool("soundState", false);
    }
    EXPECT_NE(readFile(dir.path() / FileSettings::kFileName).find("soundState"), std::string::npos);
    frames.runPending();  // the store's posted save finds it gone and does nothing
}

}  // namespace

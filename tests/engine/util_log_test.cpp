// The log: a problem is written once per run, however often it is met.
#include <gtest/gtest.h>

#include "engine/util/Excerpt.h"
#include "engine/util/Log.h"
#include "engine/util/Trace.h"

namespace {

TEST(Log, EachProblemOnceDebugLinesEveryTime) {
    eng::Trace trace;
    std::vector<std::string> lines;
    trace.addListener([&](const nlohmann::json& e) {
        lines.push_back(e["level"].get<std::string>() + " " + e["text"].get<std::string>());
    });
    eng::Log log;
    log.setTrace(&trace);
    for (int i = 0; i < 3; ++i) {
        log.warning("nodes nested too deeply in \"a.csb\"");
        log.error("the asset pack is missing");
        log.debug("tick");
    }
    log.warning("nodes nested too deeply in \"b.csb\"");
    log.write(eng::LogLevel::Warning, "settings", "the asset pack is missing");  // another source: another problem
    EXPECT_EQ(lines, (std::vector<std::string>{"warning nodes nested too deeply in \"a.csb\"",
                                               "error the asset pack is missing", "marker tick", "marker tick",
                                               "marker tick", "warning nodes nested too deeply in \"b.csb\"",
                                               "warning the asset pack is missing"}));
    EXPECT_EQ(log.linesWritten(), 7);
}

// Outside text in a message is cut short, never inside a UTF-8 character.
TEST(Log, QuotedOutsideTextIsCutShort) {
    EXPECT_EQ(eng::excerpt("short"), "short");
    const std::string longer(200000, 'x');
    EXPECT_EQ(eng::excerpt(longer), std::string(eng::kExcerptBytes, 'x') + "... (200000 bytes)");
    // "ä" is two bytes; cut at 5 would split the third one.
    EXPECT_EQ(eng::excerpt("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 5), "\xc3\xa4\xc3\xa4... (8 bytes)");
    EXPECT_EQ(eng::namedProblem("missing picture", longer).size(),
              std::string("missing picture \"\"").size() + eng::excerpt(longer).size());
}

// The game's fixed markers reach the trace only, even when debug lines are shown.
TEST(Log, MarkersNeverReachStderr) {
    eng::Log log;
    log.setLevel(eng::LogLevel::Debug);
    testing::internal::CaptureStderr();
    log.debug("EM 50");
    log.debugf("sound is on?? %d", 1);
    log.write(eng::LogLevel::Debug, "main", "start hook");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[debug] main: start hook\n");
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/HostBridge.h"
#include "engine/util/Log.h"
#include "platform/services/DesktopHost.h"
#include "platform/services/DesktopServices.h"
#include "services_support.h"

using eng::HostBridge;
using services_test::readFile;
using services_test::ScratchDir;
using services_test::TraceRecorder;
using services_test::writeFile;

namespace {

struct Host {
    eng::Trace trace;
    TraceRecorder rec{trace};
    eng::Log log;
    HostBridge bridge;
    Host() {
        log.setTrace(&trace);
        bridge.setTrace(&trace);
    }
    std::string id() {
        const auto v = bridge.call("getUniqueID", "()Ljava/lang/String;", {});
        if (!v) return "<no method>";
        const std::string* s = std::get_if<std::string>(&*v);
        return s ? *s : "<not text>";
    }
};

bool isHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DesktopHost, DeviceIdIsMadeOnceAndKeptButNeverReported) {
    ScratchDir dir;
    std::string first;
    {
        Host h;
        plat::registerDesktopHost(h.bridge, dir.path(), &h.log);
        first = h.id();
        EXPECT_TRUE(isHexId(first)) << first;
        EXPECT_EQ(h.id(), first);
        // The bridge reports the calls, never the id.
        EXPECT_EQ(h.rec.ofType("host").size(), 2u);
        for (const auto& e : h.rec.events) EXPECT_EQ(e.dump().find(first), std::string::npos) << e.dump();
    }
    EXPECT_EQ(readFile(dir.path() / "device-id"), first + "\n");
    Host next;  // a later run
    plat::registerDesktopHost(next.bridge, dir.path(), &next.log);
    EXPECT_EQ(next.id(), first);

    ScratchDir other;
    Host elsewhere;
    plat::registerDesktopHost(elsewhere.bridge, other.path(), &elsewhere.log);
    EXPECT_NE(elsewhere.id(), first);
}

TEST(DesktopHost, BadOrUnstorableIdFileStillGivesAStableId) {
    ScratchDir dir;
    for (const char* content : {"", "short", "0123456789ABCDEF0123456789ABCDEF", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
        SCOPED_TRACE(content);
        writeFile(dir.path() / "device-id", content);
        Host h;
        plat::registerDesktopHost(h.bridge, dir.path(), &h.log);
        const std::string id = h.id();
        EXPECT_TRUE(isHexId(id));
        EXPECT_EQ(readFile(dir.path() / "device-id"), id + "\n");
        EXPECT_EQ(h.rec.warnings(), 1);
    }
    // A folder that cannot exist: the id lasts for the run, with one warning.
    writeFile(dir.path() / "plain-file", "x");
    Host h;
    plat::registerDesktopHost(h.bridge, dir.path() / "plain-file" / "sub", &h.log);
    const std::string id = h.id();
    EXPECT_TRUE(isHexId(id));
    EXPECT_EQ(h.id(), id);
    EXPECT_EQ(h.rec.warnings(), 1);
    for (const auto& e : h.rec.events) EXPECT_EQ(e.dump().find(id), std::string::npos);
}

TEST(DesktopHost, AdsShowNothingAndAreReportedOnceByTheBridge) {
    ScratchDir dir;
    Host h;
    plat::registerDesktopHost(h.bridge, dir.path(), &h.log);
    const auto load = h.bridge.call("loadAd", "(I)V", {2});
    const auto show = h.bridge.call("showAd", "(I)V", {1});
    ASSERT_TRUE(load && show);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*load));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*show));
    ASSERT_EQ(h.rec.events.size(), 2u);
    EXPECT_EQ(h.rec.events[0]["method"], "loadAd");
    EXPECT_EQ(h.rec.events[0]["args"], nlohmann::json::array({2}));
    EXPECT_EQ(h.rec.events[1]["method"], "showAd");
    EXPECT_EQ(h.rec.events[1]["args"], nlohmann::json::array({1}));
    // Asking for the ads touches no file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "device-id"));
}

TEST(DesktopHost, UnknownMethodsAndAnEmptyRegistryDoNothing) {
    ScratchDir dir;
    Host h;
    EXPECT_FALSE(h.bridge.call("getUniqueID", "()Ljava/lang/String;", {}));
    EXPECT_FALSE(h.bridge.call("loadAd", "(I)V", {2}));
    plat::registerDesktopHost(h.bridge, dir.path(), &h.log);
    // The signature is part of the name.
    EXPECT_FALSE(h.bridge.call("loadAd", "()V", {}));
    EXPECT_FALSE(h.bridge.call("getUniqueID", "()I", {}));
    EXPECT_TRUE(h.rec.events.empty());
}

}  // namespace

namespace {

TEST(DesktopServices, InstalledBackEndsPersistAndAnswer) {
    ScratchDir dir;
    std::string id;
    {
        eng::Engine engine;
        TraceRecorder rec(engine.trace);
        EXPECT_EQ(plat::installDesktopServices(engine, {dir.path().string(), false, true}), dir.path());
        EXPECT_EQ(engine.log.level(), eng::LogLevel::Debug);
        engine.settings().setBool("soundState", false);
        EXPECT_EQ(rec.ofType("setting").size(), 1u);
        const auto v = engine.host.call("getUniqueID", "()Ljava/lang/String;", {});
        ASSERT_TRUE(v && std::holds_alternative<std::string>(*v));
        id = std::get<std::string>(*v);
        engine.audio().setMusicVolume(0.5f);
        EXPECT_EQ(engine.audio().musicVolume(), 0.5f);
        bool answered = false;
        engine.http().send({"", "Get Response", 4}, [&](const eng::HttpResponse& r) { answered = !r.succeeded; });
        engine.mainThread.runPending();
        EXPECT_TRUE(answered);
    }
    eng::Engine next;
    plat::installDesktopServices(next, {dir.path().string(), false, false});
    EXPECT_EQ(next.log.level(), eng::LogLevel::Warning);
    EXPECT_FALSE(next.settings().getBool("soundState", true));
    EXPECT_EQ(std::get<std::string>(*next.host.call("getUniqueID", "()Ljava/lang/String;", {})), id);
}

}  // namespace

/*
 * Checks how the desktop answers the calls a game makes through the host bridge, and what a fully
 * installed engine leaves on disk. The first tests register the desktop handlers on a bare bridge
 * and judge the outcome from the returned optional and from recorded trace events. The later ones
 * install the back ends on a whole engine in a scratch folder, where a second engine on the same
 * folder plays the part of a restart.
 */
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

// Members are built from top to bottom, so trace exists before rec binds to it and outlives it.
struct Host {
    eng::Trace trace;
    TraceRecorder rec{trace};
    eng::Log log;
    HostBridge bridge;
    Host() {
        log.setTrace(&trace);
        bridge.setTrace(&trace);
    }
};

TEST(DesktopHost, AdsShowNothingAndAreReportedOnceByTheBridge) {
    Host h;
    plat::registerDesktopHost(h.bridge);
    const auto load = h.bridge.call("loadAd", "(I)V", {2});
    const auto show = h.bridge.call("showAd", "(I)V", {1});
    // An engaged optional means that a handler was found. The monostate inside it means the
    // handler gave no value, matching the V in the signature.
    ASSERT_TRUE(load && show);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*load));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*show));
    ASSERT_EQ(h.rec.events.size(), 2u);
    EXPECT_EQ(h.rec.events[0]["method"], "loadAd");
    EXPECT_EQ(h.rec.events[0]["args"], nlohmann::json::array({2}));
    EXPECT_EQ(h.rec.events[1]["method"], "showAd");
    EXPECT_EQ(h.rec.events[1]["args"], nlohmann::json::array({1}));
}

TEST(DesktopHost, OffersNoDeviceIdAndIgnoresUnknownMethods) {
    Host h;
    EXPECT_FALSE(h.bridge.call("loadAd", "(I)V", {2}));
    plat::registerDesktopHost(h.bridge);
    // No device id: the game keeps its built-in one.
    EXPECT_FALSE(h.bridge.call("getUniqueID", "()Ljava/lang/String;", {}));
    // The signature is part of the name.
    EXPECT_FALSE(h.bridge.call("loadAd", "()V", {}));
    // Calls without a handler leave no event, and that includes the one made before registration.
    EXPECT_TRUE(h.rec.events.empty());
}

}  // namespace

namespace {

TEST(DesktopServices, InstalledBackEndsPersistAndAnswer) {
    ScratchDir dir;
    {
        // The block ends the first engine before the second one opens the folder, so the value
        // checked there has to come from disk.
        eng::Engine engine;
        TraceRecorder rec(engine.trace);
        EXPECT_EQ(plat::installDesktopServices(engine, {dir.path().string(), false, true}), dir.path());
        EXPECT_EQ(engine.log.level(), eng::LogLevel::Debug);
        engine.settings().setBool("soundState", false);
        EXPECT_EQ(rec.ofType("setting").size(), 1u);
        EXPECT_FALSE(engine.host.call("getUniqueID", "()Ljava/lang/String;", {}));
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
    // The default passed in is true, so false proves that the stored value was read.
    EXPECT_FALSE(next.settings().getBool("soundState", true));
    // Only the settings are stored: no device id file is made.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "device-id"));
}

TEST(DesktopServices, ADeviceIdFileOfAnEarlierVersionIsLeftAlone) {
    ScratchDir dir;
    writeFile(dir.path() / "device-id", "0123456789abcdef0123456789abcdef\n");
    eng::Engine engine;
    plat::installDesktopServices(engine, {dir.path().string(), false, false});
    // This makes the store save, so the device-id file has to survive a write as well as the
    // start.
    engine.settings().setBool("soundState", false);
    EXPECT_FALSE(engine.host.call("getUniqueID", "()Ljava/lang/String;", {}));
    EXPECT_EQ(readFile(dir.path() / "device-id"), "0123456789abcdef0123456789abcdef\n");
}

}  // namespace

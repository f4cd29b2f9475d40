/*
 * Forwards device id and advertisement requests to the host through the engine's bridge; without a
 * current engine the requests are silently dropped.
 */
#include "app/Root.h"

#include "engine/core/Engine.h"

Root* Root::RootObject = nullptr;

namespace {
eng::HostBridge* bridge() {
    eng::Engine* e = eng::Engine::current();
    return e ? &e->host : nullptr;
}
}  // namespace

Root::Root() {
    if (eng::HostBridge* host = bridge()) {
        // The id is fetched only here, so an instance made before the engine exists keeps the
        // default for good.
        if (auto id = host->call("getUniqueID", "()Ljava/lang/String;", {})) {
            if (const std::string* s = std::get_if<std::string>(&*id)) deviceId = *s;
        }
    }
}

Root* Root::get() {
    // Never destroyed while the process runs.
    if (!RootObject) RootObject = new Root();
    return RootObject;
}

void Root::loadAds(int kind) {
    if (eng::HostBridge* host = bridge()) host->call("loadAd", "(I)V", {kind});
}

void Root::showAds(int kind) {
    if (eng::HostBridge* host = bridge()) host->call("showAd", "(I)V", {kind});
}

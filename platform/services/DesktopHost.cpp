/*
 * Registers both advertisement methods of the host bridge with one shared handler that ignores its
 * arguments and returns a default value.
 */
#include "platform/services/DesktopHost.h"

#include <vector>

#include "engine/services/HostBridge.h"

namespace plat {

void registerDesktopHost(eng::HostBridge& bridge) {
    const auto noAd = [](const std::vector<eng::HostBridge::Value>&) { return eng::HostBridge::Value(); };
    bridge.registerMethod("loadAd", "(I)V", noAd);
    bridge.registerMethod("showAd", "(I)V", noAd);
}

}  // namespace plat

#pragma once

namespace eng {
class HostBridge;
}  // namespace eng

namespace plat {

// The desktop's side of the host bridge. Registers on `bridge`:
//   "loadAd" "(I)V", "showAd" "(I)V"   no advertisements on a desktop: they do nothing (the
//                                      bridge's call already reports them to the trace)
// No "getUniqueID": the desktop offers no device id, so the game keeps its built-in one and
// nothing that could identify the player is made or stored.
void registerDesktopHost(eng::HostBridge& bridge);

}  // namespace plat

/*
 * Follows the base class's write handling with the page's persist hook, if present.
 */
#include "platform/web/BrowserSettings.h"

#include <emscripten.h>

namespace plat {

void BrowserSettings::written(const std::string& key) {
    FileSettings::written(key);
    EM_ASM({ if (Module.persistSettings) Module.persistSettings(); });
}

}  // namespace plat

#include "platform/services/CpuFeatures.h"

#include <SDL.h>

namespace plat {

void settleCpuFeatures() {
    // Any of SDL's CPU queries fills in all the features; the answer itself is not needed here.
    (void)SDL_HasSSE2();
}

}  // namespace plat

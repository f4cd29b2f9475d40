/*
 * Gives a new layer the current engine's design size, or 960 by 640 without one.
 */
#include "engine/core/Layer.h"

#include "engine/core/Engine.h"

namespace eng {

Layer::Layer() {
    setAnchor({0.5f, 0.5f});
    setAnchorIgnoredForPosition(true);
    const Engine* e = Engine::current();
    setContentSize(e ? e->scenes.designSize() : Size{960, 640});
}

}  // namespace eng

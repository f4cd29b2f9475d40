#pragma once
#include <string>

#include "engine/core/Sprite.h"

// Puts a new sprite of `picture` at `at` into `parent` with local z `z` and node name `name`,
// and returns it for the scene's member: the step every scene repeats for its pictures.
[[nodiscard]] inline eng::Sprite* placeSprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z,
                                              const std::string& name) {
    auto sprite = eng::Sprite::create(picture);
    sprite->setPosition(at);
    eng::Sprite* kept = sprite.get();
    parent->addChild(std::move(sprite), z, name);
    return kept;
}

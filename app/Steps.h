#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"

// Short names for the action sequences the scenes write, so that a scene reads like its steps:
//   runAction(seq({wait(1), call([this] { ... })}));
namespace steps {

inline std::shared_ptr<eng::Wait> wait(double seconds) { return std::make_shared<eng::Wait>(seconds); }
inline std::shared_ptr<eng::CallFunction> call(std::function<void()> fn) {
    return std::make_shared<eng::CallFunction>(std::move(fn));
}
inline std::shared_ptr<eng::Sequence> seq(std::vector<eng::TimedActionPtr> list) {
    return std::make_shared<eng::Sequence>(std::move(list));
}
inline std::shared_ptr<eng::Spawn> together(std::vector<eng::TimedActionPtr> list) {
    return std::make_shared<eng::Spawn>(std::move(list));
}
inline std::shared_ptr<eng::RepeatForever> forever(eng::TimedActionPtr inner) {
    return std::make_shared<eng::RepeatForever>(std::move(inner));
}
inline std::shared_ptr<eng::MoveTo> moveTo(double seconds, eng::Vec2 to) { return std::make_shared<eng::MoveTo>(seconds, to); }
inline std::shared_ptr<eng::MoveBy> moveBy(double seconds, eng::Vec2 by) { return std::make_shared<eng::MoveBy>(seconds, by); }
inline std::shared_ptr<eng::RotateBy> rotateBy(double seconds, float degrees) {
    return std::make_shared<eng::RotateBy>(seconds, degrees);
}
// A move-to of `seconds` with cubic ease-in-out, as every tray movement is.
inline eng::TimedActionPtr glideTo(double seconds, eng::Vec2 to) { return eng::Eased::cubicInOut(moveTo(seconds, to)); }

}  // namespace steps

/*
 * Shows, hides or detaches the target, once per start, when progress reaches 1.
 */
#include "engine/actions/Instant.h"

#include "engine/core/Node.h"

namespace eng {

void Show::fire() { target_->setVisible(true); }
void Hide::fire() { target_->setVisible(false); }
void RemoveSelf::fire() { target_->removeFromParent(true); }

}  // namespace eng

#pragma once
#include <memory>
#include <string>

#include "engine/content/Timeline.h"
#include "engine/core/Node.h"

namespace eng {

// Layout files: a node tree and one timeline in readable JSON (see docs/LAYOUT_FORMAT.md).
// A layout asked for as "X.csb" is read from the pack file "X.csb.json", found through the
// engine's file lookup (search paths included); a name that already ends in ".json" is used as is.
namespace layout {

// The pack file name for a requested layout name.
[[nodiscard]] std::string fileFor(const std::string& requested);

// Builds the node tree of a layout. Never null: a missing or malformed file gives an empty
// node and a log line; a bad field is logged and left at its default.
[[nodiscard]] NodePtr load(const std::string& name);
// A new timeline object for the layout; run it on the tree `load` gave. Never null: without a
// usable file it has no animations (playing one logs and does nothing).
[[nodiscard]] TimelinePtr loadTimeline(const std::string& name);

// The same from JSON text; `source` names it in log lines. Null (and `error` set) when the
// text is not a layout at all.
[[nodiscard]] NodePtr build(const std::string& json, const std::string& source, std::string* error = nullptr);
[[nodiscard]] std::shared_ptr<TimelineData> parseTimeline(const std::string& json, const std::string& source,
                                                          std::string* error = nullptr);

// A descendant by name, logging when the layout has none.
[[nodiscard]] Node* child(const Node* root, const std::string& name);

}  // namespace layout
}  // namespace eng

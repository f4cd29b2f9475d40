#pragma once
#include <optional>
#include <string>

#include "platform/files/Picture.h"

namespace eng {
class FileLookup;
class Log;
}  // namespace eng

namespace plat {

// A picture of the pack decoded at once and used outside the scenes (the window's icon), behind
// the guards of every other picture: found through the file lookup (inside the pack; a
// translation leading out of it passed over), read only as a regular file of a bounded size,
// and its header checked against the picture limits and `maxSide` before any pixel is decoded.
// Nothing, with one log line naming the problem, when any of that fails.
[[nodiscard]] std::optional<Picture> decodePackPicture(const eng::FileLookup& files, eng::Log& log,
                                                       const std::string& name, int maxSide);

}  // namespace plat

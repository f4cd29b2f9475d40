/*
 * Maps a verbose flag to the log's threshold and looks for that flag among the arguments, matching
 * whole arguments only.
 */
#include "platform/services/LogOptions.h"

#include <algorithm>

#include "engine/util/Log.h"

namespace plat {

void setLogVerbosity(eng::Log& log, bool verbose) {
    log.setLevel(verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);
}

bool verboseRequested(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--verbose" || a == "-v"; });
}

}  // namespace plat

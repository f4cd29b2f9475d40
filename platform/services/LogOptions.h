#pragma once
#include <string>
#include <vector>

namespace eng {
class Log;
}

namespace plat {

// Sets what the log shows on stderr: debug lines and up when verbose, otherwise only
// warnings and errors. Every line still reaches the trace.
void setLogVerbosity(eng::Log& log, bool verbose);

// Whether the command line asks for debug lines ("--verbose" or "-v").
[[nodiscard]] bool verboseRequested(const std::vector<std::string>& args);

}  // namespace plat

/*
 * Sends log lines to stderr and to the trace, counting them on the way. Formatted debug text goes
 * through the same write as everything else, at Marker level, which reaches the trace but not
 * stderr.
 */
#include "engine/util/Log.h"

#include <cstdio>
#include <vector>

#include "engine/util/Trace.h"

namespace eng {

namespace {
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Marker: return "marker";
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, const std::string& tag, const std::string& text) {
    // A warning or error with the same tag and text as an earlier one stops here, uncounted and
    // untraced. Lower levels skip the insert, so they may repeat.
    if (level >= LogLevel::Warning && !problems_.insert(tag + '\n' + text).second) return;
    ++lines_;
    if (level >= level_ && level != LogLevel::Marker) std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag.c_str(), text.c_str());
    if (trace_) trace_->emit("log", {{"level", levelName(level)}, {"tag", tag}, {"text", text}});
}

void Log::debugf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring consumes a va_list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buf(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    va_end(args);
    write(LogLevel::Marker, "game", buf.data());
}

}  // namespace eng

#pragma once
#include <cstdarg>
#include <string>
#include <unordered_set>

namespace eng {

class Trace;

// Marker: the game's fixed progress texts, which tell nobody running the program anything; they
// go to the trace only, never to stderr.
enum class LogLevel { Marker = -1, Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Lines of the engine and the game: to stderr from the chosen level up (markers never), and every line to the trace.
// A warning or error is one problem with one file or name: the same line is written once per run,
// however often the file is loaded or the name asked for. Main thread only.
class Log {
public:
    void setLevel(LogLevel level) { level_ = level; }
    [[nodiscard]] LogLevel level() const { return level_; }
    void setTrace(Trace* trace) { trace_ = trace; }

    void write(LogLevel level, const std::string& tag, const std::string& text);
    // The game's fixed log texts (markers).
    void debug(const std::string& text) { write(LogLevel::Marker, "game", text); }
    void info(const std::string& text) { write(LogLevel::Info, "engine", text); }
    void warning(const std::string& text) { write(LogLevel::Warning, "engine", text); }
    void error(const std::string& text) { write(LogLevel::Error, "engine", text); }
    // printf-style marker, as the game's fixed log texts are written.
    void debugf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    [[nodiscard]] int linesWritten() const { return lines_; }

private:
    LogLevel level_ = LogLevel::Warning;
    Trace* trace_ = nullptr;
    int lines_ = 0;
    std::unordered_set<std::string> problems_;  // warnings and errors written so far
};

}  // namespace eng

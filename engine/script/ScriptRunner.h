#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/PointerCommands.h"

namespace eng {

class Engine;
class Node;

// Drives the engine without a window, in virtual time, from a small line-based script (the
// language is described in docs/SCRIPTING.md): it injects touches and keys, advances frames by
// the engine's frame interval, and checks queries about the running scene.
//
// Exit status of run(): 0 when every `expect` held, 1 at the first one that failed (or a
// command that could not be carried out, such as a touch on a node that does not exist),
// 2 for a script that cannot be parsed or a query that is not known, 3 when the time limit
// was reached. When the application ends during the run, time stops there: later `expect`
// and `print` lines still run against the final state, other lines are skipped, and the
// status is the application's exit status unless an `expect` failed.
class ScriptRunner {
public:
    enum Status { Passed = 0, Failed = 1, BadScript = 2, TimedOut = 3 };

    // A query answers with its value as text; it gets the words that follow its name. It sets
    // `error` (and returns anything) when the words are wrong.
    using Query = std::function<std::string(const std::vector<std::string>& args, std::string& error)>;
    using ScreenshotHook = std::function<bool(const std::string& file)>;
    // Runs one frame of virtual time in place of a bare engine tick (a window's whole frame).
    using FrameHook = std::function<void()>;

    ScriptRunner(Engine& engine, std::string script, std::string scriptName = "script");
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // A script file is at most this large, and a script with all its includes at most this
    // many lines (an include fan-out grows fast); more is a script error (status 2).
    static constexpr std::uint64_t kMaxScriptBytes = std::uint64_t{16} << 20;
    static constexpr std::size_t kMaxScriptLines = 250000;
    void setLineLimit(std::size_t lines) { lineLimit_ = lines; }

    // Reads a script file; nothing when it is not a readable regular file of at most
    // kMaxScriptBytes (`why` then says why).
    [[nodiscard]] static std::optional<std::string> readFile(const std::filesystem::path& file,
                                                             std::string* why = nullptr);

    // Adds a query (`print NAME ...`, `expect NAME ... OP VALUE`); replaces one of that name.
    void registerQuery(const std::string& name, Query fn);
    // Writes every trace event, one JSON object a line, to the file. False when it cannot be
    // opened (the caller says so). A write that fails later (a full disk) fails the run with
    // status 1, unless it failed already.
    bool writeTraceTo(const std::filesystem::path& file);
    void setScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
    void setFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }
    // The pad the script's pad commands and `steer ... dpad|stick` work (the window's); without
    // one they go straight into the pointer.
    void setPadHook(pointer_script::PadHook hook) { pad_ = std::move(hook); }
    // Virtual seconds after which the run stops; by default the script's own length plus `margin`.
    void setTimeLimit(double seconds) { timeLimit_ = seconds; }
    void setTimeMargin(double seconds) { margin_ = seconds; }
    // Where `print` lines go (stdout by default) and where errors and warnings go (stderr).
    void setOutput(std::ostream* out) { out_ = out; }
    void setErrors(std::ostream* err) { err_ = err; }

    // Parses the whole script, then runs it. Returns the exit status.
    int run();
    // The message of the failure that ended the run, empty after a pass.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // Answers a query line such as "node @play scale", as `print` would.
    [[nodiscard]] std::optional<std::string> query(const std::string& line, std::string& error);

    struct Command;

private:
    struct Point;
    bool parse();
    bool parseText(const std::string& script, const std::string& name, int depth, int outerLine);
    int execute(const Command& c);
    void frame();
    bool frames(long n);
    bool resolve(const Point& p, float& x, float& y, const Command& c);
    [[nodiscard]] Node* findNode(const std::string& path) const;
    std::string answer(const std::vector<std::string>& words, std::string& error);
    int fail(int status, const std::string& message);
    void installBuiltins();

    Engine& engine_;
    std::string script_;
    std::string name_;
    std::map<std::string, Query> queries_;
    std::vector<Command> commands_;
    ScreenshotHook screenshot_;
    FrameHook frameHook_;
    std::optional<pointer_script::PadHook> pad_;
    std::optional<double> timeLimit_;
    double margin_ = 10.0;
    double deadline_ = 0;
    bool timedOut_ = false;
    std::ostream* out_;
    std::ostream* err_;
    std::string failure_;
    std::shared_ptr<std::ostream> traceFile_;
    std::filesystem::path traceName_;
    std::size_t lineLimit_ = kMaxScriptLines;
    std::size_t linesRead_ = 0;  // of the script and its includes, while parsing
};

}  // namespace eng

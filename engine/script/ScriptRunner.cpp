/*
 * Plays a text script against the engine in virtual time and sums it up in one status. run() first
 * has parse() turn the whole script and its includes into commands, so a malformed line stops it
 * before anything is played, then sets deadline_ and hands the commands to execute() in order.
 * Commands let time pass through frames(), which refuses to go on once the deadline is reached or
 * the application has ended; it notes a timeout in timedOut_, which run() checks after each
 * command. Queries answer print and expect, and have to be registered before parsing, which
 * rejects unknown names. The latest error message is kept in failure_.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/files/ReadFile.h"
#include "engine/util/Excerpt.h"
#include "engine/script/PointerCommands.h"
#include "engine/ui/Menu.h"

namespace eng {

// A node is kept as its path and looked up when the command runs, so it need not exist while the
// script is parsed. x and y count only when byNode is false.
struct ScriptRunner::Point {
    bool byNode = false;
    std::string path;
    float x = 0, y = 0;
};

// One struct serves every operation, and each reads just the fields it needs; parseText() has
// checked their ranges, so execute() does not check them again.
struct ScriptRunner::Command {
    enum class Op { Wait, Frames, Down, Move, Up, Cancel, Tap, Drag, Key, Print, Expect, Screenshot, Pointer, Steer };
    // The line in the outermost script, also for a command that came from an include.
    int line = 0;
    std::string text;
    Op op = Op::Wait;
    double seconds = 0;
    // Frames to run for Frames, steps for Drag.
    long count = 0;
    Point a, b;
    int key = 0;
    std::vector<std::string> query;
    std::string compare;
    std::string value;
    // Read for ~= alone; == and != have a fixed tolerance of their own in execute().
    double tolerance = 1e-3;
    std::string file;
    pointer_script::Step pointer;
    pointer_script::Steer steerWith = pointer_script::Steer::Keys;
};

namespace {

// Every touch of a script uses this one id, so down, move and up on separate lines form a single
// gesture.
constexpr int kTouchId = 0;
// Frames `steer` may take (20 s at 30 frames a second).
constexpr int kSteerFrames = 600;
// Virtual seconds a `steer` counts for in the script's length.
constexpr double kSteerSeconds = 3.0;

// Splits a line into words; "double quotes" keep spaces inside a word, `#` outside quotes
// starts a comment. False for an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& out) {
    // Quotes may open in the middle of a word: a"b c"d gives the one word ab cd. There is no
    // escape for a quote inside quotes. Words are appended to `out`, which is not cleared, and
    // those before an unterminated quote stay in it.
    std::string word;
    bool inWord = false, quoted = false;
    for (char ch : line) {
        if (quoted) {
            if (ch == '"') {
                quoted = false;
            } else {
                word += ch;
            }
            continue;
        }
        if (ch == '#') break;
        if (ch == '"') {
            quoted = true;
            // Set at once so that "" gives an empty word instead of none; an expect line can thus
            // name an empty value.
            inWord = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            // A carriage return counts as a space, so scripts with Windows line ends give the same
            // words.
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) out.push_back(word);
    return true;
}

// The whole word has to be a number: 12px is refused because strtod stops at the p. Exponents such
// as 1e3 are taken, while inf and nan are turned down by isfinite().
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Six significant digits are kept, so 1234.5678 becomes 1234.57, and expect compares with that
// rounded text. Negative zero is written as 0.
std::string formatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    return s == "-0" ? "0" : s;
}

std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) {
        if (!s.empty()) s += ' ';
        s += w;
    }
    return s;
}

// Only whole words count, so <= is not a comparison. Since splitWords() drops the quotes, a quoted
// "==" inside a query would still end it.
bool isCompare(const std::string& w) { return w == "==" || w == "!=" || w == "<" || w == ">" || w == "~="; }

// The node query refuses a property missing from this list. One added here also needs a branch of
// its own there, or it falls through to the answer for selected.
const char* kNodeProps[] = {"visible", "x", "y", "scale", "rotation", "opacity", "z", "image", "actions",
                            "exists", "enabled", "selected"};

}  // namespace

// The built-in queries capture `this`, so the runner must stay where it was built, and the engine
// it refers to has to outlive it.
ScriptRunner::ScriptRunner(Engine& engine, std::string script, std::string scriptName)
    : engine_(engine), script_(std::move(script)), name_(std::move(scriptName)), out_(&std::cout), err_(&std::cerr) {
    installBuiltins();
}

ScriptRunner::~ScriptRunner() {
    if (traceFile_) traceFile_->flush();
}

// `why` may be null and is written on failure alone.
std::optional<std::string> ScriptRunner::readFile(const std::filesystem::path& file, std::string* why) {
    FileRead r = readRegularFile(file, kMaxScriptBytes);
    if (!r.ok()) {
        if (why) *why = r.why;
        return std::nullopt;
    }
    return std::move(r.bytes);
}

// A query of the same name is replaced, built-in ones included. An empty name or an empty function
// is ignored without a word.
void ScriptRunner::registerQuery(const std::string& name, Query fn) {
    if (!name.empty() && fn) queries_[name] = std::move(fn);
}

// An existing file is emptied. False means it could not be opened, in which case no listener is
// added and the earlier trace file, if there was one, stays in use.
bool ScriptRunner::writeTraceTo(const std::filesystem::path& file) {
    auto f = std::make_shared<std::ofstream>(file, std::ios::trunc);
    if (!*f) return false;
    traceFile_ = f;
    traceName_ = file;
    // The stream is shared with the listener, which may outlive this runner.
    engine_.trace.addListener([f](const nlohmann::json& record) {
        *f << record.dump() << '\n';
        // Flushing after each record keeps the trace readable up to the point where the program
        // crashes.
        f->flush();
    });
    return true;
}

// A query reports misuse by setting `error`; its text is then dropped by the callers, which is why
// these may go on to compute a value. Except for node, their words are checked when the command
// runs, so `print time now` passes parse() and ends the run as BadScript.
void ScriptRunner::installBuiltins() {
    queries_["scene"] = [this](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (!args.empty()) error = "scene takes no words";
        const auto* scene = dynamic_cast<const Scene*>(engine_.scenes.runningScene());
        const Node* layer = scene ? scene->mainLayer() : nullptr;
        return layer ? layer->name() : std::string();
    };
    queries_["time"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "time takes no words";
        return formatNumber(engine_.scenes.time());
    };
    queries_["frame"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "frame takes no words";
        return std::to_string(engine_.scenes.frameCount());
    };
    queries_["quiet"] = [this](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (!args.empty()) error = "quiet takes no words";
        const double q = engine_.quietFor();
        // "never" is not a number, so `expect quiet > 1` fails for as long as the time is
        // infinite.
        return std::isinf(q) ? std::string("never") : formatNumber(q);
    };
    queries_["ended"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "ended takes no words";
        return std::string(engine_.scenes.ended() ? "true" : "false");
    };
    queries_["exitstatus"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "exitstatus takes no words";
        return std::to_string(engine_.scenes.exitStatus());
    };
    queries_["transition"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "transition takes no words";
        return std::string(engine_.scenes.inTransition() ? "true" : "false");
    };
    queries_["listeners"] = [this](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "listeners takes no words";
        return std::to_string(engine_.input ? engine_.input->listenerCount() : 0);
    };
    queries_["pictures"] = [this](const std::vector<std::string>& args, std::string& error) {
        const bool peak = args.size() == 1 && args[0] == "peak";
        if (!args.empty() && !peak) error = "pictures takes no words, or peak";
        const std::size_t bytes = peak ? engine_.textures.peakPictureBytes() : engine_.textures.pictureBytes();
        // Bytes become MiB with one decimal: 5500000 bytes are 5.245 MiB, and round(52.45) / 10
        // gives 5.2.
        return formatNumber(std::round(static_cast<double>(bytes) / (1 << 20) * 10) / 10);
    };
    queries_["pointer"] = [this](const std::vector<std::string>& args, std::string& error) {
        return pointer_script::query(engine_.pointer, args, error);
    };
    // Word count and property are checked before the node is looked up, because parsing runs this
    // query to find mistakes in the script. A missing node is an answer, not an error, so it does
    // not make the script itself a bad one.
    queries_["node"] = [this](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (args.size() != 2) {
            error = "node needs a node and a property: node PATH PROP";
            return {};
        }
        const std::string& prop = args[1];
        bool known = false;
        for (const char* p : kNodeProps) known = known || prop == p;
        if (!known) {
            error = "unknown node property '" + prop + "'";
            return {};
        }
        Node* n = findNode(args[0]);
        // Has to come before the test for a missing node, which would otherwise answer in its
        // place.
        if (prop == "exists") return n ? "true" : "false";
        if (!n) return "(no node " + (args[0].starts_with('@') ? args[0].substr(1) : args[0]) + ")";
        if (prop == "visible") return n->visible() ? "true" : "false";
        if (prop == "x") return formatNumber(n->position().x);
        if (prop == "y") return formatNumber(n->position().y);
        if (prop == "scale") return formatNumber(n->scale());
        if (prop == "rotation") return formatNumber(n->rotation());
        if (prop == "opacity") return std::to_string(n->opacity());
        if (prop == "z") return std::to_string(n->localZ());
        if (prop == "actions") return std::to_string(n->runningActionCount());
        if (prop == "image") {
            if (const auto* s = dynamic_cast<const Sprite*>(n)) return s->pictureName();
            if (const auto* item = dynamic_cast<const MenuImageItem*>(n)) return item->shownPicture();
            return {};
        }
        const auto* item = dynamic_cast<const MenuItem*>(n);
        if (prop == "enabled") return item ? (item->enabled() ? "true" : "false") : "(not a menu item)";
        return item ? (item->selected() ? "true" : "false") : "(not a menu item)";
    };
}

// Takes the path with or without its @. The running scene is searched first and wins when the
// active scene holds the same path.
Node* ScriptRunner::findNode(const std::string& path) const {
    const std::string p = !path.empty() && path[0] == '@' ? path.substr(1) : path;
    if (p.empty()) return nullptr;
    for (Node* scene : {engine_.scenes.runningScene(), engine_.scenes.activeScene()}) {
        if (!scene) continue;
        if (Node* n = scene->findPath(p)) return n;
    }
    return nullptr;
}

// `error` is set on failure and left alone otherwise, so callers must pass it in empty. An empty
// result by itself is a valid answer.
std::string ScriptRunner::answer(const std::vector<std::string>& words, std::string& error) {
    if (words.empty()) {
        error = "empty query";
        return {};
    }
    const auto it = queries_.find(words[0]);
    if (it == queries_.end()) {
        error = "unknown query '" + words[0] + "'";
        return {};
    }
    return it->second(std::vector<std::string>(words.begin() + 1, words.end()), error);
}

std::optional<std::string> ScriptRunner::query(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    if (!splitWords(line, words)) {
        error = "unterminated quote";
        return std::nullopt;
    }
    // Text left from an earlier call would make a good answer look like a failure below.
    error.clear();
    std::string v = answer(words, error);
    if (!error.empty()) return std::nullopt;
    return v;
}

// Starts afresh on each call. linesRead_ is reset here and not in parseText(), as it counts across
// all includes.
bool ScriptRunner::parse() {
    commands_.clear();
    linesRead_ = 0;
    return parseText(script_, name_, 0, 0);
}

// `include FILE` reads FILE (relative to the including file's folder) in its place; its commands
// report the line of the outermost include. Nesting is limited so that a cycle stops.
bool ScriptRunner::parseText(const std::string& script, const std::string& name, int depth, int outerLine) {
    // The main script has depth 0, so eight includes may be nested and the ninth is refused.
    constexpr int kMaxIncludeDepth = 8;
    std::istringstream in(script);
    std::string text;
    int lineNo = 0;
    // Always returns false, so that a check can report and leave in one statement. It names the
    // file being read and the line in it, unlike messages at run time, which give the outermost
    // line.
    auto bad = [&](const std::string& message) {
        failure_ = name + ":" + std::to_string(lineNo) + ": " + excerpt(message) + ": " + excerpt(text);
        *err_ << failure_ << "\n";
        return false;
    };
    while (std::getline(in, text)) {
        ++lineNo;
        // Blank and comment lines count too. The depth limit alone would not bound the work: ten
        // includes per file, eight levels deep, would already read a hundred million files.
        if (++linesRead_ > lineLimit_) {
            return bad("the script and its includes pass " + std::to_string(lineLimit_) + " lines");
        }
        std::vector<std::string> w;
        if (!splitWords(text, w)) return bad("unterminated quote");
        if (w.empty()) continue;
        if (w[0] == "include") {
            if (w.size() != 2) return bad("include needs one file");
            if (depth >= kMaxIncludeDepth) return bad("includes nested too deeply");
            // Given tests/menu/a.txt, `include b.txt` reads tests/menu/b.txt. An absolute path
            // replaces the folder altogether.
            const std::filesystem::path file = std::filesystem::path(name).parent_path() / w[1];
            std::string why;
            const auto included = readFile(file, &why);
            if (!included) return bad("cannot read '" + excerpt(file.string()) + "': " + why);
            if (!parseText(*included, file.string(), depth + 1, depth == 0 ? lineNo : outerLine)) return false;
            continue;
        }
        Command c;
        c.line = depth == 0 ? lineNo : outerLine;
        c.text = excerpt(text);
        // Index of the next unread word. point() moves it by one for a node and by two for
        // coordinates, and each command then checks that no words are left over.
        std::size_t at = 1;
        // Reads one point: "@NODE" or "X Y".
        auto point = [&](Point& p) {
            if (at < w.size() && !w[at].empty() && w[at][0] == '@') {
                p.byNode = true;
                p.path = w[at].substr(1);
                ++at;
                return !p.path.empty();
            }
            if (at + 1 >= w.size()) return false;
            const auto x = number(w[at]);
            const auto y = number(w[at + 1]);
            if (!x || !y) return false;
            p.x = static_cast<float>(*x);
            p.y = static_cast<float>(*y);
            at += 2;
            return true;
        };
        // Running node here catches a wrong property before the script starts. It changes nothing
        // in the scene, and the node may still be missing.
        auto checkQuery = [&](const std::vector<std::string>& q) {
            if (q.empty()) return bad("missing query");
            if (!queries_.count(q[0])) return bad("unknown query '" + q[0] + "'");
            if (q[0] == "node") {
                std::string error;
                queries_["node"](std::vector<std::string>(q.begin() + 1, q.end()), error);
                if (!error.empty()) return bad(error);
            }
            return true;
        };
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            c.op = Command::Op::Wait;
            const auto s = w.size() == 2 ? number(w[1]) : std::nullopt;
            if (!s || *s < 0) return bad("wait needs one number of seconds, not negative");
            if (*s > 3600) return bad("wait is limited to 3600 seconds");
            c.seconds = *s;
        } else if (cmd == "frames") {
            c.op = Command::Op::Frames;
            const auto n = w.size() == 2 ? number(w[1]) : std::nullopt;
            // The upper bound also keeps the cast to long in range where long has 32 bits.
            if (!n || *n < 0 || std::floor(*n) != *n || *n > 1e7) return bad("frames needs a whole number of frames");
            c.count = static_cast<long>(*n);
        } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel" || cmd == "tap") {
            c.op = cmd == "down" ? Command::Op::Down
                 : cmd == "move" ? Command::Op::Move
                 : cmd == "up"   ? Command::Op::Up
                 : cmd == "cancel" ? Command::Op::Cancel
                                 : Command::Op::Tap;
            if (!point(c.a) || at != w.size()) return bad(cmd + " needs a point: X Y or @NODE");
        } else if (cmd == "drag") {
            c.op = Command::Op::Drag;
            if (!point(c.a) || !point(c.b)) return bad("drag needs two points and a number of steps: drag FROM TO STEPS");
            // Exactly one word has to be left after the two points, or the line is refused.
            const auto n = at + 1 == w.size() ? number(w[at]) : std::nullopt;
            if (!n || *n < 1 || std::floor(*n) != *n || *n > 1e6) return bad("drag needs a whole number of steps, at least 1");
            c.count = static_cast<long>(*n);
        } else if (cmd == "key") {
            c.op = Command::Op::Key;
            if (w.size() != 2) return bad("key needs one key: back, escape, backspace or a code");
            if (w[1] == "back" || w[1] == "escape") {
                c.key = keys::Back;
            } else if (w[1] == "backspace") {
                c.key = keys::Backspace;
            } else {
                const auto n = number(w[1]);
                if (!n || std::floor(*n) != *n || std::fabs(*n) > 1e6) return bad("unknown key '" + w[1] + "'");
                c.key = static_cast<int>(*n);
            }
        } else if (cmd == "print") {
            c.op = Command::Op::Print;
            c.query.assign(w.begin() + 1, w.end());
            if (!checkQuery(c.query)) return false;
        } else if (cmd == "expect") {
            c.op = Command::Op::Expect;
            // The first comparison word ends the query. In `expect node @play x ~= 100 0.5` it is
            // word 4: words 1 to 3 are the query, word 5 the value and word 6 the tolerance, which
            // leaves `rest` at 7, the number of words.
            std::size_t op = 1;
            while (op < w.size() && !isCompare(w[op])) ++op;
            if (op >= w.size()) return bad("expect needs a comparison: ==, !=, <, > or ~=");
            c.query.assign(w.begin() + 1, w.begin() + static_cast<std::ptrdiff_t>(op));
            if (!checkQuery(c.query)) return false;
            c.compare = w[op];
            if (op + 1 >= w.size()) return bad("expect needs a value after " + c.compare);
            c.value = w[op + 1];
            std::size_t rest = op + 2;
            if (c.compare == "~=" && rest < w.size()) {
                const auto tol = number(w[rest]);
                if (!tol || *tol < 0) return bad("the tolerance of ~= must be a number, not negative");
                c.tolerance = *tol;
                ++rest;
            }
            if (rest != w.size()) return bad("unexpected words after the value");
            // == and != may compare plain text; the others dereference the parsed value in
            // execute() and rely on this check.
            if (c.compare != "==" && c.compare != "!=" && !number(c.value)) {
                return bad(c.compare + " compares numbers, '" + c.value + "' is not one");
            }
        } else if (pointer_script::isCommand(cmd)) {
            c.op = Command::Op::Pointer;
            std::string error;
            const auto step = pointer_script::parse(w, error);
            if (!step) return bad(error);
            c.pointer = *step;
        } else if (cmd == "steer") {
            c.op = Command::Op::Steer;
            const char* usage = "steer needs one point and may name what steers: steer X Y or steer @NODE, then keys, dpad or stick";
            if (!point(c.a)) return bad(usage);
            // In `steer 100 200 dpad` the point leaves `at` at 3 of 4 words, so the last one names
            // what steers. Without it the arrow keys do.
            if (at + 1 == w.size()) {
                const auto with = pointer_script::steerWith(w[at]);
                if (!with) return bad(usage);
                c.steerWith = *with;
                ++at;
            }
            if (at != w.size()) return bad(usage);
        } else if (cmd == "screenshot") {
            c.op = Command::Op::Screenshot;
            if (w.size() != 2) return bad("screenshot needs one file name");
            c.file = w[1];
        } else {
            return bad("unknown command '" + cmd + "'");
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

void ScriptRunner::frame() {
    // The hook takes the place of the tick, so it has to advance the engine itself; the deadline
    // is measured on the engine's clock.
    if (frameHook_) frameHook_();
    else engine_.tick(engine_.scenes.frameInterval());
}

// Runs n frames; false when the time limit is reached first or the application ended.
bool ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i) {
        if (engine_.scenes.ended()) return false;
        // The small slack absorbs rounding in the summed frame times, so a clock a hair short of
        // the deadline does not get one more frame.
        if (engine_.scenes.time() >= deadline_ - 1e-9) {
            timedOut_ = true;
            return false;
        }
        frame();
    }
    return true;
}

// On false the message has already been written through fail(), and the caller just returns
// Failed. Coordinates given as numbers are passed on without a check against the design area.
bool ScriptRunner::resolve(const Point& p, float& x, float& y, const Command& c) {
    if (!p.byNode) {
        x = p.x;
        y = p.y;
        return true;
    }
    Node* n = findNode(p.path);
    if (!n) {
        fail(Failed, name_ + ":" + std::to_string(c.line) + ": no node '" + p.path + "' in the running scene: " + c.text);
        return false;
    }
    const Vec2 centre = n->worldBoundingBox().center();
    // No finger reaches a point off the screen; touching there would pass or fail for nothing.
    const Size area = engine_.scenes.designSize();
    // A centre exactly on the edge is still accepted.
    if (centre.x < 0 || centre.y < 0 || centre.x > area.width || centre.y > area.height) {
        fail(Failed, name_ + ":" + std::to_string(c.line) + ": node '" + p.path + "' has its centre at (" +
                         formatNumber(centre.x) + ", " + formatNumber(centre.y) + "), outside the design area " +
                         formatNumber(area.width) + " x " + formatNumber(area.height) + ": " + c.text);
        return false;
    }
    x = centre.x;
    y = centre.y;
    return true;
}

// Hands `status` back so that callers can report and return in one statement. The message is cut
// to a longer excerpt than a script line gets, as it carries the place and the reason besides the
// line.
int ScriptRunner::fail(int status, const std::string& message) {
    failure_ = excerpt(message, 8 * kExcerptBytes);
    *err_ << failure_ << "\n";
    return status;
}

// Passed may also mean that frames() stopped early; run() tells the two apart by timedOut_. The
// engine's input must exist for every command, even print.
int ScriptRunner::execute(const Command& c) {
    using Op = Command::Op;
    InputRouter& input = *engine_.input;
    const std::string where = name_ + ":" + std::to_string(c.line) + ": ";
    auto inject = [&](const char* kind, float x, float y) {
        // Recorded before the touch is delivered, so that the input comes ahead of whatever it
        // sets off in the trace.
        engine_.trace.emit("input", {{"kind", kind}, {"x", x}, {"y", y}, {"line", c.line}});
        const Vec2 at{x, y};
        // The first letter of `kind` picks the call, so a new kind starting with d, m or u would
        // go to the wrong one.
        if (kind[0] == 'd') input.touchDown(kTouchId, at);
        else if (kind[0] == 'm') input.touchMove(kTouchId, at);
        else if (kind[0] == 'u') input.touchUp(kTouchId, at);
        else input.touchCancel(kTouchId, at);
    };
    float x = 0, y = 0, x2 = 0, y2 = 0;
    switch (c.op) {
        case Op::Wait: {
            const double dt = engine_.scenes.frameInterval();
            // Rounds up to whole frames: 0.25 s at 0.1 s a frame runs 3. Taking 1e-6 off first
            // keeps a quotient like 3.0000001 from costing a fourth frame.
            frames(static_cast<long>(std::ceil(c.seconds / dt - 1e-6)));
            return Passed;
        }
        case Op::Frames: frames(c.count); return Passed;
        case Op::Down:
        case Op::Move:
        case Op::Up:
        case Op::Cancel: {
            if (!resolve(c.a, x, y, c)) return Failed;
            inject(c.op == Op::Down ? "down" : c.op == Op::Move ? "move" : c.op == Op::Up ? "up" : "cancel", x, y);
            return Passed;
        }
        case Op::Tap: {
            if (!resolve(c.a, x, y, c)) return Failed;
            inject("down", x, y);
            // The engine gets one frame with the finger down. The result is ignored so that the
            // finger is lifted even when that frame was refused.
            frames(1);
            inject("up", x, y);
            return Passed;
        }
        case Op::Drag: {
            // Both ends are found before the finger goes down, so a missing second node does not
            // leave it there. A node that moves during the drag is not followed.
            if (!resolve(c.a, x, y, c) || !resolve(c.b, x2, y2, c)) return Failed;
            inject("down", x, y);
            for (long i = 1; i <= c.count; ++i) {
                if (!frames(1)) break;
                // Four steps from x = 0 to 100 move to 25, 50, 75 and 100, each after a frame of
                // its own. If the frames stop early, the finger is still lifted at the end point.
                const float k = static_cast<float>(i) / static_cast<float>(c.count);
                inject("move", x + (x2 - x) * k, y + (y2 - y) * k);
            }
            inject("up", x2, y2);
            return Passed;
        }
        case Op::Key:
            engine_.trace.emit("input", {{"kind", "key"}, {"code", c.key}, {"line", c.line}});
            // Pressed and released with no frame in between.
            input.keyPressed(c.key);
            input.keyReleased(c.key);
            return Passed;
        case Op::Print: {
            std::string error;
            const std::string v = answer(c.query, error);
            if (!error.empty()) return fail(BadScript, where + error + ": " + c.text);
            *out_ << joined(c.query) << " = " << v << "\n";
            return Passed;
        }
        case Op::Expect: {
            std::string error;
            const std::string actual = answer(c.query, error);
            if (!error.empty()) return fail(BadScript, where + error + ": " + c.text);
            const auto a = number(actual), want = number(c.value);
            bool ok = false;
            if (c.compare == "==" || c.compare == "!=") {
                // The tolerance grows with the wanted value: 0.0005 for 500, and 1e-6 for anything
                // up to 1. Numbers match by value, so 1.0 equals 1; if either side is not a
                // number, the texts have to be identical.
                const bool same = a && want ? std::fabs(*a - *want) <= 1e-6 * std::max(1.0, std::fabs(*want)) : actual == c.value;
                ok = c.compare == "==" ? same : !same;
            } else if (a) {
                if (c.compare == "<") ok = *a < *want;
                else if (c.compare == ">") ok = *a > *want;
                else ok = std::fabs(*a - *want) <= c.tolerance;
            }
            // Emitted ahead of the failure below, so the trace holds failed expectations as well.
            engine_.trace.emit("expect", {{"line", c.line}, {"query", joined(c.query)}, {"op", c.compare},
                                          {"value", c.value}, {"actual", actual}, {"ok", ok}});
            if (!ok) {
                std::string want_ = c.value;
                if (c.compare == "~=") want_ += " (within " + formatNumber(c.tolerance) + ")";
                return fail(Failed, where + "expect failed: " + joined(c.query) + " " + c.compare + " " + want_ +
                                        ", actual: " + (actual.empty() ? "(empty)" : actual));
            }
            return Passed;
        }
        case Op::Pointer:
            engine_.trace.emit("input", {{"kind", c.pointer.kind == pointer_script::Step::Kind::Stick ? "stick"
                                                  : c.pointer.kind == pointer_script::Step::Kind::Hold  ? "hold"
                                                                                                        : "release"},
                                         {"key", c.pointer.name}, {"line", c.line}});
            pointer_script::apply(engine_, c.pointer, pad_ ? &*pad_ : nullptr);
            return Passed;
        case Op::Steer: {
            // The target is fixed here; a node that moves while the pointer is on its way is not
            // followed.
            if (!resolve(c.a, x, y, c)) return Failed;
            engine_.trace.emit("input", {{"kind", "steer"}, {"x", x}, {"y", y}, {"line", c.line}});
            const float dt = engine_.scenes.frameInterval();
            for (int i = 0; i < kSteerFrames; ++i) {
                if (pointer_script::steerTowards(engine_.pointer, {x, y}, dt, c.steerWith, pad_ ? &*pad_ : nullptr)) return Passed;
                if (!frames(1)) {
                    // Keys would stay held after an early stop. Passed is returned because run()
                    // itself reports a timeout or sees that the application has ended.
                    pointer_script::stopSteering(engine_.pointer, pad_ ? &*pad_ : nullptr);
                    return Passed;
                }
            }
            pointer_script::stopSteering(engine_.pointer, pad_ ? &*pad_ : nullptr);
            return fail(Failed, where + "the pointer did not reach the point: " + c.text);
        }
        case Op::Screenshot:
            // A run without a renderer can still pass; the warning is all that tells of the
            // missing picture.
            if (!screenshot_) {
                *err_ << where << "warning: no renderer, screenshot " << excerpt(c.file) << " skipped\n";
                return Passed;
            }
            if (!screenshot_(c.file)) return fail(Failed, where + "the screenshot " + c.file + " could not be written");
            return Passed;
    }
    return Passed;
}

int ScriptRunner::run() {
    failure_.clear();
    timedOut_ = false;
    if (!parse()) {
        engine_.trace.emit("scriptEnd", {{"status", static_cast<int>(BadScript)}, {"error", failure_}});
        return BadScript;
    }
    // The script's own length in virtual seconds, to bound the run.
    double length = 0;
    const double dt = engine_.scenes.frameInterval();
    for (const auto& c : commands_) {
        // Rounding up to whole frames can add almost one frame to a wait, hence the extra dt.
        if (c.op == Command::Op::Wait) length += c.seconds + dt;
        if (c.op == Command::Op::Frames || c.op == Command::Op::Drag) length += static_cast<double>(c.count) * dt;
        if (c.op == Command::Op::Tap) length += dt;
        // Steering may take longer than this, up to kSteerFrames frames; the excess has to fit
        // into margin_.
        if (c.op == Command::Op::Steer) length += kSteerSeconds;
    }
    // An absolute point on the engine's clock, which need not start at zero. A given time limit
    // replaces the estimate and its margin.
    deadline_ = engine_.scenes.time() + (timeLimit_ ? *timeLimit_ : length + margin_);

    int status = Passed;
    bool endNoted = false;
    for (const auto& c : commands_) {
        // Expectations still run after the end, so that a script can check ended and exitstatus.
        if (engine_.scenes.ended() && c.op != Command::Op::Expect && c.op != Command::Op::Print) {
            if (!endNoted) {
                *err_ << name_ << ":" << c.line << ": the application has ended (status " << engine_.scenes.exitStatus()
                      << "); only expect and print lines run from here\n";
                endNoted = true;
            }
            continue;
        }
        status = execute(c);
        // A failure of the command itself takes precedence over the timeout.
        if (status == Passed && timedOut_) {
            status = fail(TimedOut, name_ + ":" + std::to_string(c.line) + ": time limit of " +
                                        formatNumber(deadline_) + " s virtual time reached: " + c.text);
        }
        if (status != Passed) break;
    }
    // The application's own exit status becomes the result, but not over a failure of the script.
    if (status == Passed && engine_.scenes.ended()) status = engine_.scenes.exitStatus();
    engine_.trace.emit("scriptEnd", {{"status", status}});
    // Checked after scriptEnd so that the last record is covered too. A failure status up to
    // TimedOut is kept, as it says more than a lost trace; a pass or a higher status gives way to
    // Failed.
    if (traceFile_ && !traceFile_->flush() && (status == Passed || status > TimedOut)) {
        status = fail(Failed,
                      name_ + ": cannot write the trace file " + excerpt(traceName_.string()) + " (is the disk full?)");
    }
    return status;
}

}  // namespace eng

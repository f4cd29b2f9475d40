/*
 * Turns command-line arguments into WindowOptions fields. parseWindowOptions walks the list and
 * hands the current position to parseWindowOption, whose result says how far to advance, that the
 * argument is no window option, or that parsing must stop. Numbers are parsed into locals by
 * parseInt and parseSize and reach the options only after their checks pass. No state is kept
 * between calls: the caller's struct carries it, so a later option overwrites an earlier one of
 * the same kind.
 */
#include "platform/video/WindowOptions.h"

#include <charconv>

#include "engine/util/Excerpt.h"

namespace plat {

namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

// Accepts only text that is a decimal integer from end to end: from_chars takes no leading space
// or plus sign, a number too large for int sets ec, and the ptr check refuses leftovers, so "12px"
// fails.
bool parseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x of either case: "1280x720" gives 1280 and 720, while "1x2x3" fails because
// "2x3" is not a number. When only the height is bad, w has already been written.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const std::string_view s(text);
    return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h);
}

}  // namespace

int parseWindowOption(const std::vector<std::string>& args, std::size_t i, WindowOptions& out, std::string& error) {
    if (i >= args.size()) return 0;
    const std::string& a = args[i];
    if (a == "--fullscreen") {
        out.fullscreen = true;
        return 1;
    }
    if (a == "--windowed") {
        out.fullscreen = false;
        return 1;
    }
    if (a == "--hidecursor") {
        out.hideCursor = true;
        return 1;
    }
    if (a == "--stats") {
        out.showStatistics = true;
        return 1;
    }
    if (a == "--full-redraw") {
        out.fullRedraw = true;
        return 1;
    }
    // Names are sorted out before the value check, so an unknown last argument returns 0 instead
    // of an error about a missing value.
    if (a != "--size" && a != "--screenshot" && a != "--screenshot-frame" && a != "--drawing") return 0;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return -1;
    }
    const std::string& v = args[i + 1];
    if (a == "--size") {
        int w = 0, h = 0;
        if (!parseSize(v, w, h)) {
            error = "--size expects WIDTHxHEIGHT, e.g. 1280x720, not \"" + eng::excerpt(v) + "\"";
            return -1;
        }
        // Both bounds are inclusive; zero and negative sides, which parseInt lets through, are
        // refused here.
        if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) {
            error = "--size " + v + ": each side must be between " + std::to_string(kMinSide) + " and " +
                    std::to_string(kMaxSide);
            return -1;
        }
        out.width = w;
        out.height = h;
        out.sizeChosen = true;
    } else if (a == "--screenshot") {
        out.screenshotPath = v;
    } else if (a == "--drawing") {
        if (v == "auto") out.drawing = Drawing::Automatic;
        else if (v == "gl") out.drawing = Drawing::Gl;
        else if (v == "cpu") out.drawing = Drawing::Cpu;
        else {
            error = "--drawing expects auto, gl or cpu, not \"" + v + "\"";
            return -1;
        }
    } else {
        int n = 0;
        // 0 is refused because screenshotFrame uses it to mean the end of the run.
        if (!parseInt(v, n) || n < 1) {
            error = "--screenshot-frame expects a frame number of 1 or more, not \"" + v + "\"";
            return -1;
        }
        out.screenshotFrame = n;
    }
    return 2;
}

bool parseWindowOptions(const std::vector<std::string>& args, WindowOptions& out, std::vector<std::string>& rest,
                        std::string& error) {
    // For --stats, level, --size, 800x600 the index goes 0, 1, 2, 4 and rest receives only level.
    // On a failure, options already applied and arguments already put in rest stay there.
    for (std::size_t i = 0; i < args.size();) {
        const int used = parseWindowOption(args, i, out, error);
        if (used < 0) return false;
        if (used == 0) {
            rest.push_back(args[i]);
            ++i;
        } else {
            i += static_cast<std::size_t>(used);
        }
    }
    return true;
}

const char* windowOptionsHelp() {
    return "  --fullscreen          start fullscreen (F11 toggles)\n"
           "  --windowed            start in a window (default)\n"
           "  --size WxH            window size, e.g. 1280x720 (default 960x640; at most the\n"
           "                        largest display)\n"
           "  --hidecursor          show no pointer (for touch screens)\n"
           "  --stats               print frame time and draw calls about once a second\n"
           "  --full-redraw         redraw the whole window every frame, not only what changed\n"
           "  --drawing WHO         auto (default), gl or cpu: who draws the pictures; auto\n"
           "                        takes the CPU where OpenGL has no GPU to draw with\n"
           "  --screenshot FILE     write the last frame drawn as a PNG when the run ends\n"
           "  --screenshot-frame N  write frame N instead (with --screenshot)\n";
}

}  // namespace plat

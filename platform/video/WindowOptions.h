#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Picture.h"

namespace plat {

// What the game asks of the GL context; set before the window exists.
struct GlAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
    int samples = 0;  // no multisampling
};

// Who draws the pictures: OpenGL, or the CPU (where GL itself would draw on the CPU, the
// game's own drawing costs far less for small changes).
enum class Drawing { Automatic, Gl, Cpu };

struct WindowOptions {
    std::string title = "horsecare";
    std::string appId;     // window class, matched by desktops with the menu entry; empty: SDL's
    std::optional<Picture> icon;  // the window's icon (straight alpha); none: the desktop's own
    int width = 960;  // window size in screen coordinates when not fullscreen
    int height = 640;
    // The size was asked for (--size): a window larger than the largest display is refused
    // then, where the default size is left to the desktop to fit.
    bool sizeChosen = false;
    bool fullscreen = false;
    bool hidden = false;          // make the window but never show it (tests)
    bool hideCursor = false;      // neither the drawn pointer nor the system cursor
    bool showStatistics = false;  // print frame time and draw calls about once a second
    bool fullRedraw = false;      // redraw the whole window every frame instead of what changed
    Drawing drawing = Drawing::Automatic;  // Automatic: the CPU where GL is a software rasteriser
    // Written as PNG after frame `screenshotFrame` was drawn, or when the run ends if that is 0.
    std::string screenshotPath;
    int screenshotFrame = 0;
    GlAttributes gl;
};

// The window options of a command line:
//   --fullscreen | --windowed   start fullscreen or in a window (the last one wins; F11 toggles)
//   --size WxH                  window size, each side 64..8192 and no larger than the largest
//                               display (checked when the window opens), e.g. --size 1280x720
//   --hidecursor                show no pointer at all (touch screens)
//   --stats                     print frame time and draw calls about once a second
//   --full-redraw               redraw the whole window every frame (for comparison)
//   --drawing auto|gl|cpu       who draws: OpenGL, the CPU, or (auto, the default) the CPU
//                               where OpenGL has no GPU and draws on the CPU itself
//   --screenshot FILE           write the last frame drawn as a PNG when the run ends ...
//   --screenshot-frame N        ... or the frame N (1 = the first) instead
// Returns how many arguments from args[i] on belong to a window option: 0 when args[i] is
// none, -1 for a bad or missing value, with a message in `error`.
int parseWindowOption(const std::vector<std::string>& args, std::size_t i, WindowOptions& out, std::string& error);

// Applies every window option of `args`; the other arguments are appended to `rest` in order.
// False with a message on the first bad option.
bool parseWindowOptions(const std::vector<std::string>& args, WindowOptions& out, std::vector<std::string>& rest,
                        std::string& error);

// One line per option, for a program's --help.
[[nodiscard]] const char* windowOptionsHelp();

}  // namespace plat

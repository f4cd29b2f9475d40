/*
 * Wraps a message at spaces, one source line at a time, and passes it to SDL's error box once
 * video has started.
 */
#include "platform/video/MessageWindow.h"

#include <SDL.h>

#include "platform/video/GameWindow.h"

namespace plat {

namespace {
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so a two-byte letter adds 1.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}
}  // namespace

std::string wrapText(const std::string& text, std::size_t columns) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        std::size_t at = start;
        while (at < end) {
            const std::size_t space = std::min(text.find(' ', at), end);
            const std::string word = text.substr(at, space - at);
            // The 1 is the joining space: with 8 columns, "abc" and "defg" share a line (3 + 1 + 4
            // = 8).
            if (!line.empty() && characters(line) + 1 + characters(word) > columns) {
                out += line + '\n';
                line.clear();
            } else if (!line.empty()) {
                line += ' ';
            }
            line += word;
            at = space + 1;
        }
        out += line;
        // Only where a newline was found, so the text gains none at its end.
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

bool showErrorWindow(const std::string& title, const std::string& text) {
    if (!GameWindow::startVideo()) return false;
    // The wrapped temporary lives until the call returns, which keeps its c_str() valid.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), wrapText(text, 64).c_str(), nullptr) == 0;
}

}  // namespace plat

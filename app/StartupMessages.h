#pragma once
#include <string>
#include <vector>

// What a parent reads when the game cannot start, in each language the game speaks. The words
// say what happened and what to do; the technical detail (English, as on stderr) follows them.
enum class StartupProblem {
    NoPack,      // no asset pack anywhere it looked
    BrokenPack,  // a pack with files missing or damaged
    NoWindow,    // no window could be opened, or nothing can draw in it
};

struct StartupMessage {
    std::string title;  // the game's name in that language
    std::string text;
};

// The message in `language` ("de", "pt_BR"...: its first two letters count), English for a
// language the game doesn't speak.
[[nodiscard]] StartupMessage startupMessage(StartupProblem problem, const std::string& language);

// The languages the messages are written in, English first.
[[nodiscard]] std::vector<std::string> startupMessageLanguages();

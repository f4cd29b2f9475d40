#pragma once
#include <string_view>

// Whether a sound the game plays is a spoken line (a "sounds/" entry of the language tables,
// assets/lines/), for which the music steps back. Names as the scenes ask for them.
[[nodiscard]] bool isSpokenLine(std::string_view path);

#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Outside text (a script line, a file name, an environment value) short enough to quote in one
// message: at most `limit` bytes, cut at a character boundary and marked with "..." when longer.
inline constexpr std::size_t kExcerptBytes = 120;

[[nodiscard]] inline std::string excerpt(std::string_view text, std::size_t limit = kExcerptBytes) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Never split a UTF-8 sequence: step back over its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// One log line about one file or name: `phrase "name"`, the name cut short.
[[nodiscard]] inline std::string namedProblem(std::string_view phrase, std::string_view name) {
    return std::string(phrase) + " \"" + excerpt(name) + "\"";
}

}  // namespace eng

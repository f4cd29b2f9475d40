/*
 * Reduces locale-style text to a folder-style language code, and makes arbitrary text fit for a
 * log line. The character tests compare plain ASCII ranges, so the process locale has no influence
 * on the result.
 */
#include "engine/files/LanguageCode.h"

#include <vector>

namespace eng {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool alnum(char c) { return letter(c) || (c >= '0' && c <= '9'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool allOf(std::string_view s, bool (*test)(char)) {
    for (const char c : s) {
        if (!test(c)) return false;
    }
    return true;
}

}  // namespace

std::string canonicalLanguageCode(std::string_view text) {
    // The codeset and the modifier of a locale name are not part of the language.
    text = text.substr(0, std::min(text.find_first_of(".@"), text.size()));
    std::vector<std::string_view> subtags;
    while (true) {
        const auto cut = text.find_first_of("-_");
        subtags.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    // Always present: empty text still yields one empty subtag, which the length test then
    // refuses.
    const std::string_view language = subtags[0];
    if (language.size() < 2 || language.size() > 3 || !allOf(language, letter)) return {};
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        // Subtags that will be dropped must still be well formed, so "de-" is refused for its
        // empty tail.
        if (subtags[i].empty() || subtags[i].size() > 8 || !allOf(subtags[i], alnum)) return {};
    }
    std::string out;
    for (const char c : language) out += lower(c);
    // Only the second position counts: "zh-Hant-TW" gives "zh", because "Hant" has four letters.
    if (subtags.size() > 1 && subtags[1].size() == 2 && allOf(subtags[1], letter)) {
        out += '_';
        out += upper(subtags[1][0]);
        out += upper(subtags[1][1]);
    }
    return out;
}

std::string logExcerpt(std::string_view text, std::size_t limit) {
    std::string out;
    for (const char c : text.substr(0, limit)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > limit) out += "...";
    return out;
}

}  // namespace eng

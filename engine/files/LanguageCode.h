#pragma once
#include <string>
#include <string_view>

namespace eng {

// A language code as the pack names its folders (`ll`, `lll` or `ll_CC`: "de", "pt_BR"), from
// the ways people, locales and browsers write one: "DE", "de-DE", "de_de", "pt-BR",
// "de_AT.UTF-8@euro". The region is the subtag right after the language when it has two
// letters; further subtags (scripts, variants, "es-419") are dropped. Empty when the text is no
// language code at all. Pure; any thread.
[[nodiscard]] std::string canonicalLanguageCode(std::string_view text);

// At most the first `limit` bytes of a value for a log line, with anything but printable ASCII
// shown as '?' and "..." where it was cut: a bad option of 10 kB is quoted by its start.
[[nodiscard]] std::string logExcerpt(std::string_view text, std::size_t limit = 24);

}  // namespace eng

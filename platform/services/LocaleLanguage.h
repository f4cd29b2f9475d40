#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Reads an environment variable; null when it is unset.
using EnvironmentReader = std::function<const char*(const char*)>;

// The languages the desktop asks for, most wanted first, read as gettext reads them: the locale
// is the first non-empty of LC_ALL, LC_MESSAGES and LANG ("C" when none is set); LANGUAGE, a
// colon-separated list, takes its place when set, unless the locale is "C" or "POSIX", which
// mean the untranslated program. Codesets and modifiers are dropped ("de_AT.UTF-8@euro" is "de_AT");
// "C" and "POSIX" read as "en".
[[nodiscard]] std::vector<std::string> localeLanguages(const EnvironmentReader& getenv);

struct LanguageChoice {
    std::string code;     // "en", or a language the pack has
    std::string missing;  // what was asked for and is not in the pack, for one log line; else empty
};

// Picks the language to play in: the option (--lang) when given, else the first of the wanted
// languages the pack has, trying "de_AT" before "de". Codes are matched in any case and with
// either separator (eng::canonicalLanguageCode: "DE", "de-DE", "pt-br"). English needs no files,
// so "en" and its regional variants stop the search. When nothing asked for is in the pack,
// English plays and `missing` names the first language that was asked for (at most a short
// start of it, for a log line).
[[nodiscard]] LanguageChoice chooseLanguage(const std::string& option, const std::vector<std::string>& wanted,
                                            const std::function<bool(const std::string&)>& available);

}  // namespace plat

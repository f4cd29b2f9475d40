/*
 * Turns the locale variables or an explicit option into one language code. localeLanguages builds
 * an ordered wish list through the reader it is given, and chooseLanguage walks such a list,
 * asking `available` about each candidate until one fits or English ends the search. Neither keeps
 * any state.
 */
#include "platform/services/LocaleLanguage.h"

#include "engine/files/LanguageCode.h"

namespace plat {

namespace {

std::string stripCodeset(const std::string& value) {
    const auto cut = value.find_first_of(".@");
    return cut == std::string::npos ? value : value.substr(0, cut);
}

bool isCLocale(const std::string& value) { return value == "C" || value == "POSIX"; }

// The codeset goes first, so that "C.UTF-8" is recognised and becomes "en".
std::string normalised(const std::string& value) {
    const std::string code = stripCodeset(value);
    return isCLocale(code) ? "en" : code;
}

// "de_AT" first, then "de"; a plain "de" alone.
std::vector<std::string> variants(const std::string& code) {
    std::vector<std::string> out{code};
    const auto cut = code.find('_');
    if (cut != std::string::npos && cut > 0) out.push_back(code.substr(0, cut));
    return out;
}

// Matches "en" and "en_GB", but not a longer code such as "enm".
bool isEnglish(const std::string& code) { return code == "en" || code.rfind("en_", 0) == 0; }

}  // namespace

std::vector<std::string> localeLanguages(const EnvironmentReader& getenv) {
    auto value = [&](const char* name) -> std::string {
        const char* v = getenv(name);
        return v ? std::string(v) : std::string();
    };
    // The first that is set and not empty; the C locale when none is.
    const std::string locale = [&value] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            std::string v = value(name);
            if (!v.empty()) return v;
        }
        return std::string("C");
    }();
    std::vector<std::string> out;
    const std::string list = isCLocale(locale) ? std::string() : value("LANGUAGE");
    std::size_t start = 0;
    while (start < list.size()) {
        // Without another colon find gives npos, which min turns into the list's end. The empty
        // part in "de::fr" is skipped.
        const auto end = std::min(list.find(':', start), list.size());
        if (end > start) out.push_back(normalised(list.substr(start, end - start)));
        start = end + 1;
    }
    if (out.empty()) out.push_back(normalised(locale));
    return out;
}

LanguageChoice chooseLanguage(const std::string& option, const std::vector<std::string>& wanted,
                              const std::function<bool(const std::string&)>& available) {
    // A given option replaces the whole wish list.
    const std::vector<std::string> asked = option.empty() ? wanted : std::vector<std::string>{normalised(option)};
    std::string missing;
    for (const auto& given : asked) {
        // Written in any case and with either separator: "DE", "de-DE" and "de_DE" are German.
        const std::string code = eng::canonicalLanguageCode(given);
        if (!code.empty()) {
            for (const auto& v : variants(code)) {
                // English ends the search even when later wishes are in the pack; `missing` still
                // names an earlier one that failed.
                if (isEnglish(v)) return {"en", missing};
                if (available(v)) return {v, {}};
            }
        }
        // Only the first failure is kept.
        if (missing.empty()) missing = eng::logExcerpt(option.empty() ? (code.empty() ? given : code) : option);
    }
    return {"en", missing};
}

}  // namespace plat

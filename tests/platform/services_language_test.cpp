// The language the game plays in: from the desktop's locale variables as gettext reads them,
// or from --lang, with English when the pack lacks what is asked for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/services/LocaleLanguage.h"

namespace {

struct Case {
    std::map<std::string, std::string> env;
    std::string option;
    std::string code;
    std::string missing;
};

plat::LanguageChoice choose(const Case& c) {
    const std::set<std::string> pack{"de", "fr", "pt", "pt_BR"};
    const auto wanted = plat::localeLanguages([&c](const char* name) -> const char* {
        const auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    });
    return plat::chooseLanguage(c.option, wanted, [&pack](const std::string& code) { return pack.count(code) > 0; });
}

TEST(LanguageChoice, FromTheEnvironmentAndTheOption) {
    const Case cases[] = {
        // Nothing set is the C locale: English.
        {{}, "", "en", ""},
        {{{"LANG", "de_DE.UTF-8"}}, "", "de", ""},
        {{{"LANG", "de_AT.UTF-8"}}, "", "de", ""},           // region falls back to the language
        {{{"LANG", "de_DE.UTF-8@euro"}}, "", "de", ""},      // modifier dropped
        {{{"LANG", "pt_BR.UTF-8"}}, "", "pt_BR", ""},        // the region when the pack has it
        {{{"LANG", "pt_PT.UTF-8"}}, "", "pt", ""},
        {{{"LANG", "en_GB.UTF-8"}}, "", "en", ""},
        // Precedence: LC_ALL, then LC_MESSAGES, then LANG; empty values are skipped.
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "pt_PT"}}, "", "fr", ""},
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, "", "de", ""},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "fr_FR"}}, "", "fr", ""},
        // LANGUAGE is a list, tried in order, in place of the locale.
        {{{"LANGUAGE", "fr:de"}, {"LANG", "de_DE.UTF-8"}}, "", "fr", ""},
        {{{"LANGUAGE", "sv:de_CH:fr"}, {"LANG", "fr_FR.UTF-8"}}, "", "de", ""},
        {{{"LANGUAGE", "::fr"}, {"LANG", "de_DE.UTF-8"}}, "", "fr", ""},
        {{{"LANGUAGE", ""}, {"LANG", "de_DE.UTF-8"}}, "", "de", ""},
        {{{"LANGUAGE", "sv"}, {"LANG", "de_DE.UTF-8"}}, "", "en", "sv"},
        {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, "", "en", ""},
        // ... but not when the locale is C or POSIX: the untranslated program.
        {{{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, "", "en", ""},
        {{{"LANGUAGE", "de"}, {"LANG", "POSIX"}}, "", "en", ""},
        {{{"LANGUAGE", "de"}}, "", "en", ""},  // no locale set is C too
        {{{"LANG", "C.UTF-8"}}, "", "en", ""},
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, "", "de", ""},
        // A language the pack lacks: English, and the one to name in the log line.
        {{{"LANG", "sv_SE.UTF-8"}}, "", "en", "sv_SE"},
        // The option wins over everything and is read the same way.
        {{{"LANGUAGE", "fr"}, {"LC_ALL", "fr_FR.UTF-8"}}, "de", "de", ""},
        {{{"LC_ALL", "C"}}, "de_AT.UTF-8", "de", ""},
        {{{"LANG", "de_DE.UTF-8"}}, "en", "en", ""},
        {{{"LANG", "de_DE.UTF-8"}}, "xx", "en", "xx"},
        {{{"LANG", "de_DE.UTF-8"}}, "../de", "en", "../de"},
        // Codes in any case and with either separator.
        {{}, "DE", "de", ""},
        {{}, "de-DE", "de", ""},
        {{}, "de_DE", "de", ""},
        {{}, "pt-BR", "pt_BR", ""},
        {{}, "PT_br", "pt_BR", ""},
        {{}, "pt-PT", "pt", ""},
        {{}, "pt", "pt", ""},
        {{}, "EN-gb", "en", ""},
        {{{"LANG", "PT_BR.utf8"}}, "", "pt_BR", ""},
        {{{"LANGUAGE", "sv-SE:DE-ch"}, {"LANG", "fr_FR.UTF-8"}}, "", "de", ""},
        // A bad value is named by its start only.
        {{}, std::string(10000, 'x'), "en", std::string(24, 'x') + "..."},
        {{{"LANGUAGE", "../../etc:fr"}, {"LANG", "de_DE.UTF-8"}}, "", "fr", ""},
        {{{"LANGUAGE", "a\nb"}, {"LANG", "de_DE.UTF-8"}}, "", "en", "a?b"},
    };
    for (const auto& c : cases) {
        std::string label = "option '" + c.option.substr(0, 40) + "'";
        for (const auto& [k, v] : c.env) label += " " + k + "=" + v;
        const auto got = choose(c);
        EXPECT_EQ(got.code, c.code) << label;
        EXPECT_EQ(got.missing, c.missing) << label;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/StartupMessages.h"
#include "platform/video/MessageWindow.h"

namespace {

// The lettering of the title sign in a language's table of lines.
std::string titleSign(const std::string& code) {
    std::ifstream in(std::string(HORSECARE_SOURCE_DIR) + "/assets/lines/" + code + ".txt");
    const std::string key = "mainMenu/Title.png = ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return {};
}

// Every language the game speaks has every message, under the title the game shows.
TEST(StartupMessages, EveryLanguageHasEveryMessageUnderItsTitle) {
    const auto languages = startupMessageLanguages();
    ASSERT_EQ(languages.size(), 7u);
    EXPECT_EQ(languages.front(), "en");
    for (const std::string& code : languages) {
        const std::string sign = titleSign(code);
        EXPECT_FALSE(sign.empty()) << code << " has no table of lines";
        for (const auto problem : {StartupProblem::NoPack, StartupProblem::BrokenPack, StartupProblem::NoWindow}) {
            const StartupMessage m = startupMessage(problem, code);
            EXPECT_EQ(m.title, sign) << code;
            EXPECT_EQ(m.text.rfind(sign, 0), 0u) << code << ": " << m.text;
            if (code != "en") {
                EXPECT_NE(m.text, startupMessage(problem, "en").text) << code;
            }
        }
    }
    // Every language with a table of lines has its messages, a regional one (pt_BR) its language's.
    const std::regex code("[a-z]{2,3}(_[A-Z]{2})?");
    for (const auto& e : std::filesystem::directory_iterator(std::string(HORSECARE_SOURCE_DIR) + "/assets/lines")) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".txt" || !std::regex_match(stem, code)) continue;
        EXPECT_EQ(startupMessage(StartupProblem::NoPack, stem).title, titleSign(stem)) << stem;
    }
    // A region plays its language; a language the game doesn't speak reads English.
    EXPECT_EQ(startupMessage(StartupProblem::NoPack, "pt_BR").title, titleSign("pt"));
    EXPECT_EQ(startupMessage(StartupProblem::NoPack, "nl").title, "Horse Care");
}

TEST(MessageWindow, TextIsWrappedAtSpaces) {
    const struct {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    } cases[] = {
        {"", 10, ""},
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"a verylongword b", 4, "a\nverylongword\nb"},
        {"keeps\n\nparagraphs apart", 10, "keeps\n\nparagraphs\napart"},
        {"zwölf Äpfel grün", 11, "zwölf Äpfel\ngrün"},  // characters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(plat::wrapText(c.text, c.columns), c.wrapped) << c.text;
}

}  // namespace

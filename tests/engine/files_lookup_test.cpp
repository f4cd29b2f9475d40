// The file lookup with a language chosen: translated files first, the untranslated ones when a
// translation is missing, and nothing that leaves the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "engine/files/FileLookup.h"
#include "engine/files/LanguageCode.h"
#include "engine/util/Log.h"
#include "tests/platform/services_support.h"

namespace fs = std::filesystem;

namespace {

// Builds a small pack in a scratch directory for each test and asks the lookup for names in it.
// SetUp writes the files, makes the pack the root and adds one search path; the tests then pick a
// language and compare what found() returns, a path relative to the root or "-" for nothing.
class LanguageLookup : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here also skips the test body. With an empty path, "pack" would be created in
        // the working directory.
        ASSERT_FALSE(dir_.path().empty());
        root_ = dir_.path() / "pack";
        // The French folder stays empty: a language that exists but translates nothing.
        for (const char* d : {"sounds", "mainMenu", "lang/de/sounds", "lang/de/mainMenu", "lang/fr"})
            fs::create_directories(root_ / d);
        for (const char* f : {"sounds/hammer.mp3", "sounds/rain.mp3", "mainMenu/Title.png", "lang/de/sounds/hammer.mp3",
                              "lang/de/mainMenu/Title.png"})
            services_test::writeFile(root_ / f, f);
        // A real file beside the pack, so that a name leading out would find something if it were
        // let through.
        services_test::writeFile(dir_.path() / "secret.mp3", "outside");
        files_.setRoot(root_);
        files_.appendSearchPath("sounds");
        files_.setLog(&log_);
    }

    [[nodiscard]] std::string found(const std::string& name) const {
        const auto p = files_.resolve(name);
        return p ? p->lexically_relative(root_).generic_string() : std::string("-");
    }

    services_test::ScratchDir dir_;
    fs::path root_;
    // Declared before the lookup, which is given its address, and so destroyed after it.
    eng::Log log_;
    eng::FileLookup files_;
};

TEST_F(LanguageLookup, TranslatedFilesComeFirstAndMissingOnesPlayUntranslated) {
    struct Case {
        std::string language, name, expected;
    };
    const Case cases[] = {
        {"", "sounds/hammer.mp3", "sounds/hammer.mp3"},
        {"de", "sounds/hammer.mp3", "lang/de/sounds/hammer.mp3"},
        {"de", "hammer.mp3", "lang/de/sounds/hammer.mp3"},  // through the search path
        {"de", "mainMenu/Title.png", "lang/de/mainMenu/Title.png"},
        {"de", "sounds/rain.mp3", "sounds/rain.mp3"},  // no translation
        {"fr", "sounds/hammer.mp3", "sounds/hammer.mp3"},
        {"de", "sounds/none.mp3", "-"},
    };
    for (const auto& c : cases) {
        // The choice carries over from row to row, so each row sets its own; the empty code goes
        // back to no language.
        ASSERT_TRUE(files_.setLanguage(c.language));
        EXPECT_EQ(found(c.name), c.expected) << c.language << " " << c.name;
    }
}

TEST_F(LanguageLookup, KnowsWhichLanguagesThePackHas) {
    EXPECT_TRUE(files_.hasLanguage("de"));
    EXPECT_TRUE(files_.hasLanguage("fr"));
    EXPECT_FALSE(files_.hasLanguage("it"));
    // This path leads to an existing folder, so the form of the code has to be checked, not just
    // whether the folder is there.
    EXPECT_FALSE(files_.hasLanguage("../lang/de"));
    EXPECT_FALSE(files_.hasLanguage(""));
}

TEST_F(LanguageLookup, RefusesCodesAndNamesThatLeaveThePack) {
    ASSERT_TRUE(files_.setLanguage("de"));
    for (const char* code : {"..", "../..", "de/../..", "/tmp", "DE", "de_at", "d"}) {
        EXPECT_FALSE(files_.setLanguage(code)) << code;
        EXPECT_EQ(files_.language(), "de") << code;
    }
    EXPECT_EQ(found("../secret.mp3"), "-");
    EXPECT_EQ(found("../../secret.mp3"), "-");
    // A link inside the language folder that points out of the pack is refused too, and the
    // untranslated file serves in its place.
    fs::create_symlink(dir_.path() / "secret.mp3", root_ / "lang/de/sounds/rain.mp3");
    const int lines = log_.linesWritten();
    EXPECT_EQ(found("sounds/rain.mp3"), "sounds/rain.mp3");
    EXPECT_EQ(found("sounds/rain.mp3"), "sounds/rain.mp3");
    EXPECT_EQ(log_.linesWritten(), lines + 1) << "one line for the refused translation";
    std::string problem;
    EXPECT_EQ(files_.read("sounds/rain.mp3", 100, problem), "sounds/rain.mp3");
    // An untranslated file that leads out has nothing to fall back to.
    fs::create_symlink(dir_.path() / "secret.mp3", root_ / "sounds/out.mp3");
    EXPECT_EQ(found("sounds/out.mp3"), "-");
    EXPECT_FALSE(files_.read("sounds/out.mp3", 100, problem));
    EXPECT_EQ(problem, "refused asset that leads outside the asset root");
}

// How people, locales and browsers write a language, read as the pack names its folders; and
// what is no language code at all.
TEST(LanguageCode, AnyCaseAndSeparatorNamesOneFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"de", "de"}, {"DE", "de"}, {"de-DE", "de_DE"}, {"de_DE", "de_DE"}, {"De_de", "de_DE"},
        {"pt-BR", "pt_BR"}, {"pt-br", "pt_BR"}, {"PT_br", "pt_BR"}, {"tlh", "tlh"},
        {"de_AT.UTF-8@euro", "de_AT"}, {"sr@latin", "sr"}, {"fr_CA.UTF-8", "fr_CA"},
        {"es-419", "es"}, {"zh-Hant-TW", "zh"}, {"de-DE-1996", "de_DE"},
        // Not a language: refused, so it can't name a folder outside the pack.
        {"", ""}, {"d", ""}, {"deut", ""}, {"../de", ""}, {"de/../..", ""}, {"de_", ""}, {"-de", ""},
        {"de--DE", ""}, {"de_D\xc3\xa4", ""}, {"C", ""}, {"d\xc3\xa9", ""},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(eng::canonicalLanguageCode(given), expected) << given;
    for (const auto& [given, expected] : cases) {
        if (*expected) {
            EXPECT_TRUE(eng::FileLookup::isLanguageCode(expected)) << given;
        }
    }
}

TEST(LanguageCode, LogExcerptQuotesAShortStart) {
    EXPECT_EQ(eng::logExcerpt("tlh"), "tlh");
    EXPECT_EQ(eng::logExcerpt(std::string(10000, 'x')), std::string(24, 'x') + "...");
    EXPECT_EQ(eng::logExcerpt("a\nb\x1b[31m\xc3\xa9"), "a?b?[31m??");
    EXPECT_EQ(eng::logExcerpt("abcdef", 3), "abc...");
}

}  // namespace

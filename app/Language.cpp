/*
 * Settles the language in which the pack's files are served, from the option, the kept setting and
 * the computer's language. setStart fills the two file-wide values that atStart weighs, so it has
 * to run first. atStart only returns a code, while choose keeps one and applies it at once.
 */
#include "app/Language.h"

#include <algorithm>

#include "app/Settings.h"
#include "engine/core/Engine.h"

namespace gameLanguage {

namespace {
std::string computer = "en";
std::optional<std::string> option;

bool offers(const std::string& code) {
    const auto all = offered();
    return std::find(all.begin(), all.end(), code) != all.end();
}

// "" (as the computer) stands for the computer's language.
std::string resolved(const std::string& choice) { return choice.empty() ? computer : choice; }

void playIn(const std::string& code) { eng::Engine::current()->files.setLanguage(code == "en" ? std::string() : code); }
}  // namespace

void setStart(std::string fromComputer, std::optional<std::string> fromOption) {
    computer = fromComputer.empty() ? "en" : std::move(fromComputer);
    option = std::move(fromOption);
}

std::string atStart() {
    if (option) return *option;
    const std::string kept = chosen();
    // A kept code the pack lacks turns into "" here and so into the computer's language; the
    // setting itself stays as stored.
    return resolved(offers(kept) ? kept : std::string());
}

std::vector<std::string> offered() {
    std::vector<std::string> out{"en"};
    for (auto& code : eng::Engine::current()->files.languages()) {
        if (code != "en") out.push_back(std::move(code));
    }
    return out;
}

std::string chosen() { return Settings().read(settingsKeys::language); }

bool choose(const std::string& code) {
    // The empty code skips the check, as it stands for the computer's language.
    if (!code.empty() && !offers(code)) return false;
    Settings().write(settingsKeys::language, code);
    playIn(resolved(code));
    return true;
}

}  // namespace gameLanguage

/*
 * Keeps the earned names as one space-separated string in the settings store, with nothing cached
 * between calls: the readers parse it afresh, and earning a star writes the whole string back.
 */
#include "app/Stars.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/Settings.h"

namespace stars {

std::vector<std::string> all() {
    std::istringstream words(Settings().read(settingsKeys::stars));
    std::vector<std::string> out;
    for (std::string w; words >> w;) {
        if (std::all_of(w.begin(), w.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) &&
            std::find(out.begin(), out.end(), w) == out.end())
            out.push_back(w);
    }
    return out;
}

bool earned(std::string_view activity) {
    const auto kept = all();
    return std::find(kept.begin(), kept.end(), activity) != kept.end();
}

void earn(std::string_view activity) {
    if (activity.empty() || earned(activity)) return;
    std::string text;
    // Rebuilt from all(), so words it skips are dropped: "wash a-b" plus "feed" becomes "wash
    // feed".
    for (const auto& w : all()) text += w + " ";
    Settings().write(settingsKeys::stars, text + std::string(activity));
}

void forgetAll() { Settings().write(settingsKeys::stars, ""); }

}  // namespace stars

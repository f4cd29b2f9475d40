#pragma once
#include <string>
#include <string_view>
#include <vector>

// The stars a child earns: one for each activity finished, kept in the settings store across
// runs (key "stars": the activities' names, so a reordered table keeps them).
namespace stars {

[[nodiscard]] bool earned(std::string_view activity);
// Earning a star twice keeps one.
void earn(std::string_view activity);
void forgetAll();
// The names kept, in the order they were earned; names that are not plain words are skipped.
[[nodiscard]] std::vector<std::string> all();

}  // namespace stars

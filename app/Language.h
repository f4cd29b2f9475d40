#pragma once
#include <optional>
#include <string>
#include <vector>

// The language the game speaks and letters in: chosen in the parents' corner and kept
// ("language"), or as the computer asks; the --lang option overrides the kept choice at start.
// Codes are the pack's ("de", "pt_BR"); "en" is English, which needs no files; the kept choice
// "" means as the computer.
namespace gameLanguage {

// What the program found at start: the computer's language as the pack has it, and the
// option's when one was given.
void setStart(std::string fromComputer, std::optional<std::string> fromOption);
// The language to start in: the option's, else the kept choice when the pack has it, else the computer's.
[[nodiscard]] std::string atStart();
// English, then every language of the pack.
[[nodiscard]] std::vector<std::string> offered();
// The kept choice ("" for as the computer).
[[nodiscard]] std::string chosen();
// Keeps the choice and plays in it from now on; a code the pack lacks is refused (false).
bool choose(const std::string& code);

}  // namespace gameLanguage

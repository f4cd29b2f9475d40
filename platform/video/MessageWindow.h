#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Shows an error in a small window of the desktop's own and waits until it is closed. Its text
// is wrapped first (such windows do not wrap). False, at once, where no window can be shown
// (no display). Main thread only.
bool showErrorWindow(const std::string& title, const std::string& text);

// `text` with each line broken at spaces into lines of at most `columns` characters (UTF-8
// sequences count as one; a longer word stands alone on its line).
[[nodiscard]] std::string wrapText(const std::string& text, std::size_t columns);

}  // namespace plat

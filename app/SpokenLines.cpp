#include "app/SpokenLines.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted: written by the build from the English table.
constexpr std::string_view kSpokenLines[] = {
#include "spoken_names.inc"
};
static_assert(std::is_sorted(std::begin(kSpokenLines), std::end(kSpokenLines)));

}  // namespace

bool isSpokenLine(std::string_view path) {
    return std::binary_search(std::begin(kSpokenLines), std::end(kSpokenLines), path);
}

/*
 * Holds the settings store's keys as compile-time constants, each with its value type, the default
 * that a read passes and a short meaning. Code can name one constant or walk the array that
 * repeats them all. The array holds copies, so a new key has to be added twice: as a constant and
 * as an array element.
 */
#pragma once
#include <array>
#include <string_view>

// Every key of the settings store the game reads or writes, in one table.
namespace settingsKeys {

enum class KeyType { Bool, Int };

struct SettingKey {
    std::string_view name;
    KeyType type;
    bool hasDefault;    // false: the key is never read
    // Stays 0 as a mere filler where hasDefault is false.
    int defaultValue;   // the value a read passes (bools as 0/1)
    std::string_view meaning;
};

inline constexpr SettingKey soundState{"soundState", KeyType::Bool, true, 1, "background music on (true) or off"};
inline constexpr SettingKey touchState{"touchState", KeyType::Bool, true, 1,
                                       "touch gate: while false the sound button pulses without toggling"};
inline constexpr SettingKey exitVisible{"exitVisible", KeyType::Bool, false, 0, "exit prompt currently shown"};
inline constexpr SettingKey dDone{"dDone", KeyType::Bool, false, 0, "reset at every start"};
inline constexpr SettingKey downloadBigBanner{"downloadBigBanner", KeyType::Bool, true, 0,
                                              "banner feed already fetched in this run"};
inline constexpr SettingKey downloadmoreapps{"downloadmoreapps", KeyType::Bool, true, 0,
                                             "more-apps feed already fetched in this run"};
inline constexpr SettingKey isOnLoading{"isOnLoading", KeyType::Bool, false, 0, "ad overlay on screen"};
inline constexpr SettingKey BigBannerload{"BigBannerload", KeyType::Bool, false, 0, "banner may load"};
inline constexpr SettingKey useCase{"useCase", KeyType::Int, true, 2, "which ad case applies"};
inline constexpr SettingKey load{"load", KeyType::Int, false, 0, "load counter"};

// The size is written by hand: an extra element does not compile, but a size larger than the list
// leaves entries with an empty name at the end.
inline constexpr std::array<SettingKey, 10> all{soundState,  touchState,    exitVisible,   dDone,   downloadBigBanner,
                                                downloadmoreapps, isOnLoading, BigBannerload, useCase, load};

}  // namespace settingsKeys

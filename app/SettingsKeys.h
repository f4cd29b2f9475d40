#pragma once
#include <array>
#include <string_view>
#include <type_traits>

// Every key of the settings store the game reads or writes, in one table. A key's type is part
// of its row, and so is the value a read of it falls back to: a key that is read is a `ReadKey`
// with that value, one that is only ever written a `WrittenKey`, which cannot be read (the
// typed store of app/Settings.h accepts only the first for reads).
namespace settingsKeys {

enum class KeyType { Bool, Int, Text };

// T is bool, int or std::string_view (a text, read as a std::string).
template <class T>
struct ReadKey {
    std::string_view name;
    T fallback;  // what a read returns while the key was never written
    std::string_view meaning;
};

template <class T>
struct WrittenKey {
    std::string_view name;
    std::string_view meaning;
};

// One row of the table as a whole, whatever its type.
struct KeyRow {
    std::string_view name;
    KeyType type;
    bool read;
    std::string_view meaning;
};

template <class T>
constexpr KeyType typeOf() {
    if constexpr (std::is_same_v<T, bool>) return KeyType::Bool;
    else if constexpr (std::is_same_v<T, int>) return KeyType::Int;
    else return KeyType::Text;
}
template <class T>
constexpr KeyRow row(const ReadKey<T>& k) { return {k.name, typeOf<T>(), true, k.meaning}; }
template <class T>
constexpr KeyRow row(const WrittenKey<T>& k) { return {k.name, typeOf<T>(), false, k.meaning}; }

inline constexpr ReadKey<bool> soundState{"soundState", true, "background music on (true) or off"};
inline constexpr ReadKey<bool> touchState{"touchState", true, "touch gate: while false the sound button pulses without toggling"};
inline constexpr WrittenKey<bool> exitVisible{"exitVisible", "exit prompt currently shown"};
inline constexpr WrittenKey<bool> dDone{"dDone", "reset at every start"};
inline constexpr ReadKey<bool> downloadBigBanner{"downloadBigBanner", false, "banner feed already fetched in this run"};
inline constexpr ReadKey<bool> downloadmoreapps{"downloadmoreapps", false, "more-apps feed already fetched in this run"};
inline constexpr WrittenKey<bool> isOnLoading{"isOnLoading", "ad overlay on screen"};
inline constexpr WrittenKey<bool> BigBannerload{"BigBannerload", "banner may load"};
inline constexpr ReadKey<int> useCase{"useCase", 2, "which ad case applies"};
inline constexpr WrittenKey<int> load{"load", "load counter"};

// The parents' corner. Volumes are steps from 0 (off) to kVolumeSteps; the music's step is its
// volume while "soundState" has it on, so the sound button and the corner always agree.
inline constexpr int kVolumeSteps = 3;
inline constexpr ReadKey<int> musicVolume{"musicVolume", kVolumeSteps, "volume step of the music while it is on (1 to 3)"};
inline constexpr ReadKey<int> voiceVolume{"voiceVolume", kVolumeSteps, "volume step of the spoken lines (0 off to 3)"};
inline constexpr ReadKey<int> soundsVolume{"soundsVolume", kVolumeSteps, "volume step of the other sounds (0 off to 3)"};
inline constexpr ReadKey<std::string_view> language{"language", "", "language code chosen by a grown-up; empty: as the computer"};
inline constexpr ReadKey<bool> stayInGame{"stayInGame", false, "the exit prompt's yes does not quit"};
// Kept by activity name, not by place, so a reordered or longer table keeps the stars earned.
inline constexpr ReadKey<std::string_view> stars{"stars", "", "activities finished, by name, separated by spaces"};

inline constexpr std::array all{row(soundState),       row(touchState),  row(exitVisible),   row(dDone),
                                row(downloadBigBanner), row(downloadmoreapps), row(isOnLoading), row(BigBannerload),
                                row(useCase),          row(load),             row(musicVolume),  row(voiceVolume),
                                row(soundsVolume),     row(language),         row(stayInGame),   row(stars)};

}  // namespace settingsKeys

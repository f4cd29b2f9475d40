// The settings file: whatever is found is loaded, a write follows, and a reload must give the
// same values without setting anything aside.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/services/FileSettings.h"

namespace {
const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("horsecare-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder())) std::filesystem::remove_all(e.path(), ec);
    std::ofstream(folder() / plat::FileSettings::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::Log log;
    log.setLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
    std::map<std::string, eng::MemorySettings::Value> written;
    {
        plat::FileSettings store(folder(), &log);
        FUZZ_CHECK(store.persistent());
        store.setBool("soundState", !store.getBool("soundState", true));
        // Strings are UTF-8 (other bytes are saved as U+FFFD): the input's first bytes in hex.
        std::string hex;
        for (std::size_t i = 0; i < std::min<std::size_t>(size, 32); ++i) hex += "0123456789abcdef"[data[i] >> 4];
        store.setString("fuzz", hex);
        written = store.values();
    }
    plat::FileSettings again(folder(), &log);
    FUZZ_CHECK(again.setAside().empty());
    // Values that are not numbers compare as written; NaN floats compare by being NaN.
    FUZZ_CHECK(again.values().size() == written.size());
    for (const auto& [key, value] : written) {
        const auto it = again.values().find(key);
        FUZZ_CHECK(it != again.values().end());
        const auto* f = std::get_if<float>(&value);
        const auto* g = std::get_if<float>(&it->second);
        if (f && g && *f != *f)
            FUZZ_CHECK(*g != *g);
        else
            FUZZ_CHECK(it->second == value);
    }
    return 0;
}

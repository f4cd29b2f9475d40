#include "platform/services/DesktopHost.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/services/HostBridge.h"
#include "engine/util/Log.h"
#include "platform/services/AtomicFile.h"

namespace plat {

namespace {
constexpr const char* kIdFile = "device-id";
constexpr std::size_t kIdLength = 32;  // 128 random bits as lower-case hex

bool wellFormed(const std::string& id) {
    if (id.size() != kIdLength) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string makeId() {
    std::random_device rd;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    while (id.size() < kIdLength) {
        std::uint32_t bits = rd();
        for (int i = 0; i < 8 && id.size() < kIdLength; ++i, bits >>= 4) id.push_back(digits[bits & 0xf]);
    }
    return id;
}

void warn(eng::Log* log, const std::string& text) {
    if (log) log->write(eng::LogLevel::Warning, "host", text);
}
}  // namespace

std::string loadOrCreateDeviceId(const std::filesystem::path& dataDir, eng::Log* log) {
    const std::filesystem::path file = dataDir / kIdFile;
    std::error_code ec;
    removeStaleTemporaries(file);
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::string id;
        std::getline(in, id);
        if (wellFormed(id)) return id;
        warn(log, "the device id file " + file.string() + " is malformed; making a new id");
    }
    std::string id = makeId();
    std::filesystem::create_directories(dataDir, ec);
    std::string error;
    if (!writeFileAtomically(file, id + "\n", error)) {
        warn(log, "cannot store the device id in " + file.string() + " (" + error + "); it lasts for this run only");
    }
    return id;
}

void registerDesktopHost(eng::HostBridge& bridge, const std::filesystem::path& dataDir, eng::Log* log) {
    // Made on the first request, so a run that never asks touches no file. Shared, because the
    // bridge calls a copy of the method; an id that could not be stored stays the same all run.
    auto id = std::make_shared<std::string>();
    bridge.registerMethod("getUniqueID", "()Ljava/lang/String;",
                          [dataDir, log, id](const std::vector<eng::HostBridge::Value>&) {
                              if (id->empty()) *id = loadOrCreateDeviceId(dataDir, log);
                              return eng::HostBridge::Value(*id);
                          });
    const auto noAd = [](const std::vector<eng::HostBridge::Value>&) { return eng::HostBridge::Value(); };
    bridge.registerMethod("loadAd", "(I)V", noAd);
    bridge.registerMethod("showAd", "(I)V", noAd);
}

}  // namespace plat

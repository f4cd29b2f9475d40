#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/MemorySettings.h"

namespace eng {
class Log;
class MainThreadQueue;
}

namespace plat {

// The settings store kept in "settings.json" in the data folder. Types are kept in the file:
//   {"format": 1, "values": {"soundState": {"type": "bool", "value": true}, ...}}
// Every write replaces the file atomically, so a crash leaves the old or the new state.
// A file that cannot be parsed, is not a regular file (a FIFO, a folder) or is larger than
// kMaxFileBytes is renamed aside ("settings.json.corrupt-<time>") and the store starts empty
// (when it cannot be moved it is left alone and the store works in memory); a folder that cannot be written keeps the store working in memory. Each of
// these problems is logged once. Strings must be UTF-8; invalid bytes are saved as U+FFFD.
class FileSettings : public eng::MemorySettings {
public:
    static constexpr const char* kFileName = "settings.json";
    // Far more than the store ever writes (its keys take a few hundred bytes).
    static constexpr std::uint64_t kMaxFileBytes = 1 << 20;

    // Why a file with this content cannot be loaded ("not valid JSON", ...); empty when it can.
    [[nodiscard]] static std::string problemWith(const std::string& content);
    // A name beside `file` under which an unusable one is kept ("settings.json.corrupt-<time>").
    [[nodiscard]] static std::filesystem::path asideName(const std::filesystem::path& file);

    // Creates the folder if needed and loads the file. `log` may be null (nothing is logged).
    FileSettings(std::filesystem::path directory, eng::Log* log);
    // Saves what is still unsaved.
    ~FileSettings() override;
    FileSettings(const FileSettings&) = delete;
    FileSettings& operator=(const FileSettings&) = delete;

    // From now on the writes of one frame are saved together, at the start of the next frame
    // (work posted to `queue`, which must outlive the store or stop running), and only when
    // they changed the file's content; what is unsaved when the store goes is saved then.
    // Without it every changing write saves at once.
    void saveOncePerFrame(eng::MainThreadQueue& queue);

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // False while saving fails (the values are then kept in memory only).
    [[nodiscard]] bool persistent() const { return persistent_; }
    // Where an unreadable file was moved at load, or empty.
    [[nodiscard]] const std::filesystem::path& setAside() const { return setAside_; }

protected:
    void written(const std::string& key) override;

private:
    void load();
    void save();
    void warnOnce(const std::string& text);

    std::filesystem::path file_;
    eng::Log* log_;
    bool persistent_ = true;
    bool warned_ = false;
    // Saving is refused when the file exists but could not be read, so it is not overwritten.
    bool readOnly_ = false;
    std::string lastSaved_;
    std::filesystem::path setAside_;
    eng::MainThreadQueue* queue_ = nullptr;
    bool savePending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // posted saves hold it weakly
};

}  // namespace plat

#pragma once
#include <string>

#include "app/SettingsKeys.h"

namespace eng {
class SettingsStore;
}

// The settings store as the game uses it: through the key table, so that every read takes the
// type and the fallback of its key's row and no call site repeats them. A small handle; copies
// share the store (the engine's, unless another is given). Main thread only, like the store.
class Settings {
public:
    Settings();
    explicit Settings(eng::SettingsStore& store) : store_(&store) {}

    [[nodiscard]] bool read(const settingsKeys::ReadKey<bool>& key) const;
    [[nodiscard]] int read(const settingsKeys::ReadKey<int>& key) const;
    [[nodiscard]] std::string read(const settingsKeys::ReadKey<std::string_view>& key) const;

    void write(const settingsKeys::ReadKey<bool>& key, bool value) { writeBool(key.name, value); }
    void write(const settingsKeys::WrittenKey<bool>& key, bool value) { writeBool(key.name, value); }
    void write(const settingsKeys::ReadKey<int>& key, int value) { writeInt(key.name, value); }
    void write(const settingsKeys::WrittenKey<int>& key, int value) { writeInt(key.name, value); }
    void write(const settingsKeys::ReadKey<std::string_view>& key, const std::string& value);

    [[nodiscard]] eng::SettingsStore& store() const { return *store_; }

private:
    void writeBool(std::string_view name, bool value);
    void writeInt(std::string_view name, int value);

    eng::SettingsStore* store_;
};

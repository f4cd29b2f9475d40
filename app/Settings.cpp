/*
 * Carries typed keys over to the engine's settings store, handing each read the fallback from the
 * key's own row. It caches nothing, so each read asks the store afresh.
 */
#include "app/Settings.h"

#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"

// Needs a current engine at construction, because its store's address is taken here and kept.
Settings::Settings() : store_(&eng::Engine::current()->settings()) {}

bool Settings::read(const settingsKeys::ReadKey<bool>& key) const {
    return store_->getBool(std::string(key.name), key.fallback);
}

int Settings::read(const settingsKeys::ReadKey<int>& key) const {
    return store_->getInt(std::string(key.name), key.fallback);
}

std::string Settings::read(const settingsKeys::ReadKey<std::string_view>& key) const {
    return store_->getString(std::string(key.name), std::string(key.fallback));
}

void Settings::write(const settingsKeys::ReadKey<std::string_view>& key, const std::string& value) {
    store_->setString(std::string(key.name), value);
}

// Both kinds of bool key end up here, which is how a write-only key can share the path of a
// readable one.
void Settings::writeBool(std::string_view name, bool value) { store_->setBool(std::string(name), value); }

void Settings::writeInt(std::string_view name, int value) { store_->setInt(std::string(name), value); }

#include "app/Settings.h"

#include "engine/core/Engine.h"
#include "engine/services/SettingsStore.h"

Settings::Settings() : store_(&eng::Engine::current()->settings()) {}

bool Settings::read(const settingsKeys::ReadKey<bool>& key) const {
    return store_->getBool(std::string(key.name), key.fallback);
}

int Settings::read(const settingsKeys::ReadKey<int>& key) const {
    return store_->getInt(std::string(key.name), key.fallback);
}

void Settings::writeBool(std::string_view name, bool value) { store_->setBool(std::string(name), value); }

void Settings::writeInt(std::string_view name, int value) { store_->setInt(std::string(name), value); }

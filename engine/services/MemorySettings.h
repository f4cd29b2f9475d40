/*
 * Keeps settings as variants in an ordered map, where the setter used decides the type a later
 * read must ask for. The setters go through put(), which ends in the written() hook, so a subclass
 * can persist changes without overriding the setters.
 */
#pragma once
#include <map>
#include <string>
#include <variant>

#include "engine/services/SettingsStore.h"

namespace eng {

class Trace;

// A settings store kept in memory; the file-backed store builds on it.
class MemorySettings : public SettingsStore {
public:
    using Value = std::variant<bool, std::int32_t, float, std::string>;

    void setTrace(Trace* t) { trace_ = t; }
    [[nodiscard]] bool getBool(const std::string& key, bool fallback) const override;
    [[nodiscard]] std::int32_t getInt(const std::string& key, std::int32_t fallback) const override;
    [[nodiscard]] float getFloat(const std::string& key, float fallback) const override;
    [[nodiscard]] std::string getString(const std::string& key, const std::string& fallback) const override;
    void setBool(const std::string& key, bool value) override { put(key, value); }
    void setInt(const std::string& key, std::int32_t value) override { put(key, value); }
    void setFloat(const std::string& key, float value) override { put(key, value); }
    void setString(const std::string& key, const std::string& value) override { put(key, value); }

    [[nodiscard]] const std::map<std::string, Value>& values() const { return values_; }
    // True for a value of whatever type, so a getter of another type can still return its
    // fallback.
    [[nodiscard]] bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Swaps the whole map without tracing or calling written(), so loading stored values through
    // it does not trigger a save.
    void replaceAll(std::map<std::string, Value> v) { values_ = std::move(v); }

protected:
    // Called after every write; the file-backed store saves here.
    virtual void written(const std::string& /*key*/) {}

private:
    void put(const std::string& key, Value v);

    std::map<std::string, Value> values_;
    // Not owned; null turns tracing off.
    Trace* trace_ = nullptr;
};

}  // namespace eng

#pragma once
#include <cstdint>
#include <string>

namespace eng {

// The persistent key-value store. A read passes the value to return for a key never written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    [[nodiscard]] virtual bool getBool(const std::string& key, bool fallback) const = 0;
    [[nodiscard]] virtual std::int32_t getInt(const std::string& key, std::int32_t fallback) const = 0;
    [[nodiscard]] virtual float getFloat(const std::string& key, float fallback) const = 0;
    [[nodiscard]] virtual std::string getString(const std::string& key, const std::string& fallback) const = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
};

}  // namespace eng

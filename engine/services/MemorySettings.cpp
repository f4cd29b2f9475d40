/*
 * Serves typed reads and traced writes from one map of variants. The getters share one lookup and
 * the setters one write path, which traces, stores and then notifies the subclass hook.
 */
#include "engine/services/MemorySettings.h"

#include "engine/util/Trace.h"

namespace eng {

namespace {
template <class T>
T read(const std::map<std::string, MemorySettings::Value>& values, const std::string& key, T fallback) {
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    // The stored type must match exactly: an int 1 read through getFloat gives the fallback, not
    // 1.0.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}
}  // namespace

bool MemorySettings::getBool(const std::string& key, bool fallback) const { return read(values_, key, fallback); }
std::int32_t MemorySettings::getInt(const std::string& key, std::int32_t fallback) const {
    return read(values_, key, fallback);
}
float MemorySettings::getFloat(const std::string& key, float fallback) const { return read(values_, key, fallback); }
std::string MemorySettings::getString(const std::string& key, const std::string& fallback) const {
    return read(values_, key, fallback);
}

void MemorySettings::put(const std::string& key, Value v) {
    if (trace_) {
        nlohmann::json value;
        std::visit([&](const auto& x) { value = x; }, v);
        trace_->emit("setting", {{"key", key}, {"value", value}});
    }
    values_[key] = std::move(v);
    // Runs after the store, so an override already sees the new value in values().
    written(key);
}

}  // namespace eng

#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// The one sink every subsystem reports its observable effects to. Each event carries the
// virtual time at which it happened; a run with --trace writes them as JSON lines.
class Trace {
public:
    using TimeSource = std::function<double()>;
    using Listener = std::function<void(const nlohmann::json&)>;

    void setTimeSource(TimeSource source) { time_ = std::move(source); }
    // Events go to every listener (the trace file, test recorders).
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    void clearListeners() { listeners_.clear(); }

    // Reports an event of the given type; `fields` are merged into the record.
    void emit(const std::string& type, nlohmann::json fields = nlohmann::json::object()) {
        if (listeners_.empty()) return;
        nlohmann::json record = nlohmann::json::object();
        record["t"] = time_ ? time_() : 0.0;
        record["type"] = type;
        if (fields.is_object()) {
            for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
        }
        for (const auto& l : listeners_) l(record);
    }

private:
    TimeSource time_;
    std::vector<Listener> listeners_;
};

}  // namespace eng

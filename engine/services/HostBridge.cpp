/*
 * Runs host calls through a registry keyed by the exact (name, signature) pair. A call that finds
 * a method is traced before the method runs; one that finds none returns early and leaves no trace
 * event.
 */
#include "engine/services/HostBridge.h"

#include "engine/util/Trace.h"

namespace eng {

std::optional<HostBridge::Value> HostBridge::call(const std::string& name, const std::string& signature,
                                                  const std::vector<Value>& args) {
    const auto it = methods_.find({name, signature});
    if (it == methods_.end()) return std::nullopt;
    if (trace_) {
        nlohmann::json a = nlohmann::json::array();
        // An argument that holds neither an int nor a string becomes null, so positions still
        // match the call.
        for (const auto& v : args) {
            if (const int* i = std::get_if<int>(&v)) a.push_back(*i);
            else if (const std::string* s = std::get_if<std::string>(&v)) a.push_back(*s);
            else a.push_back(nullptr);
        }
        trace_->emit("host", {{"method", name}, {"signature", signature}, {"args", a}});
    }
    // Copy: the method may re-register or clear the registry while it runs.
    Method m = it->second;
    return m(args);
}

}  // namespace eng

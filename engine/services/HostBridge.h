#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Trace;

// Calls static methods of the host by name and type signature. Implementations register
// under (name, signature); a call that finds none does nothing and reports nothing.
class HostBridge {
public:
    using Value = std::variant<std::monostate, int, std::string>;
    using Method = std::function<Value(const std::vector<Value>&)>;

    void registerMethod(const std::string& name, const std::string& signature, Method m) {
        methods_[{name, signature}] = std::move(m);
    }
    void clear() { methods_.clear(); }
    void setTrace(Trace* trace) { trace_ = trace; }

    // Nothing when the method is not there; otherwise its result.
    std::optional<Value> call(const std::string& name, const std::string& signature, const std::vector<Value>& args);

private:
    std::map<std::pair<std::string, std::string>, Method> methods_;
    Trace* trace_ = nullptr;
};

}  // namespace eng

/*
 * Lets a test work on real files and look back at what was traced. A test makes a ScratchDir,
 * fills and checks files under its path with the two whole-file helpers, and attaches a
 * TraceRecorder before the code under test runs, since only events emitted from then on are kept.
 */
#pragma once
// Shared pieces of the desktop-services tests: a scratch folder and a trace recorder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/util/Trace.h"

namespace services_test {

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "horsecare-services-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer; if it fails, path_ stays empty.
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps every event a trace emits.
struct TraceRecorder {
    explicit TraceRecorder(eng::Trace& trace) {
        // The listener holds this recorder's address, so the recorder must stay in place for as
        // long as the trace can emit.
        trace.addListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    [[nodiscard]] std::vector<nlohmann::json> ofType(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e.value("type", "") == type) out.push_back(e);
        }
        return out;
    }
    [[nodiscard]] int warnings() const {
        int n = 0;
        for (const auto& e : ofType("log")) n += e.value("level", "") == "warning" ? 1 : 0;
        return n;
    }
    std::vector<nlohmann::json> events;
};

}  // namespace services_test

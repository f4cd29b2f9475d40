#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// The fields of an "effect" trace record, the same from every audio engine, so a run's trace
// reads alike with and without a sound device. A spoken line is marked "speech"; other effects
// carry no such field.
[[nodiscard]] inline nlohmann::json effectRecord(const std::string& path, bool loop, float pitch, float pan, float gain,
                                                 int id, bool speech) {
    nlohmann::json e{{"path", path}, {"loop", loop}, {"pitch", pitch}, {"pan", pan}, {"gain", gain}, {"id", id}};
    if (speech) e["speech"] = true;
    return e;
}

}  // namespace eng

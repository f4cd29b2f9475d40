/*
 * Keeps a settings map on disk as one JSON document in which each value carries a type tag.
 * Construction loads the file, hands the entries that parse to the base store through replaceAll
 * and remembers the file's text in lastSaved_. Later writes arrive at written(), which saves at
 * once or posts a single save to the queue, and save() serializes the whole map and leaves the
 * disk alone when the text has not changed. Two flags steer failures: persistent_ tells whether
 * values reach the disk, and readOnly_ blocks saving when the existing file could be neither read
 * nor moved away.
 */
#include "platform/services/FileSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/files/ReadFile.h"
#include "engine/util/Log.h"
#include "engine/util/MainThreadQueue.h"
#include "platform/services/AtomicFile.h"

namespace plat {

namespace {
using json = nlohmann::json;
using Value = eng::MemorySettings::Value;

constexpr int kFormat = 1;

// Floats are written in their shortest form ("0.1", not "0.10000000149011612") when that
// reads back to the same float; non-finite values, which JSON lacks, are written as text.
json floatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[32];
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough for a finite float to survive the round trip. 0.1f
        // already matches at one digit.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        const double parsed = std::strtod(buf, nullptr);
        if (static_cast<float>(parsed) == f) return parsed;
    }
    return static_cast<double>(f);
#else
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    double shortest = static_cast<double>(f);
    if (res.ec == std::errc()) {
        // JSON numbers are held as doubles, so the short text is read back as a double: widening
        // 0.1f directly would bring its extra digits into the file.
        double parsed = 0;
        // to_chars writes no terminating null, so res.ptr marks where the text ends.
        const auto back = std::from_chars(buf, res.ptr, parsed);
        if (back.ec == std::errc() && static_cast<float>(parsed) == f) shortest = parsed;
    }
    return shortest;
#endif
}

// The inverse of floatToJson. Integers are accepted as well, and `out` is left untouched when the
// result is false.
bool floatFromJson(const json& v, float& out) {
    if (v.is_number()) {
        out = static_cast<float>(v.get<double>());
        return true;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf") out = std::numeric_limits<float>::infinity();
        else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

// Both the map and the JSON object are ordered by key, so equal values give equal text. save()
// depends on that when it compares with lastSaved_.
std::string serialize(const std::map<std::string, Value>& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        json e;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // The tag tells an int 1 from a float 1 when the file is read back, which the bare
                // number could not.
                if constexpr (std::is_same_v<T, bool>) e = {{"type", "bool"}, {"value", x}};
                else if constexpr (std::is_same_v<T, std::int32_t>) e = {{"type", "int"}, {"value", x}};
                else if constexpr (std::is_same_v<T, float>) e = {{"type", "float"}, {"value", floatToJson(x)}};
                else e = {{"type", "string"}, {"value", x}};
            },
            value);
        entries[key] = std::move(e);
    }
    const json doc = {{"format", kFormat}, {"values", std::move(entries)}};
    // The replace handler keeps dump from throwing on a string that is not valid UTF-8.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// One stored entry, or nothing when its type tag and value do not fit together.
std::optional<Value> parseEntry(const json& e) {
    // The contains tests must come first, because operator[] on a const json has no defined result
    // for a missing key.
    if (!e.is_object() || !e.contains("type") || !e.contains("value") || !e["type"].is_string()) return std::nullopt;
    const std::string type = e["type"].get<std::string>();
    const json& v = e["value"];
    if (type == "bool" && v.is_boolean()) return Value(v.get<bool>());
    if (type == "int" && v.is_number_integer()) {
        // Large unsigned numbers are capped before the conversion. Without that
        // 18446744073709551615 would turn into -1 and pass the range check; capped, it is refused.
        const auto wide = v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                       v.get<std::uint64_t>(), std::numeric_limits<long long>::max()))
                                                 : v.get<long long>();
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return Value(static_cast<std::int32_t>(wide));
    }
    if (type == "float") {
        float f = 0;
        if (floatFromJson(v, f)) return Value(f);
        return std::nullopt;
    }
    if (type == "string" && v.is_string()) return Value(v.get<std::string>());
    return std::nullopt;
}

// What makes a settings document unusable; empty when it can be loaded.
std::string documentProblem(const json& doc) {
    // With exceptions turned off, parse reports a failure as a discarded value.
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) return "no \"values\" object";
    // A document without a format field is accepted; a format that is present must be equal to
    // kFormat.
    if (doc.contains("format") && doc["format"] != kFormat) return "unknown format " + doc["format"].dump();
    return {};
}

// UTC to the second, so two calls within one second can give the same text. asideName adds a
// number for that case.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}
}  // namespace

std::string FileSettings::problemWith(const std::string& content) {
    // Applies the same test as load(), without needing a store or a file.
    return documentProblem(json::parse(content, nullptr, false));
}

std::filesystem::path FileSettings::asideName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".corrupt-" + timestamp();
    // The plain name is tried first, then "-1", "-2" and so on. If the check itself fails,
    // exists() returns false and the loop ends instead of throwing.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt-" + timestamp() + "-" + std::to_string(n);
    }
    return aside;
}

FileSettings::FileSettings(std::filesystem::path directory, eng::Log* log)
    : file_(std::move(directory) / kFileName), log_(log) {
    load();
}

// One flag serves all callers and is not reset, so a second, different problem is not logged
// through here.
void FileSettings::warnOnce(const std::string& text) {
    if (warned_) return;
    warned_ = true;
    if (log_) log_->write(eng::LogLevel::Warning, "settings", text);
}

void FileSettings::load() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        // readOnly_ stays false here, so later saves still try the path and can make the store
        // persistent again.
        persistent_ = false;
        warnOnce("cannot create " + file_.parent_path().string() + " (" + ec.message() +
                 "); settings are kept in memory only");
        return;
    }
    removeStaleTemporaries(file_);

    // A FIFO or device under the name must not block the start, and a file far larger than the
    // store ever writes would be rewritten in full on every change: both are set aside unread.
    eng::FileRead read = eng::readRegularFile(file_, kMaxFileBytes);
    // The normal first start: nothing is logged, and the first save creates the file.
    if (read.status == eng::FileRead::Status::Missing) return;
    if (read.status == eng::FileRead::Status::Unreadable) {
        readOnly_ = true;
        persistent_ = false;
        warnOnce("cannot read " + file_.string() + " (" + read.why +
                 "); settings are kept in memory only and the file is left alone");
        return;
    }
    const std::string content = std::move(read.bytes);

    json doc;
    std::string problem;
    if (read.ok()) {
        doc = json::parse(content, nullptr, false);
        problem = documentProblem(doc);
    } else {
        problem = "it " + read.why;
    }

    if (problem.empty()) {
        std::map<std::string, Value> values;
        int skipped = 0;
        for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
            // A bad entry costs only itself. As save() writes the map and nothing else, a skipped
            // entry is gone from the file after the next write.
            if (auto v = parseEntry(it.value())) values.emplace(it.key(), std::move(*v));
            else ++skipped;
        }
        if (skipped > 0 && log_) {
            log_->write(eng::LogLevel::Warning, "settings",
                        "skipped " + std::to_string(skipped) + " malformed entr" + (skipped == 1 ? "y" : "ies") +
                            " in " + file_.string());
        }
        replaceAll(std::move(values));
        // This is the file's own text and not a new serialization, so a file with other spacing is
        // rewritten at the next save even if its values are the same.
        lastSaved_ = content;
        return;
    }

    // Keep the unreadable file for the user under a name of its own and start empty.
    const std::filesystem::path aside = asideName(file_);
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        readOnly_ = true;
        persistent_ = false;
        warnOnce("cannot use " + file_.string() + " (" + problem + ") nor move it aside (" + ec.message() +
                 "); settings are kept in memory only");
        return;
    }
    setAside_ = aside;
    if (log_) {
        log_->write(eng::LogLevel::Warning, "settings",
                    "cannot use " + file_.string() + " (" + problem + "); moved it to " + aside.string() +
                        " and started with empty settings");
    }
}

FileSettings::~FileSettings() {
    // A posted save does nothing once alive_ is gone, so the last changes have to be written here.
    if (savePending_) save();
}

void FileSettings::saveOncePerFrame(eng::MainThreadQueue& queue) { queue_ = &queue; }

void FileSettings::written(const std::string& /*key*/) {
    if (!queue_) {
        save();
        return;
    }
    // Ten writes before the queue runs lead to one job, which saves the values as they stand when
    // it runs.
    if (savePending_) return;
    savePending_ = true;
    queue_->post([this, alive = std::weak_ptr<bool>(alive_)] {
        // Must be tested before any member is touched, since `this` may no longer exist when the
        // job runs.
        if (!alive.lock()) return;
        savePending_ = false;
        save();
    });
}

void FileSettings::save() {
    if (readOnly_) return;
    std::string text = serialize(values());
    // Writing the same state again costs a sync and changes nothing on disk.
    if (text == lastSaved_ && persistent_) return;
    std::string error;
    if (!writeFileAtomically(file_, text, error)) {
        // Also makes the next save() try the disk even if the text is equal to lastSaved_.
        persistent_ = false;
        warnOnce("cannot save " + file_.string() + " (" + error + "); settings are kept in memory only");
        return;
    }
    if (!persistent_ && log_) log_->write(eng::LogLevel::Info, "settings", "saving " + file_.string() + " works again");
    persistent_ = true;
    // Set only after the write succeeded, so that the comparison is with what the disk holds.
    lastSaved_ = std::move(text);
}

}  // namespace plat

#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Log;

// Finds asset files under one root: a name is tried as given, then under each search path in
// the order they were appended. Names that would leave the root are refused with a log line.
// With a language chosen, each of those places is tried first in the language's folder
// ("lang/<code>/"), so callers keep asking for the same names and an untranslated file is
// found where it always was.
class FileLookup {
public:
    void setRoot(std::filesystem::path root);
    // Empty (the default) looks only at the untranslated files. A code that isn't a plain
    // language code ("de", "pt_BR") is refused with a log line and leaves the language as it was.
    bool setLanguage(const std::string& code);
    [[nodiscard]] const std::string& language() const { return language_; }
    // Whether the pack has a folder of files in that language.
    [[nodiscard]] bool hasLanguage(const std::string& code) const;
    // Every language the pack has a folder of files for, sorted by code.
    [[nodiscard]] std::vector<std::string> languages() const;
    [[nodiscard]] static bool isLanguageCode(const std::string& code);
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    void appendSearchPath(const std::string& dir) { searchPaths_.push_back(dir); }
    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setLog(Log* log) { log_ = log; }

    // The existing regular file the name stands for, or nothing.
    [[nodiscard]] std::optional<std::filesystem::path> resolve(const std::string& name) const;
    // Whether the name may be looked up at all (relative, no "..", not empty).
    [[nodiscard]] static bool isSafeName(const std::string& name);
    // Reads a whole file found through resolve(); nothing when it is missing or unreadable.
    [[nodiscard]] std::optional<std::string> readText(const std::string& name) const;

private:
    [[nodiscard]] bool insideRoot(const std::filesystem::path& p) const;

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::vector<std::string> searchPaths_;
    std::string language_;
    Log* log_ = nullptr;
};

}  // namespace eng

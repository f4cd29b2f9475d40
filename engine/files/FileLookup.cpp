/*
 * Turns an asset name into a file under one root and reads it, preferring the copy in the chosen
 * language. Two guards apply in turn: the name is checked as text before the disk is touched, then
 * an existing candidate is resolved through its symlinks and compared with the canonical root.
 * find() does this silently, while resolve() and read() build on it and differ in how a refusal is
 * reported. setRoot() has to come before any lookup, since it computes the path used for that
 * comparison.
 */
#include "engine/files/FileLookup.h"

#include <algorithm>

#include "engine/files/LanguageCode.h"
#include "engine/files/ReadFile.h"
#include "engine/util/Excerpt.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;

namespace eng {

void FileLookup::setRoot(fs::path root) {
    root_ = std::move(root);
    std::error_code ec;
    // Resolved once here so that a root reached through a symlink still matches its files in
    // insideRoot(). The weak form also accepts a root that does not exist yet.
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
}

bool FileLookup::isLanguageCode(const std::string& code) {
    // ll, lll, or ll_CC: lower-case language, upper-case region.
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const std::size_t n = code.size();
    std::size_t i = 0;
    while (i < n && lower(code[i])) ++i;
    if (i < 2 || i > 3) return false;
    if (i == n) return true;
    // For "pt_BR" i stops at 2 and n is 5, leaving exactly an underscore and two capitals. The
    // length test comes first and keeps the indexing in range.
    return n == i + 3 && code[i] == '_' && upper(code[i + 1]) && upper(code[i + 2]);
}

bool FileLookup::setLanguage(const std::string& code) {
    // The code becomes a folder name in find(), so only the strict form gets in: "de-DE" is
    // refused here.
    if (!code.empty() && !isLanguageCode(code)) {
        if (log_) log_->warning("refused language code \"" + logExcerpt(code) + "\"");
        return false;
    }
    language_ = code;
    return true;
}

bool FileLookup::hasLanguage(const std::string& code) const {
    if (!isLanguageCode(code)) return false;
    std::error_code ec;
    const fs::path dir = root_ / "lang" / code;
    return fs::is_directory(dir, ec) && insideRoot(dir);
}

std::vector<std::string> FileLookup::languages() const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing "lang" folder sets ec and gives an empty list; an error midway keeps the codes
    // found so far.
    for (fs::directory_iterator it(root_ / "lang", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string code = it->path().filename().string();
        if (hasLanguage(code)) out.push_back(code);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool FileLookup::isSafeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        // Whole components are compared, so "a..b" passes while "x/../b" is refused even though it
        // stays inside.
        if (part == "..") return false;
    }
    return true;
}

bool FileLookup::insideRoot(const fs::path& p) const {
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    if (ec) return false;
    auto r = canonicalRoot_.begin();
    auto q = real.begin();
    // Comparing by component keeps /data/pack2 out of the root /data/pack, which a plain string
    // prefix would let in.
    for (; r != canonicalRoot_.end(); ++r, ++q) {
        if (q == real.end() || *r != *q) return false;
    }
    return true;
}

FileLookup::Found FileLookup::find(const std::string& name) const {
    if (!isSafeName(name)) return {std::nullopt, "refused asset name outside the asset root"};
    std::vector<fs::path> places{fs::path(name)};
    for (const auto& dir : searchPaths_) places.push_back(fs::path(dir) / name);
    Found found;
    for (const auto& p : places) {
        // With language "de" and search path "ui", "a.png" is tried as lang/de/a.png, a.png,
        // lang/de/ui/a.png, ui/a.png. An untranslated file in an earlier place therefore beats a
        // translation in a later one.
        for (const bool translated : {true, false}) {
            if (translated && language_.empty()) continue;
            const fs::path c = translated ? root_ / "lang" / language_ / p : root_ / p;
            std::error_code ec;
            if (!fs::is_regular_file(c, ec)) continue;
            if (insideRoot(c)) {
                found.path = c;
                return found;
            }
            // An untranslated file that leads outside ends the search; later search paths are not
            // tried.
            if (!translated) return {std::nullopt, "refused asset that leads outside the asset root"};
            // A bad translation costs only the translation.
            if (found.refused.empty()) found.refused = "refused translated asset that leads outside the asset root";
        }
    }
    return found;
}

std::optional<fs::path> FileLookup::resolve(const std::string& name) const {
    Found f = find(name);
    if (!f.refused.empty() && log_) log_->warning(namedProblem(f.refused, name));
    return std::move(f.path);
}

std::optional<std::string> FileLookup::read(const std::string& name, std::uint64_t maxBytes,
                                            std::string& problem) const {
    Found f = find(name);
    if (!f.path) {
        // Handed to the caller instead of logged, so one failure gives one line.
        problem = f.refused.empty() ? "missing" : f.refused;
        return std::nullopt;
    }
    if (!f.refused.empty() && log_) log_->warning(namedProblem(f.refused, name));
    FileRead r = readRegularFile(*f.path, maxBytes);
    if (!r.ok()) {
        problem = r.why;
        return std::nullopt;
    }
    problem.clear();
    return std::move(r.bytes);
}

std::optional<std::string> FileLookup::readText(const std::string& name, std::string& problem) const {
    return read(name, kMaxTextBytes, problem);
}

}  // namespace eng

#include "engine/files/FileLookup.h"

#include <algorithm>

#include "engine/files/LanguageCode.h"
#include "engine/files/ReadFile.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;

namespace eng {

void FileLookup::setRoot(fs::path root) {
    root_ = std::move(root);
    std::error_code ec;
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
    return n == i + 3 && code[i] == '_' && upper(code[i + 1]) && upper(code[i + 2]);
}

bool FileLookup::setLanguage(const std::string& code) {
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
    for (; r != canonicalRoot_.end(); ++r, ++q) {
        if (q == real.end() || *r != *q) return false;
    }
    return true;
}

std::optional<fs::path> FileLookup::resolve(const std::string& name) const {
    if (!isSafeName(name)) {
        if (log_) log_->warning("refused asset name outside the asset root: \"" + name + "\"");
        return std::nullopt;
    }
    std::vector<fs::path> places{fs::path(name)};
    for (const auto& dir : searchPaths_) places.push_back(fs::path(dir) / name);
    std::vector<fs::path> candidates;
    for (const auto& p : places) {
        if (!language_.empty()) candidates.push_back(root_ / "lang" / language_ / p);
        candidates.push_back(root_ / p);
    }
    for (const auto& c : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(c, ec)) continue;
        if (!insideRoot(c)) {
            if (log_) log_->warning("refused asset that leads outside the asset root: \"" + name + "\"");
            return std::nullopt;
        }
        return c;
    }
    return std::nullopt;
}

std::optional<std::string> FileLookup::readText(const std::string& name) const {
    const auto path = resolve(name);
    if (!path) return std::nullopt;
    FileRead r = readRegularFile(*path);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

}  // namespace eng

/*
 * Turns asset names or in-memory bytes into shared textures while holding the total size of the
 * living ones within a byte budget. A request looks among the textures already held; on a miss the
 * picture is decoded and put to admit(), which may drop unused textures before it accepts or
 * refuses. Lasting textures are owned by the cache, transient ones are only watched, apart from a
 * short queue that owns recent small ones. A separate weak list does the counting, so a texture
 * weighs on the budget until its last owner lets go.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/files/FileLookup.h"
#include "engine/render/ImageSource.h"
#include "engine/util/Excerpt.h"
#include "engine/util/Log.h"

namespace eng {

namespace {
std::size_t bytesOf(const Texture& t) {
    // Each side is widened before multiplying, so large sizes do not overflow int. A 256 x 256
    // picture gives 262144 bytes.
    return std::size_t(std::max(0, t.width())) * std::size_t(std::max(0, t.height())) * 4;
}
std::size_t mebibytes(std::size_t bytes) { return bytes >> 20; }
}  // namespace

TexturePtr TextureCache::loadFile(const std::string& name) {
    TexturePtr tex;
    std::string why = "missing picture";
    if (files_ && source_) {
        FileLookup::Found found = files_->find(name);
        if (!found.refused.empty()) {
            // The same line as the lookup's own, so it is written once.
            if (log_) log_->warning(namedProblem(found.refused, name));
            // A refusal may still come with a path, and loading then goes on with it.
            if (!found.path) return nullptr;
        }
        if (found.path) {
            tex = source_->load(name, found.path->string());
            if (!tex) why = source_->problemWith(found.path->string());
        }
    }
    if (tex && !admit(tex, name)) return nullptr;
    // Failures are not cached: a later request tries the file again, but logs nothing more for
    // that name.
    if (!tex && log_ && reported_.insert(name).second) log_->warning(namedProblem(why, name));
    return tex;
}

std::size_t TextureCache::pictureBytes() const {
    std::erase_if(alive_, [](const auto& a) { return a.first.expired(); });
    std::size_t sum = 0;
    for (const auto& a : alive_) sum += a.second;
    return sum;
}

void TextureCache::letGoOfUnused() {
    // A count of 1 means the map is the sole owner.
    std::erase_if(textures_, [](const auto& t) { return t.second.use_count() == 1; });
    recent_.clear();
    recentBytes_ = 0;
}

bool TextureCache::admit(const TexturePtr& tex, const std::string& name) {
    const std::size_t bytes = bytesOf(*tex);
    if (pictureBytes() + bytes > budget_) {
        letGoOfUnused();
        if (log_) {
            log_->warning("decoded pictures reached their ceiling of " + std::to_string(mebibytes(budget_)) +
                          " MiB: let go of those no scene shows");
        }
    }
    // Counted afresh after letting go: with a budget of 72 MiB, 70 alive and 8 new, freeing 10
    // leaves 60 + 8 = 68, which fits.
    const std::size_t before = pictureBytes();
    if (before + bytes > budget_) {
        if (log_ && !refusedOnce_) {
            log_->warning(namedProblem("decoded pictures at their ceiling of " + std::to_string(mebibytes(budget_)) +
                                           " MiB: refused (and any more while they are) picture",
                                       name));
        }
        refusedOnce_ = true;
        reported_.insert(name);
        return false;
    }
    alive_.emplace_back(tex, bytes);
    peak_ = std::max(peak_, before + bytes);
    return true;
}

TexturePtr TextureCache::get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    TexturePtr tex = loadFile(name);
    if (tex) textures_.emplace(name, tex);
    return tex;
}

TexturePtr TextureCache::getTransient(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (auto it = transient_.find(name); it != transient_.end()) {
        if (TexturePtr alive = it->second.lock()) {
            keepRecent(alive);
            return alive;
        }
    }
    TexturePtr tex = loadFile(name);
    if (tex) {
        transient_[name] = tex;
        keepRecent(tex);
    }
    return tex;
}

void TextureCache::keepRecent(const TexturePtr& tex) {
    const std::size_t bytes = bytesOf(*tex);
    if (bytes > kRecentPictureBytes) return;
    // A texture already queued moves to the back without its bytes being added twice.
    if (auto it = std::find(recent_.begin(), recent_.end(), tex); it != recent_.end()) {
        recent_.erase(it);
    } else {
        recentBytes_ += bytes;
    }
    recent_.push_back(tex);
    // Sixteen pictures of 256 KiB fill the 4 MiB exactly; a seventeenth pushes out the oldest.
    while (recentBytes_ > kRecentBytes && !recent_.empty()) {
        recentBytes_ -= bytesOf(*recent_.front());
        recent_.pop_front();
    }
}

TexturePtr TextureCache::fromBytes(const std::string& name, const std::string& bytes) {
    // A name already cached wins, and the bytes are not looked at.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    TexturePtr tex = source_ ? source_->loadBytes(name, bytes) : nullptr;
    if (!tex || !admit(tex, name)) return nullptr;
    textures_.emplace(name, tex);
    return tex;
}

}  // namespace eng

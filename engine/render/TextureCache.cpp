/*
 * Finds pictures by name, first in a map that owns them until removeAll(), then through the file
 * lookup and image source. Transient pictures are tracked by weak pointers, while a byte-limited
 * queue holds small recent ones so they survive gaps between users. Failures are not cached, so
 * each request for a failed name tries again.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/files/FileLookup.h"
#include "engine/render/ImageSource.h"
#include "engine/util/Log.h"

namespace eng {

TexturePtr TextureCache::loadFile(const std::string& name) {
    TexturePtr tex;
    std::string why = "missing picture";
    if (files_ && source_) {
        if (const auto path = files_->resolve(name)) {
            tex = source_->load(name, path->string());
            if (!tex) why = source_->problemWith(path->string());
        }
    }
    // insert() succeeds only for a new name, which limits the warning to one; log_ is tested
    // first, so nothing is marked as reported without a log.
    if (!tex && log_ && reported_.insert(name).second) log_->warning(why + " \"" + name + "\"");
    return tex;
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

namespace {
std::size_t bytesOf(const Texture& t) { return std::size_t(std::max(0, t.width())) * std::size_t(std::max(0, t.height())) * 4; }
}  // namespace

void TextureCache::keepRecent(const TexturePtr& tex) {
    const std::size_t bytes = bytesOf(*tex);
    // A 256 x 256 picture takes exactly 262144 bytes and still qualifies.
    if (bytes > kRecentPictureBytes) return;
    if (auto it = std::find(recent_.begin(), recent_.end(), tex); it != recent_.end()) {
        // Already counted in recentBytes_, so it only moves to the newest end.
        recent_.erase(it);
    } else {
        recentBytes_ += bytes;
    }
    recent_.push_back(tex);
    // Dropping an entry gives up the queue's reference only; a picture still shown stays alive and
    // findable through transient_.
    while (recentBytes_ > kRecentBytes && !recent_.empty()) {
        recentBytes_ -= bytesOf(*recent_.front());
        recent_.pop_front();
    }
}

TexturePtr TextureCache::fromBytes(const std::string& name, const std::string& bytes) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    TexturePtr tex = source_ ? source_->loadBytes(name, bytes) : nullptr;
    if (!tex) return nullptr;
    textures_.emplace(name, tex);
    return tex;
}

}  // namespace eng

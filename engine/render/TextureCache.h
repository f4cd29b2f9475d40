#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Texture.h"

namespace eng {

class FileLookup;
class ImageSource;
class Log;

// Pictures by asset name, loaded once and shared. Dropping the cache keeps alive every
// texture that a node still shows.
class TextureCache {
public:
    void setSource(ImageSource* source) { source_ = source; }
    void setFiles(const FileLookup* files) { files_ = files; }
    void setLog(Log* log) { log_ = log; }

    // Null for a missing or undecodable picture (logged once per name).
    [[nodiscard]] TexturePtr get(const std::string& name);
    // A picture kept only while something shows it (frames of long animations): shared while
    // alive, decoded again once every user let it go. Small ones (kRecentPictureBytes at most)
    // asked for lately, up to kRecentBytes in all, are held a while longer, until removeAll():
    // an animation started again after the last one ended (a walk after a walk) finds them.
    [[nodiscard]] TexturePtr getTransient(const std::string& name);
    static constexpr std::size_t kRecentPictureBytes = 256 * 1024, kRecentBytes = 4 * 1024 * 1024;
    // A picture decoded from PNG bytes held in memory, cached under `name` like a file.
    // Null when no image source is set or it cannot decode the bytes (the caller reports it).
    [[nodiscard]] TexturePtr fromBytes(const std::string& name, const std::string& bytes);
    void removeAll() {
        textures_.clear();
        recent_.clear();
        recentBytes_ = 0;
    }
    [[nodiscard]] std::size_t size() const { return textures_.size(); }

private:
    ImageSource* source_ = nullptr;
    const FileLookup* files_ = nullptr;
    Log* log_ = nullptr;
    [[nodiscard]] TexturePtr loadFile(const std::string& name);

    void keepRecent(const TexturePtr& tex);

    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, std::weak_ptr<Texture>> transient_;
    std::deque<TexturePtr> recent_;  // oldest first
    std::size_t recentBytes_ = 0;
    std::unordered_set<std::string> reported_;
};

}  // namespace eng

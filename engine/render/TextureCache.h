#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace eng {

class FileLookup;
class ImageSource;
class Log;

// Pictures by asset name, loaded once and shared. Dropping the cache keeps alive every
// texture that a node still shows.
//
// Decoded pictures have a ceiling: every picture the cache handed out and that is still alive
// counts with 4 bytes a pixel of its size. A picture that would pass the budget first lets go of
// the cached ones nothing shows; when that is not enough it is refused (null, as if missing).
// Each of the two is logged once a run. Main thread only.
class TextureCache {
public:
    // Twice the game's busiest moment (34 MiB: a scene and the one fading out), with room.
    static constexpr std::size_t kDefaultPictureBudget = std::size_t{72} << 20;
    void setPictureBudget(std::size_t bytes) { budget_ = bytes; }
    [[nodiscard]] std::size_t pictureBudget() const { return budget_; }
    // Bytes of the decoded pictures alive now (handed out and still held by someone).
    [[nodiscard]] std::size_t pictureBytes() const;
    // The most pictureBytes() has been this run, as each picture was admitted.
    [[nodiscard]] std::size_t peakPictureBytes() const { return peak_; }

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
    // Whether the budget has room for the new texture (after letting go of unused ones).
    [[nodiscard]] bool admit(const TexturePtr& tex, const std::string& name);
    void letGoOfUnused();

    void keepRecent(const TexturePtr& tex);

    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_map<std::string, std::weak_ptr<Texture>> transient_;
    std::deque<TexturePtr> recent_;  // oldest first
    std::size_t recentBytes_ = 0;
    std::unordered_set<std::string> reported_;
    std::size_t budget_ = kDefaultPictureBudget;
    mutable std::vector<std::pair<std::weak_ptr<Texture>, std::size_t>> alive_;  // every texture handed out
    bool refusedOnce_ = false;
    std::size_t peak_ = 0;
};

}  // namespace eng

// The walking horses of the activity selection, on the pack's real pictures: how often their
// frames are decoded while the scene idles.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "pack_scene_fixture.h"
#include "platform/files/HeaderImageSource.h"
#include "scenes/GamePlaySceneSelection.h"

namespace {

// Headless pictures, counting the loads of each name.
class CountingSource : public plat::HeaderImageSource {
public:
    std::map<std::string, int> loads;
    eng::TexturePtr load(const std::string& name, const std::string& path) override {
        ++loads[name];
        return HeaderImageSource::load(name, path);
    }
    [[nodiscard]] int loadsUnder(const std::string& prefix) const {
        int n = 0;
        for (const auto& [name, count] : loads)
            if (name.starts_with(prefix)) n += count;
        return n;
    }
};

struct SelectionHorses : PackSceneTest<GamePlaySceneSelection> {
    CountingSource* source = nullptr;
    void SetUp() override {
        OPEN_PACK_SCENE("mainMenu/horse/1.png");
        auto s = std::make_unique<CountingSource>();
        source = s.get();
        engine.setImageSource(std::move(s));
    }
};

// The horses start a one-pass walk of 12 pictures every 1 s or 2.6 s (5 walks in 10 s), each
// pass overlapping the one before: overlapping walks on the same sprite share what they decoded,
// and a walk after a walk finds the pictures still in the cache, so each is decoded once.
TEST_F(SelectionHorses, EachPictureIsDecodedOnce) {
    run(10.0);
    ASSERT_FALSE(source->loads.empty());
    for (const auto& [name, count] : source->loads) {
        if (name.starts_with("mainMenu/horse/")) {
            EXPECT_EQ(count, 1) << name;
        }
    }
    std::printf("decodes of the horses' pictures over 10 s: %d\n", source->loadsUnder("mainMenu/horse/"));
}

}  // namespace

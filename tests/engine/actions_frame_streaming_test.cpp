// Frame animations from files decode each picture when it is first due; small ones keep what
// they decoded for the next passes (and the cache, for a while, for the next animation), large
// ones keep only the picture shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include <unistd.h>

#include "engine/actions/Composite.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageSource.h"

namespace {

// Makes textures of 100 + frame number by 10 pixels unless `sizes` says otherwise, counts the
// decodes and sees which textures are still alive.
class CountingSource : public eng::ImageSource {
public:
    int loads = 0;
    std::map<int, std::pair<int, int>> sizes;
    std::vector<std::weak_ptr<eng::Texture>> made;
    eng::TexturePtr load(const std::string& name, const std::string&) override {
        ++loads;
        const int n = std::stoi(name.substr(name.rfind('/') + 1));
        const auto it = sizes.find(n);
        const auto [w, h] = it != sizes.end() ? it->second : std::pair{100 + n, 10};
        auto tex = std::make_shared<eng::Texture>(name, w, h);
        made.push_back(tex);
        return tex;
    }
    [[nodiscard]] int alive() const {
        return static_cast<int>(std::count_if(made.begin(), made.end(), [](const auto& t) { return !t.expired(); }));
    }
};

struct StreamingTest : ::testing::Test {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("horsecare-frames-" + std::to_string(::getpid()));
    eng::Engine engine;
    CountingSource* source = nullptr;
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();

    StreamingTest() {
        std::filesystem::create_directories(root / "walk");
        for (int n = 1; n <= 80; ++n) std::ofstream(root / "walk" / (std::to_string(n) + ".png")) << "x";
        engine.files.setRoot(root);
        auto s = std::make_unique<CountingSource>();
        source = s.get();
        engine.setImageSource(std::move(s));
        engine.scenes.runFirst(scene);
    }
    ~StreamingTest() override { std::filesystem::remove_all(root); }
    std::vector<std::string> names(int from, int to) const {
        std::vector<std::string> v;
        for (int n = from; n <= to; ++n) v.push_back("walk/" + std::to_string(n) + ".png");
        return v;
    }
};

TEST_F(StreamingTest, StartingALargeAnimationDecodesOnePictureAndKeepsOnlyTheOneShown) {
    for (int n = 1; n <= 80; ++n) source->sizes[n] = {580, 524};  // 80 x 1.2 MB decoded
    auto sprite = eng::Node::make<eng::Sprite>();
    scene->addChild(sprite);
    auto anim = eng::FrameAnimation::fromFiles(names(1, 80), 0.2, 2);
    EXPECT_EQ(anim->frameCount(), 80u);
    EXPECT_NEAR(anim->duration(), 32.0, 1e-9);
    sprite->runAction(anim);
    engine.tick(1.0f / 30.0f);
    EXPECT_EQ(source->loads, 1);
    EXPECT_EQ(sprite->contentSize().width, 580);
    int mostAlive = 0;
    for (int i = 0; i < 30 * 33; ++i) {
        engine.tick(1.0f / 30.0f);
        mostAlive = std::max(mostAlive, source->alive());
    }
    EXPECT_EQ(mostAlive, 1);
    EXPECT_EQ(source->loads, 160);          // each picture on each pass, when it was due
    EXPECT_EQ(engine.textures.size(), 0u);  // none kept by the cache
    EXPECT_EQ(sprite->pictureName(), "walk/80.png");
}

TEST_F(StreamingTest, ASmallLoopDecodesEachPictureOnceOverPassesAndRestarts) {
    auto sprite = eng::Node::make<eng::Sprite>();
    scene->addChild(sprite);
    // As the game plays its loops: one pass wrapped in a repeat that starts it again.
    sprite->runAction(std::make_shared<eng::Repeat>(eng::FrameAnimation::fromFiles(names(1, 12), 0.2, 1), 4u));
    for (int i = 0; i < 30 * 9; ++i) engine.tick(1.0f / 30.0f);
    EXPECT_EQ(source->loads, 12);
    EXPECT_EQ(source->alive(), 12);
    sprite->stopAllActions();
    EXPECT_EQ(engine.textures.size(), 0u);
    // A new animation of the same small pictures, as a walk after a walk: the cache still has them.
    sprite->runAction(eng::FrameAnimation::fromFiles(names(1, 12), 0.2, 1));
    for (int i = 0; i < 30 * 3; ++i) engine.tick(1.0f / 30.0f);
    EXPECT_EQ(source->loads, 12);
    sprite->stopAllActions();
    engine.textures.removeAll();
    EXPECT_EQ(source->alive(), 1);  // the one on show
}

TEST_F(StreamingTest, TheCacheHoldsOnlyTheLatestSmallPicturesWithinItsBudget) {
    using eng::TextureCache;
    // 128 x 128 pictures (64 KiB): the budget holds 64 of them; 300 x 300 ones are too large.
    static_assert(TextureCache::kRecentBytes == 64 * 128 * 128 * 4 && TextureCache::kRecentPictureBytes < 300 * 300 * 4);
    for (int n = 1; n <= 80; ++n) source->sizes[n] = n <= 70 ? std::pair{128, 128} : std::pair{300, 300};
    for (int n = 1; n <= 80; ++n) (void)engine.textures.getTransient(names(n, n)[0]);
    EXPECT_EQ(source->alive(), 64);  // 7 to 70; none of the large ones
    (void)engine.textures.getTransient(names(7, 7)[0]);  // still there, and now the latest
    (void)engine.textures.getTransient(names(3, 3)[0]);  // decoded again; 8 makes room for it
    EXPECT_EQ(source->loads, 81);
    (void)engine.textures.getTransient(names(7, 7)[0]);
    EXPECT_EQ(source->loads, 81);
    engine.textures.removeAll();
    EXPECT_EQ(source->alive(), 0);
}

// Three passes of an animation: kept pictures are decoded once, streamed ones on every pass.
TEST_F(StreamingTest, PicturesAreKeptOnlyWhileAllOfThemFitTheBudget) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        bool kept;
    };
    const std::pair<int, int> quarter{512, 512};  // a quarter of the budget
    const Case cases[] = {
        {"exactly the budget", {quarter, quarter, quarter, quarter}, true},
        {"one row over the budget", {quarter, quarter, quarter, {512, 513}}, false},
        // (the small ones larger than the cache keeps of its own accord)
        {"a large picture after small ones", {{300, 300}, {300, 300}, {1024, 1024}}, false},
        {"a small picture after a large one", {{2048, 1024}, {300, 300}}, false},
    };
    static_assert(eng::FrameAnimation::kKeptBytes == 4u * 512 * 512 * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->loads = 0;
        source->made.clear();
        for (std::size_t i = 0; i < c.sizes.size(); ++i) source->sizes[static_cast<int>(i) + 1] = c.sizes[i];
        const int count = static_cast<int>(c.sizes.size());
        auto sprite = eng::Node::make<eng::Sprite>();
        scene->addChild(sprite);
        sprite->runAction(eng::FrameAnimation::fromFiles(names(1, count), 0.1, 3));
        for (int i = 0; i < 3 * count * 3 - 1; ++i) engine.tick(1.0f / 30.0f);
        EXPECT_EQ(source->loads, c.kept ? count : 3 * count);
        EXPECT_EQ(source->alive(), c.kept ? count : 1);
        sprite->removeFromParent(true);
    }
}

TEST_F(StreamingTest, MissingFilesAreLeftOutAndSpritesShowingOneFrameShareIt) {
    auto a = eng::Node::make<eng::Sprite>();
    auto b = eng::Node::make<eng::Sprite>();
    scene->addChild(a);
    scene->addChild(b);
    auto files = names(1, 3);
    files.insert(files.begin() + 1, "walk/999.png");
    auto anim = eng::FrameAnimation::fromFiles(files, 0.1, 1);
    EXPECT_EQ(anim->frameCount(), 3u);
    a->runAction(anim);
    b->runAction(eng::FrameAnimation::fromFiles(names(1, 3), 0.1, 1));
    engine.tick(1.0f / 30.0f);
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(source->loads, 1);
}

}  // namespace

namespace {

// Decoded pictures have a ceiling: cached ones nothing shows are let go first, then new ones
// are refused, each logged once; a picture let go of makes room again.
TEST_F(StreamingTest, DecodedPicturesStayUnderTheirCeiling) {
    for (int n = 1; n <= 80; ++n) source->sizes[n] = {512, 512};  // 1 MiB each
    engine.textures.setPictureBudget(3u << 20);
    std::vector<std::string> warnings;
    engine.trace.addListener([&](const nlohmann::json& e) {
        if (e.value("type", "") == "log" && e.value("level", "") == "warning") warnings.push_back(e.value("text", ""));
    });
    const auto get = [&](int n) { return engine.textures.get("walk/" + std::to_string(n) + ".png"); };
    eng::TexturePtr a = get(1), b = get(2);
    (void)get(3);  // cached, shown by nothing
    EXPECT_EQ(engine.textures.pictureBytes(), 3u << 20);
    eng::TexturePtr d = get(4);
    ASSERT_TRUE(d) << "room made by letting go of the unused picture";
    EXPECT_EQ(engine.textures.pictureBytes(), 3u << 20);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("let go"), std::string::npos) << warnings[0];

    EXPECT_FALSE(get(5));
    EXPECT_FALSE(get(6));
    EXPECT_FALSE(get(5));
    ASSERT_EQ(warnings.size(), 2u) << "one line for the refusals";
    EXPECT_NE(warnings[1].find("refused"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[1].find("walk/5.png"), std::string::npos) << warnings[1];
    // Transient pictures (animation frames) count the same.
    EXPECT_FALSE(engine.textures.getTransient("walk/7.png"));

    a.reset();
    EXPECT_TRUE(get(6)) << "a picture let go of makes room";
    EXPECT_EQ(engine.textures.peakPictureBytes(), 3u << 20);
    EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace

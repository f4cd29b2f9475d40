// Frame animations from files decode each picture when it is due and keep only the one shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/actions/FrameAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageSource.h"

namespace {

// Makes textures of width 100 + frame number and counts the decodes.
class CountingSource : public eng::ImageSource {
public:
    int loads = 0;
    std::set<eng::Texture*> alive;
    eng::TexturePtr load(const std::string& name, const std::string&) override {
        ++loads;
        const int n = std::stoi(name.substr(name.rfind('/') + 1));
        return std::make_shared<eng::Texture>(name, 100 + n, 10);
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

TEST_F(StreamingTest, StartingAnAnimationDecodesOnePictureAndKeepsOnlyTheOneShown) {
    auto sprite = eng::Node::make<eng::Sprite>();
    scene->addChild(sprite);
    auto anim = eng::FrameAnimation::fromFiles(names(1, 80), 0.2, 1);
    EXPECT_EQ(anim->frameCount(), 80u);
    EXPECT_NEAR(anim->duration(), 16.0, 1e-9);
    sprite->runAction(anim);
    engine.tick(1.0f / 30.0f);
    EXPECT_EQ(source->loads, 1);
    EXPECT_EQ(sprite->contentSize().width, 101);
    for (int i = 0; i < 30 * 17; ++i) engine.tick(1.0f / 30.0f);
    EXPECT_EQ(source->loads, 80);            // each picture once, when it was due
    EXPECT_EQ(engine.textures.size(), 0u);  // none kept by the cache
    EXPECT_EQ(sprite->contentSize().width, 180);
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

// What the parents' corner keeps, read back from settings files of older and newer versions and
// from spoilt ones: every value outside its range falls back to something harmless.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Language.h"
#include "app/Music.h"
#include "app/Stars.h"
#include "app/Volumes.h"
#include "game_fixture.h"
#include "platform/services/FileSettings.h"

namespace {

struct ParentsSettingsTest : ::testing::Test, GameFixture {
    std::filesystem::path data = root / "data";

    // Loads a settings file with these values (JSON of "values") into the engine's store.
    plat::FileSettings& load(const std::string& values) {
        std::filesystem::create_directories(data);
        std::ofstream(data / plat::FileSettings::kFileName) << R"({"format": 1, "values": {)" << values << "}}";
        auto store = std::make_unique<plat::FileSettings>(data, &engine.log);
        auto& kept = *store;
        engine.setSettings(std::move(store));
        return kept;
    }
};

TEST_F(ParentsSettingsTest, AnOlderFileLoadsAsItIsWithTheCornerAtItsDefaults) {
    load(R"("soundState": {"type": "bool", "value": false}, "touchState": {"type": "bool", "value": true})");
    Music music;
    EXPECT_FALSE(music.soundOn);
    EXPECT_EQ(volumes::step(volumes::Kind::Music), 0);
    EXPECT_EQ(volumes::step(volumes::Kind::Voice), 3);
    EXPECT_EQ(volumes::step(volumes::Kind::Sounds), 3);
    EXPECT_EQ(gameLanguage::chosen(), "");
    EXPECT_TRUE(stars::all().empty());
    // Switched on, the music plays at full volume, as before the corner existed.
    music.setMusicStep(volumes::step(volumes::Kind::Music) + 3);
    EXPECT_FLOAT_EQ(engine.audio().musicVolume(), 1.0f);
}

TEST_F(ParentsSettingsTest, KeysThisBuildDoesNotKnowAreKeptAndIgnored) {
    auto& store = load(R"("soundState": {"type": "bool", "value": true}, "aLaterKey": {"type": "string", "value": "x"})");
    stars::earn("GamePlaySceneSpa");
    EXPECT_EQ(stars::all(), std::vector<std::string>{"GamePlaySceneSpa"});
    EXPECT_TRUE(store.has("aLaterKey"));
    plat::FileSettings again(data, &engine.log);
    EXPECT_EQ(again.getString("aLaterKey", ""), "x");
    EXPECT_EQ(again.getString("stars", ""), "GamePlaySceneSpa");
}

TEST_F(ParentsSettingsTest, SpoiltValuesFallBackToHarmlessOnes) {
    load(R"("musicVolume": {"type": "int", "value": 99}, "voiceVolume": {"type": "int", "value": -4},)"
         R"("soundsVolume": {"type": "string", "value": "loud"}, "language": {"type": "string", "value": "../../etc"},)"
         R"("stars": {"type": "string", "value": "GamePlaySceneSpa ../x GamePlaySceneSpa a;b GamePlaySceneHurtMaking"})");
    EXPECT_EQ(volumes::step(volumes::Kind::Music), 3);
    EXPECT_FLOAT_EQ(volumes::musicGain(), 1.0f);
    EXPECT_EQ(volumes::step(volumes::Kind::Voice), 0);
    EXPECT_EQ(volumes::step(volumes::Kind::Sounds), 3);  // the wrong type reads as never written
    gameLanguage::setStart("en", std::nullopt);
    EXPECT_EQ(gameLanguage::atStart(), "en");  // a language the pack does not have is not played
    EXPECT_FALSE(gameLanguage::choose("../../etc"));
    EXPECT_EQ((stars::all()), (std::vector<std::string>{"GamePlaySceneSpa", "GamePlaySceneHurtMaking"}));
}

}  // namespace

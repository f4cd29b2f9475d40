// The music's ducking: down in a short fade while a line sounds, held a moment after it, back
// up in a longer fade; straight in decibels; odd steps change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/services/Ducking.h"

namespace {

float dbOf(float gain) { return 20.0f * std::log10(gain); }

TEST(Ducking, FadesDownHoldsAndFadesBackUp) {
    eng::Ducking duck({.depthDb = -8.0f, .downSeconds = 0.1f, .holdSeconds = 0.2f, .upSeconds = 0.4f});
    struct Step {
        bool speaking;
        float seconds;
        float db;  // where the music is after the step
    };
    const Step steps[] = {
        {false, 1.0f, 0.0f},   // nothing spoken yet: full volume
        {true, 0.0f, 0.0f},    // a line starts: no time, no change
        {true, 0.05f, -4.0f},  // half the fade down
        {true, 0.05f, -8.0f},
        {true, 3.0f, -8.0f},   // stays down while the line lasts
        {false, 0.1f, -8.0f},  // held after it ends
        {false, 0.2f, -6.0f},  // the hold's last 0.1 s, then 0.1 s of the fade up
        {true, 0.025f, -8.0f}, // the next line takes it down again from where it was
        {false, 0.3f, -6.0f},  // 0.2 s held, 0.1 s up
        {false, 0.3f, 0.0f},   // and up, no further than full
        {false, 5.0f, 0.0f},
    };
    for (const auto& s : steps) {
        const float g = duck.advance(s.speaking, s.seconds);
        EXPECT_NEAR(dbOf(g), s.db, 0.01f) << s.speaking << " " << s.seconds;
        EXPECT_EQ(g, duck.gain());
    }
}

TEST(Ducking, OddStepsAndShapesStayInRange) {
    eng::Ducking duck;  // the default shape
    EXPECT_EQ(duck.gain(), 1.0f);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(duck.advance(true, bad), 1.0f) << bad;
    }
    duck.advance(true, 10.0f);
    EXPECT_NEAR(dbOf(duck.gain()), duck.shape().depthDb, 0.01f);

    // Fades of no length are steps; a depth above 0 dB is none.
    eng::Ducking step({.depthDb = -6.0f, .downSeconds = 0.0f, .holdSeconds = 0.0f, .upSeconds = 0.0f});
    EXPECT_NEAR(dbOf(step.advance(true, 0.01f)), -6.0f, 0.01f);
    EXPECT_EQ(step.advance(false, 0.01f), 1.0f);
    eng::Ducking none({.depthDb = 6.0f});
    EXPECT_EQ(none.advance(true, 1.0f), 1.0f);
}

}  // namespace

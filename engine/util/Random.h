#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The game's one pseudo-random source; seeded so that a run can be reproduced.
class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    // A non-negative integer, as the C library's rand() gives (callers take it modulo n).
    [[nodiscard]] int next() { return static_cast<int>(gen_() & 0x7fffffffu); }
    // A float in [lo, hi].
    [[nodiscard]] float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(gen_() & 0xffffffu) / static_cast<float>(0xffffffu);
    }

private:
    std::mt19937 gen_;
};

}  // namespace eng

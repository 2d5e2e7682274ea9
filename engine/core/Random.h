// Uniform random numbers from one seedable generator, so seeded runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // A float in the closed range [min, max].
    static float RangeFloat(float min, float max);
    // An integer in the half-open range [min, max); min when the range is empty.
    static int RangeInt(int min, int max);
};

} // namespace engine

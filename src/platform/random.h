// The program's random numbers: uniform in [0, 1), the same on every run.
#pragma once

#include <cstdint>

namespace velm {

struct RandomSequence {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;  // fixed: never seeded from the clock

    double next() {
        // xorshift64*: top 53 bits as a fraction.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const std::uint64_t r = state * 0x2545F4914F6CDD1Dull;
        return static_cast<double>(r >> 11) * 0x1.0p-53;
    }
};

}  // namespace velm

#pragma once
// Random numbers: one shared generator, and generators seeded from the clock on demand.
#include <cstdint>
#include <memory>

namespace platform {

class RandomGenerator {
public:
    virtual ~RandomGenerator() = default;
    // Uniform integer in [min, max); returns min when the range is empty.
    virtual std::int32_t range(std::int32_t min, std::int32_t max) = 0;
    // Uniform float in [0, 1).
    virtual float value() = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual RandomGenerator& shared() = 0;
    // A new generator seeded from the clock (or, in a seeded run, from the run's seed).
    virtual std::unique_ptr<RandomGenerator> clock_seeded() = 0;
};

}  // namespace platform

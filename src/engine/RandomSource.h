#pragma once
// Random numbers (xoshiro256**): the same sequence for the same seed on every machine.
#include <cstdint>
#include <optional>

#include "platform/Random.h"

namespace engine {

class Generator final : public platform::RandomGenerator {
public:
    explicit Generator(std::uint64_t seed);
    std::int32_t range(std::int32_t min, std::int32_t max) override;
    float value() override;
    std::uint64_t next();

private:
    std::uint64_t s_[4];
};

class RandomSource final : public platform::Random {
public:
    // With a seed the run repeats exactly: the shared generator and every clock-seeded one
    // are derived from it.
    explicit RandomSource(std::optional<std::uint64_t> seed);
    platform::RandomGenerator& shared() override { return shared_; }
    std::unique_ptr<platform::RandomGenerator> clock_seeded() override;

private:
    std::optional<std::uint64_t> seed_;
    std::uint64_t made_ = 0;
    Generator shared_;
};

}  // namespace engine

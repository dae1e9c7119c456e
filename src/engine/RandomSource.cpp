/*
 * Expands one 64-bit seed into four state words, steps them for raw 64-bit draws, and cuts
 * integers and floats from the high bits of those draws. The shared generator and the separately
 * made ones keep their own state, so drawing from one does not shift another.
 */
#include "engine/RandomSource.h"

#include <chrono>
#include <random>

namespace engine {

namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must stay within 1 to 63: a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t clock_now() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

Generator::Generator(std::uint64_t seed) {
    // Successive splitmix outputs differ, so the state cannot be all zero, from which next() would
    // return only zeros.
    for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Generator::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::int32_t Generator::range(std::int32_t min, std::int32_t max) {
    // max is exclusive; an empty range returns min without using up a draw.
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's unbiased bounded draw.
    std::uint64_t x = next() >> 32;
    std::uint64_t m = x * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // 2^32 mod span: for span 6 it is 4, so a low half of 0 to 3 is redrawn.
        std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            x = next() >> 32;
            m = x * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(m >> 32));
}

// 24 bits fit a float exactly, so the result stays below 1.
float Generator::value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

RandomSource::RandomSource(std::optional<std::uint64_t> seed)
    : seed_(seed), shared_(seed ? *seed : (std::random_device{}() ^ clock_now())) {}

std::unique_ptr<platform::RandomGenerator> RandomSource::clock_seeded() {
    // The count separates generators made within one clock tick or from one fixed seed.
    std::uint64_t n = ++made_;
    std::uint64_t base = seed_ ? *seed_ ^ 0xC10C5EEDull : clock_now();
    std::uint64_t mix = base + n * 0x9E3779B97F4A7C15ull;
    return std::make_unique<Generator>(splitmix(mix));
}

}  // namespace engine

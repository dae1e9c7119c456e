#pragma once
// A small seeded generator (splitmix64). The demo content must come out byte-identical on every
// run, so nothing here reads a clock or the standard library's unspecified distributions.
#include <cstdint>
#include <string_view>
#include <vector>

namespace demo {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // A generator whose stream depends only on the seed and the label.
    Rng(std::uint64_t seed, std::string_view label);

    std::uint64_t next();
    // Uniform in [lo, hi], both inclusive.
    int range(int lo, int hi);
    double unit();  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(next() % i);
            std::swap(v[i - 1], v[j]);
        }
    }

    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(next() % v.size())];
    }

private:
    std::uint64_t state_;
};

// FNV-1a of a label, mixed with a seed: stable identifiers for per-page streams.
std::uint64_t mix_seed(std::uint64_t seed, std::string_view label);

}  // namespace demo

#pragma once

#include <cmath>
#include <cstdint>

namespace commando::sim {

// A simulated player's own stream of decisions: SplitMix64, whose numbers
// are the same on every machine and library (std's distributions are not),
// so that a run is a function of its seed alone.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    bool chance(double p) { return uniform() < p; }
    // 0 to n - 1.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    double normal(double mean, double sd) {
        // Box-Muller; 1 - u keeps the log's argument above 0.
        const double u = 1 - uniform(), v = uniform();
        return mean + sd * std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * v);
    }
    int poisson(double mean) {
        // Knuth's product of uniforms: the means here are small.
        const double limit = std::exp(-mean);
        int k = 0;
        for (double p = uniform(); p > limit; p *= uniform()) ++k;
        return k;
    }

private:
    std::uint64_t state_;
};

// Seeds of independent streams, made from one seed and a number (a
// player's index, a launch's count).
inline std::uint64_t mix_seed(std::uint64_t seed, std::uint64_t n) {
    Random r(seed ^ (n * 0xd1b54a32d192ed03ULL));
    r.next();
    return r.next();
}

}  // namespace commando::sim

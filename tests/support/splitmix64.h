// A seeded generator of our own (splitmix64) for the tests that compare thousands of generated
// cases with a saved table: the sequence is the same with every compiler and standard library.
#pragma once

#include <cstddef>
#include <cstdint>

class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n − 1
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // low to high inclusive
    int between(int low, int high) { return low + below(high - low + 1); }
    bool oneIn(int n) { return below(n) == 0; }
    // A money amount in cents, as typed.
    double cents(int lowCents, int highCents) { return between(lowCents, highCents) / 100.0; }
    template <std::size_t N>
    const char* pick(const char* const (&items)[N])
    {
        return items[below(static_cast<int>(N))];
    }

private:
    uint64_t state_;
};

#pragma once

#include <cstdint>

namespace Corvel::Core {

// State of a 32-bit Mersenne Twister (MT19937). A generator that was never seeded
// starts from the standard default seed 5489 on its first draw. Not thread-safe: a
// generator belongs to the thread of its owner.
struct CRandomGenerator
{
    static constexpr std::int32_t kStateSize = 624;
    // Index value of a generator whose state was never initialised.
    static constexpr std::int32_t kUnseeded = kStateSize + 1;
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    std::uint32_t state[kStateSize] = {};
    std::int32_t index = kUnseeded;
};

// Initialises the state from a seed; the next draw regenerates it.
void InitRandomGenerator(CRandomGenerator& generator, std::uint32_t seed);

// Reseeds from the clock (seconds since the epoch, truncated to 32 bits).
void SeedRandomGenerator(CRandomGenerator& generator);

std::uint32_t NextRandom(CRandomGenerator& generator);

// a + (b - a) * 2^-32 * x in single precision: within [a, b) apart from rounding.
float RandomFloat(CRandomGenerator& generator, float a, float b);

// a + x * ((b - a) / 4294967295): both ends can be drawn.
double RandomDouble(CRandomGenerator& generator, double a, double b);

} // namespace Corvel::Core

#include "Core/CRandomGenerator.h"

#include <ctime>

namespace Corvel::Core {

namespace {

constexpr std::int32_t kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;

std::uint32_t Twist(std::uint32_t current, std::uint32_t next, std::uint32_t shifted)
{
    const std::uint32_t y = (current & kUpperMask) | (next & kLowerMask);
    return shifted ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

void Regenerate(CRandomGenerator& generator)
{
    std::uint32_t* s = generator.state;
    constexpr std::int32_t n = CRandomGenerator::kStateSize;
    for (std::int32_t i = 0; i < n; ++i)
        s[i] = Twist(s[i], s[(i + 1) % n], s[(i + kShift) % n]);
    generator.index = 0;
}

} // namespace

void InitRandomGenerator(CRandomGenerator& generator, std::uint32_t seed)
{
    std::uint32_t* s = generator.state;
    s[0] = seed;
    for (std::int32_t i = 1; i < CRandomGenerator::kStateSize; ++i)
        s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    generator.index = CRandomGenerator::kStateSize;
}

void SeedRandomGenerator(CRandomGenerator& generator)
{
    generator.index = CRandomGenerator::kUnseeded;
    InitRandomGenerator(generator, static_cast<std::uint32_t>(std::time(nullptr)));
}

std::uint32_t NextRandom(CRandomGenerator& generator)
{
    // Any index outside the state (a never-seeded or damaged record) regenerates.
    if (generator.index < 0 || generator.index >= CRandomGenerator::kStateSize)
    {
        if (generator.index != CRandomGenerator::kStateSize)
            InitRandomGenerator(generator, CRandomGenerator::kDefaultSeed);
        Regenerate(generator);
    }
    std::uint32_t y = generator.state[generator.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

float RandomFloat(CRandomGenerator& generator, float a, float b)
{
    const float x = static_cast<float>(NextRandom(generator));
    return a + (b - a) * 2.3283064365386963e-10f * x;
}

double RandomDouble(CRandomGenerator& generator, double a, double b)
{
    const double x = static_cast<double>(NextRandom(generator));
    return a + x * ((b - a) / 4294967295.0);
}

} // namespace Corvel::Core

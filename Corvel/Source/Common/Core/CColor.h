#pragma once

#include <cstdint>

namespace Corvel::Core {

// Colour record: red, green and blue bytes and one further byte whose meaning belongs
// to its user. Opacity is never part of it; drawing code carries it as a separate double.
struct CColor
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t extra = 0;

    CColor() = default;
    CColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t extraByte = 0)
        : r(red), g(green), b(blue), extra(extraByte)
    {
    }

    // Packed as red in bits 0-7, green in 8-15 and blue in 16-23; the extra byte is not packed.
    static CColor FromRGB(std::uint32_t rgb)
    {
        return CColor(static_cast<std::uint8_t>(rgb & 0xFFu), static_cast<std::uint8_t>((rgb >> 8) & 0xFFu),
                      static_cast<std::uint8_t>((rgb >> 16) & 0xFFu));
    }
    std::uint32_t GetRGB() const
    {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }

    bool operator==(const CColor& other) const
    {
        return r == other.r && g == other.g && b == other.b && extra == other.extra;
    }
    bool operator!=(const CColor& other) const { return !(*this == other); }

    // Components as fractions of 255, for the parameter wrappers of a colour.
    float GetFloatR() const { return ToFloat(r); }
    float GetFloatG() const { return ToFloat(g); }
    float GetFloatB() const { return ToFloat(b); }
    void SetFloatR(float value) { r = FromFloat(value); }
    void SetFloatG(float value) { g = FromFloat(value); }
    void SetFloatB(float value) { b = FromFloat(value); }

private:
    static float ToFloat(std::uint8_t component) { return static_cast<float>(component) * (1.0f / 255.0f); }
    static std::uint8_t FromFloat(float value)
    {
        float scaled = value * 255.0f;
        // Written so that a NaN also lands on 0.
        if (!(scaled >= 0.0f))
            scaled = 0.0f;
        if (scaled > 255.0f)
            scaled = 255.0f;
        return static_cast<std::uint8_t>(static_cast<double>(scaled) + 0.5);
    }
};

} // namespace Corvel::Core

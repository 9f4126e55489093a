/*
 * Gives access to single pixels of a bitmap in memory through one interface, whatever its depth.
 * Each iterator type knows how one pixel is packed and which unit its row step is counted in,
 * while TDIBPixelAccess finds the row and leaves the rest to the iterator. The iterator is a
 * template argument, so the virtual call happens once per pixel and the packing code can be
 * inlined.
 */
#pragma once

#include "Graphics/IRGBPixelAccess.h"

#include <cstdint>
#include <cstring>

namespace Corvel::Graphics
{

// Pixel reading and writing per depth; the row step is in the iterator's own unit.
struct CDIB32BGRIterator
{
    using Unit = std::uint32_t;
    // Blue sits in the low byte, then green, then red. The word is copied with memcpy, so the row
    // needs no particular alignment.
    static Core::CColor Get(const unsigned char* row, std::int32_t x)
    {
        std::uint32_t p;
        std::memcpy(&p, row + 4 * static_cast<std::size_t>(x), 4);
        const auto g = static_cast<std::uint8_t>(p >> 8);
        return Core::CColor(static_cast<std::uint8_t>(p >> 16), g, static_cast<std::uint8_t>(p), g);
    }
    static void Set(unsigned char* row, std::int32_t x, const Core::CColor& c)
    {
        // The top byte is set to 255 on every write, whatever the given colour holds there.
        const std::uint32_t p = 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        std::memcpy(row + 4 * static_cast<std::size_t>(x), &p, 4);
    }
};

// Three bytes per pixel in the order blue, green, red; the row step is in bytes because rows may
// be padded.
struct CDIB24BGRIterator
{
    using Unit = std::uint8_t;
    static Core::CColor Get(const unsigned char* row, std::int32_t x)
    {
        const unsigned char* p = row + 3 * static_cast<std::size_t>(x);
        return Core::CColor(p[2], p[1], p[0], 0);
    }
    static void Set(unsigned char* row, std::int32_t x, const Core::CColor& c)
    {
        unsigned char* p = row + 3 * static_cast<std::size_t>(x);
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
};

// Five bits per channel, red highest, with the top bit unused. Writing drops the low three bits
// and reading fills them with zeros, so 255 is stored as 31 and comes back as 248.
struct CDIB16BGRIterator
{
    using Unit = std::uint16_t;
    static Core::CColor Get(const unsigned char* row, std::int32_t x)
    {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * static_cast<std::size_t>(x), 2);
        return Core::CColor(static_cast<std::uint8_t>(((v >> 10) & 31) << 3),
                            static_cast<std::uint8_t>(((v >> 5) & 31) << 3), static_cast<std::uint8_t>((v & 31) << 3),
                            0);
    }
    static void Set(unsigned char* row, std::int32_t x, const Core::CColor& c)
    {
        const auto v = static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        std::memcpy(row + 2 * static_cast<std::size_t>(x), &v, 2);
    }
};

struct CDIB8MonoIterator
{
    using Unit = std::uint8_t;
    static Core::CColor Get(const unsigned char* row, std::int32_t x)
    {
        const std::uint8_t v = row[x];
        return Core::CColor(v, v, v, 0);
    }
    static void Set(unsigned char* row, std::int32_t x, const Core::CColor& c)
    {
        // Weighs green twice: red 100, green 50 and blue 30 give 230 / 4, stored as 57. The
        // largest sum, 1020, gives 255, so the result fits a byte.
        row[x] = static_cast<std::uint8_t>((c.r + 2 * c.g + c.b) >> 2);
    }
};

// Reads and writes the pixels of one bitmap's memory as it was when made; holds no share.
template <class Iterator>
class TDIBPixelAccess : public IRGBPixelAccess
{
public:
    // The row step counts the iterator's units (32- or 16-bit words, or bytes).
    TDIBPixelAccess(void* pixels, std::int32_t width, std::int32_t height, std::int64_t rowStep)
        : m_Pixels(static_cast<unsigned char*>(pixels)), m_Width(width), m_Height(height),
          m_RowBytes(static_cast<std::size_t>(rowStep) * sizeof(typename Iterator::Unit))
    {
    }

    // The point must lie inside the bitmap, as its coordinates go straight into the address. Row 0
    // is the one at the start of the memory.
    Core::CColor GetPixel(const Core::C2DPoint& point) const override
    {
        return Iterator::Get(m_Pixels + static_cast<std::size_t>(point.y) * m_RowBytes, point.x);
    }
    void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) override
    {
        Iterator::Set(m_Pixels + static_cast<std::size_t>(point.y) * m_RowBytes, point.x, color);
    }

    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }

private:
    // Borrowed memory that must outlive this object.
    unsigned char* m_Pixels;
    std::int32_t m_Width;
    std::int32_t m_Height;
    // Row step converted to bytes, so that one address formula serves every depth: 6 words of 16
    // bits become 12.
    std::size_t m_RowBytes;
};

// The accessor for a depth, with the layout's row step; null for other depths.
IRGBPixelAccess* NewPixelAccessForDepth(int bitsPerPixel, void* pixels, std::int32_t width, std::int32_t height);

} // namespace Corvel::Graphics

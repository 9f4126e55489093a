/*
 * Wraps parsed SVG data in an object that frees it on destruction. Both factories hand the
 * parser's result to Adopt, which passes a null on, so the class itself never has to check its
 * pointer.
 */
#include "Graphics/CParsedSVGImage.h"

#include "Graphics/SVGParser.h"
#include "Graphics/SVGRendering.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Corvel::Graphics
{

CParsedSVGImage::CParsedSVGImage(SVGImageData* image) : m_Image(image) {}

CParsedSVGImage::~CParsedSVGImage()
{
    FreeSVGImageData(m_Image);
}

double CParsedSVGImage::GetWidth() const
{
    return m_Image->width;
}

double CParsedSVGImage::GetHeight() const
{
    return m_Image->height;
}

void CParsedSVGImage::Draw(IDrawSurface& surface) const
{
    DrawSVGImageData(m_Image, surface);
}

namespace
{

CParsedSVGImage* Adopt(SVGImageData* data)
{
    if (data == nullptr)
        return nullptr;
    auto* image = new (std::nothrow) CParsedSVGImage(data);
    // Without an object to own it, the data has to be freed here or it would leak.
    if (image == nullptr)
        FreeSVGImageData(data);
    return image;
}

} // namespace

CParsedSVGImage* CreateSVGImageFromFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    return Adopt(ParseSVGFile(path, "px", 96.0f));
}

CParsedSVGImage* CreateSVGImageFromText(const char* text, std::uint32_t currentColor)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    // The parser gets a writable copy, so the caller's const text stays untouched. The extra byte
    // carries the terminator.
    std::memcpy(copy, text, length + 1);
    SVGImageData* data = ParseSVGText(copy, "px", currentColor & 0xFFFFFFu, 96.0f);
    std::free(copy);
    return Adopt(data);
}

} // namespace Corvel::Graphics

#pragma once

#include "Graphics/IConstSVGImage.h"
#include "Graphics/SVGImageData.h"

#include <cstdint>

namespace Corvel::Graphics
{

// Owns one parsed picture, never null.
class CParsedSVGImage : public IConstSVGImage
{
public:
    // Takes over the picture.
    explicit CParsedSVGImage(SVGImageData* image);
    ~CParsedSVGImage() override;
    CParsedSVGImage(const CParsedSVGImage&) = delete;
    CParsedSVGImage& operator=(const CParsedSVGImage&) = delete;

    double GetWidth() const override;
    double GetHeight() const override;
    void Draw(IDrawSurface& surface) const override;

    const SVGImageData& GetData() const { return *m_Image; }

private:
    SVGImageData* m_Image;
};

// Null for a null path or a file that does not parse; the current colour is black.
CParsedSVGImage* CreateSVGImageFromFile(const char* path);
// Null for a null text; the colour's low 24 bits are the current colour.
CParsedSVGImage* CreateSVGImageFromText(const char* text, std::uint32_t currentColor);

} // namespace Corvel::Graphics

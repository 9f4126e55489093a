#pragma once

#include "Core/CCharString.h"
#include "Core/CColor.h"
#include "Core/CNamedAttributes.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CSVGGraphics.h"

#include <cstdint>

namespace Corvel::Graphics
{

// The drawable of SVG markup written in a skin: the outer element's attributes and the
// markup between its tags, drawn at a scale inside margins with a current colour. Any
// change rebuilds the document at the next draw, hit test or query.
class CSVGSourceGraphics : public virtual C2DGraphicsBase
{
public:
    CSVGSourceGraphics() = default;

    void SetSource(const char* text, const Containers::CNamedAttributes& attributes);
    void SetSourceText(const char* text);
    // Never null.
    const char* GetSourceText() const;
    // A scale of 0 or below, or not a number, keeps the previous one.
    void SetScale(double scale);
    void SetHorizontalMargin(double margin);
    void SetVerticalMargin(double margin);
    void SetCurrentColor(const Core::CColor& color);
    // Red + green * 256 + blue * 65536.
    std::uint32_t GetCurrentColor() const;
    // The same colour as a colour value, for those who edit it by component.
    Core::CColor GetCurrentColorValue() const { return Core::CColor::FromRGB(GetCurrentColor()); }
    // Rebuilds the picture at its own size and takes that size, scaled, plus the margins.
    void FitToImage();

    void SetSize(const Core::C2DSize& size) override;
    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // The document text of the last rebuild, for those who show or check it.
    const char* GetDocumentText() const { return m_Document; }
    CSVGGraphics& GetView() { return m_View; }

private:
    void MarkDirty();
    void RebuildImage(bool withSize);

    Containers::CNamedAttributes m_Attributes;
    Core::CCharString m_Source;
    CSVGGraphics m_View;
    double m_Scale = 1;
    double m_HorizontalMargin = 0;
    double m_VerticalMargin = 0;
    std::uint8_t m_Color[3] = {0, 0, 0};
    bool m_Dirty = false;
    Core::CCharString m_Document;
};

} // namespace Corvel::Graphics

#pragma once

#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CImageCatalog.h"

namespace Corvel::DataModel::GUIWidgets
{

// A linear meter of two pictures: the filled one over a length proportional to the value
// (from the left, or from the bottom), the empty one over the rest. The margins at the
// start and the end of the axis are drawn whole, filled or empty. Reversed swaps the two
// catalogs' roles in drawing.
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    void SetHorizontal(bool horizontal);
    void SetStartMargin(int margin);
    void SetEndMargin(int margin);
    void SetValue(float value);
    void SetImageIndex(int index);
    void SetReversed(bool reversed);

    bool IsHorizontal() const { return m_Horizontal; }
    int GetStartMargin() const { return m_StartMargin; }
    int GetEndMargin() const { return m_EndMargin; }
    float GetValue() const { return m_Value; }
    int GetImageIndex() const { return m_ImageIndex; }
    bool IsReversed() const { return m_Reversed; }

    // Where the filled catalog's pictures appear, reversed or not.
    Core::C2DRectangle GetFilledRectangle() const;
    Core::C2DSize GetMaxImageSize() const;
    void FitToImages();

    Graphics::CDynamicImageCatalog& GetEmptyCatalog() { return m_Empty; }
    Graphics::CDynamicImageCatalog& GetFilledCatalog() { return m_Filled; }

private:
    // The filled length of the free part of the axis.
    int GetFilledLength() const;
    void DrawPiece(const Graphics::CImageCatalog& catalog, Graphics::IDrawSurface& surface,
                   const Core::C2DRectangle& piece) const;

    Graphics::CDynamicImageCatalog m_Empty;
    Graphics::CDynamicImageCatalog m_Filled;
    float m_Value = 0.0f;
    int m_ImageIndex = 0;
    bool m_Reversed = false;
    bool m_Horizontal = false;
    int m_StartMargin = 0;
    int m_EndMargin = 0;
};

} // namespace Corvel::DataModel::GUIWidgets

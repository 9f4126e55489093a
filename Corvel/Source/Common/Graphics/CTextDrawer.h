#pragma once

#include "Core/CColor.h"
#include "Core/TCommand.h"
#include "DataModel/TIConstValue.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/TextDrawing.h"

#include <string>

namespace Corvel::Graphics
{

class IFont;

// Draws one line of text from a text source in its box: font, colours, alignment,
// rotation, case, and shortening when the text is wider than the box. It can size
// itself to its text.
class CTextDrawer : public C2DGraphicsBase
{
public:
    enum EFitMode
    {
        kFitNone = 0,
        kFitTruncate = 1,
        kFitEllipsis = 2,
        kFitAbbreviate = 3
    };
    enum ETextCase
    {
        kCaseAsIs = 0,
        kCaseLower = 1,
        kCaseUpper = 2
    };

    // The source outlives the drawer. With fit set the drawer's width and height follow
    // the text.
    CTextDrawer(const Core::TIConstValue<const char*>& source, bool fit);
    ~CTextDrawer() override;

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // Only with a transparent background is the opacity applied here.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    void SetScaleFactor(double scale) override;

    void SetFont(const IFont& font);
    const IFont& GetFont() const;
    void SetTextLayout(const CTextLayout& layout);
    CTextLayout GetTextLayout() const;
    void SetTextColor(const Core::CColor& color);
    Core::CColor GetTextColor() const;
    void SetBackgroundColor(const Core::CColor& color);
    Core::CColor GetBackgroundColor() const;
    void SetTransparentBackground(bool transparent);
    void SetAutoSize(bool width, bool height);
    void SetAutoSizeBoth(bool fit);
    void SetFitMode(int mode);
    void SetTextCase(int textCase);
    // The margin of a fitted box is 3 pixels times this: a text drawn at a zoom keeps
    // the margin it has at 100 %, in proportion with its font.
    void SetMarginScale(double scale);

    Core::C2DSize GetPreferredSize(IDrawSurface& surface);

private:
    void OnTextChanged();
    void UpdateLayout();
    // The text as drawn: valid UTF-8 in the drawer's case, shortened to the width.
    std::string FitText(IDrawSurface& surface, const std::string& text) const;

    const Core::TIConstValue<const char*>& m_Source;
    IFont* m_Font;
    CTextLayout m_Layout;
    Core::CColor m_TextColor;
    Core::CColor m_BackgroundColor;
    bool m_TransparentBackground = false;
    bool m_FitWidth;
    bool m_FitHeight;
    int m_FitMode = kFitNone;
    int m_TextCase = kCaseAsIs;
    Core::TCommand<CTextDrawer> m_TextChangedCommand{this, &CTextDrawer::OnTextChanged};
    double m_Opacity = 1.0;
    double m_ScaleFactor = 1.0;
    double m_MarginScale = 1.0;
    Geometry::Rectangle<double> m_Extents;
    bool m_LayoutDirty = true;
};

} // namespace Corvel::Graphics

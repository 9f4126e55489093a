#pragma once

#include "Core/CColor.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CParamTextViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::DataModel::Controls {
class IParamViewerConfig;
}

namespace Corvel::DataModel::GUIWidgets {

// Writes the values of an axis as text labels at the axis's positions, counted from the
// position of its default, each formatted by the axis parameter's own value-to-text
// conversion. Main thread only.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EOrientation
    {
        kHorizontal = 0, // labels along x
        kVertical = 1    // labels along y, position 1 at the top
    };

    // The configuration (not owned) outlives the drawer.
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config, int orientation = kHorizontal);
    ~CGUIRulerGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // The labels' answer.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    void SetScaleFactor(double scale) override;

    // Compared on the three components.
    void SetTextColor(const Core::CColor& color);
    Core::CColor GetTextColor() const { return m_TextDrawer.GetTextColor(); }
    void SetFont(const Graphics::IFont& font);
    const Graphics::IFont& GetFont() const;
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_Orientation; }
    // Pixels kept free at both ends of the axis.
    void SetMargin(int margin);
    int GetMargin() const { return m_Margin; }
    // Labels centred on their positions instead of starting at them.
    void SetCentered(bool centered);
    bool IsCentered() const { return m_Centered; }
    // The height of one label, the width kept.
    void FitHeightToText();

    // The labels' text and number formatting and their drawer (alignment in their box).
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }

private:
    struct COrigin
    {
        double x = 0;
        double y = 0;
    };

    // Sets the label to the value at the position and draws it there; the surface's
    // translation moves from the previous label's origin.
    void DrawLabel(Graphics::IDrawSurface& surface, double position, double usable, COrigin& current);
    void OnConfigChanged();

    int m_Orientation;
    Controls::IParamViewerConfig& m_Config;
    Objects::CCaptureParam m_Label;
    int m_Margin = 0;
    bool m_Centered = true;
    Controls::CParamTextViewer m_TextViewer;
    Graphics::CTextDrawer m_TextDrawer;
    // Half a label's height, once per drawing of a centred vertical ruler.
    double m_CenteringShift = 0;
    Core::TCommand<CGUIRulerGraphics> m_ConfigCommand{this, &CGUIRulerGraphics::OnConfigChanged};
};

} // namespace Corvel::DataModel::GUIWidgets

#pragma once

#include "Layout/CGroupLayoutCell.h"
#include "Layout/CWidgetSizeFollower.h"

namespace Corvel::GUI {

class ILightWidget;

// A group cell bound to one light widget (borrowed; it must outlive the cell): it takes
// the widget's size as its own, lays its children out inside the widget and shows,
// hides, moves and resizes the widget.
class CLightWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing, int layoutType);
    ~CLightWidgetLayoutCell() override;

    void UpdateSize() override;
    void UpdateVisibility() override;
    void Place(const Layout::CLayoutOrigin& origin, const Core::C2DPoint& position) override;
    void SetLayoutEnabled(bool enable, bool apply) override;
    void SetPreferredSize(const Core::C2DSize& size) override;
    void SetPreferredWidth(int width) override;
    void SetPreferredHeight(int height) override;

    // The widget is sized by art of this many cell units, which it shows in these pixels at
    // this scaling: the cell keeps the art's units rather than take them back from pixels.
    void KeepArtSize(const Core::C2DSize& units, const Core::C2DSize& pixels, double scaling)
    {
        m_Follower.KeepArtSize(units, pixels, scaling);
    }
    void SetWidgetVisible(bool visible);
    bool GetWidgetVisible() const { return m_Visible; }
    // On: a size the widget takes by itself becomes the cell's fixed size.
    void SetResizeEnabled(bool enabled) { m_ResizeEnabled = enabled; }
    bool IsResizeEnabled() const { return m_ResizeEnabled; }
    bool IsSubscribed() const { return m_Follower.IsSubscribed(); }

private:
    void OnWidgetSizeChanged();
    void ResizeWidget(const Core::C2DSize& pixels);

    bool m_ResizeEnabled = false;
    Layout::CWidgetSizeFollower m_Follower;
    ILightWidget* m_Widget;
    bool m_WidthFixed = false;
    bool m_HeightFixed = false;
    bool m_Visible;
    bool m_Applying = false;
};

} // namespace Corvel::GUI

#pragma once

#include "Core/TCommand.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CWidgetSizeFollower.h"

namespace Corvel::GUI {

class ILightWidget;
class IWidget;

// A group cell that moves, sizes, shows and hides one native widget (borrowed; it must
// outlive the cell) and lays its children out inside it.
class CWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing, int layoutType);
    ~CWidgetLayoutCell() override;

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
    bool GetWidgetVisible() const { return m_WidgetVisible; }
    // A size the widget takes by itself becomes the cell's fixed size.
    void SetFollowAsFixedSize(bool follow) { m_FollowAsFixedSize = follow; }
    bool GetFollowAsFixedSize() const { return m_FollowAsFixedSize; }
    // Off: Place only sizes the widget.
    void SetMoveWidget(bool move) { m_MoveWidget = move; }
    bool GetMoveWidget() const { return m_MoveWidget; }
    // Off: the widget's visibility is left alone.
    void SetManageVisibility(bool manage) { m_ManageVisibility = manage; }
    bool GetManageVisibility() const { return m_ManageVisibility; }
    // The light widget whose coordinates the cell's position is in (borrowed; it must
    // outlive the cell; null: none). With position conversion on, the widget is moved to
    // that position in the native view hosting the light widget, where a native widget
    // inside it has its view, and follows the light widget when it moves.
    void SetLightWidgetParent(ILightWidget* parent);
    ILightWidget* GetLightWidgetParent() const { return m_LightWidgetParent; }
    void SetPositionConversion(bool convert);
    bool GetPositionConversion() const { return m_PositionConversion; }

private:
    void OnWidgetSizeChanged();
    void ShowWidget(bool visible);
    void FollowLightWidgetParent(bool follow);
    void OnLightWidgetParentMoved();
    Core::C2DPoint WidgetPosition(const Layout::CLayoutOrigin& origin);

    Layout::CWidgetSizeFollower m_Follower;
    IWidget* m_Widget;
    bool m_PreferredWidthSet = false;
    bool m_PreferredHeightSet = false;
    bool m_WidgetVisible;
    bool m_Applying = false;
    bool m_FollowAsFixedSize = false;
    bool m_MoveWidget = true;
    bool m_ManageVisibility = true;
    ILightWidget* m_LightWidgetParent = nullptr;
    bool m_PositionConversion = false;
    bool m_Placed = false;
    Core::TCommand<CWidgetLayoutCell> m_ParentMovedCommand{this,
                                                           &CWidgetLayoutCell::OnLightWidgetParentMoved};
};

} // namespace Corvel::GUI

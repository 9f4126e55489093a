#pragma once
#include "Containers/TOwnership.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "GUI/CWidget.h"

namespace Corvel::GUI::Widgets {

// A native scroll view showing one content widget from its top: the content's view is the
// document view of a flipped clip view. The line steps are kept and applied when the view
// is created; the scroller settings go to the view at once. Mouse and keys pass on to the
// native view's own handling. Main thread only.
class CScrollablePane : public CWidget, public CMouseTarget, public CKeyboardTarget
{
public:
    CScrollablePane();
    ~CScrollablePane() override;
    CScrollablePane(const CScrollablePane&) = delete;
    CScrollablePane& operator=(const CScrollablePane&) = delete;

    // False when the scroll view could not be made.
    bool CreateInWidget(IWidget* parent) override;

    // Replaces the content (deleting an owned previous one that differs); null empties the pane.
    void SetContent(IWidget* content, bool owned);
    IWidget* GetContent() { return m_Content.Get(); }
    void SetVerticalLineScroll(int step);
    void SetHorizontalLineScroll(int step);
    void SetHasVerticalScroller(bool has);
    void SetHasHorizontalScroller(bool has);

    IMouseTarget* GetMouseTarget() override { return this; }
    IKeyboardTarget* GetKeyboardTarget() override { return this; }

private:
    void ShowContent();

    int m_HorizontalLineScroll = 1;
    int m_VerticalLineScroll = 1;
    Core::TOwnership<IWidget> m_Content{nullptr, 0};
};

} // namespace Corvel::GUI::Widgets

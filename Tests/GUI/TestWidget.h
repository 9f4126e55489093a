#pragma once
// A widget root with the native class's operations reduced to records, over a view the
// test gives it.
#include <vector>

#include "GUI/CWidgetRoot.h"

namespace Corvel::Test {

class CTestWidget : public GUI::CWidgetRoot
{
public:
    // Takes the view as if the native class had made it (not retained).
    void Attach(void* view) { m_NativeObject = view; }
    void SetCreatingParent(GUI::IWidgetBase* parent) { m_CreatingParent = parent; }
    void FireFocusChanged() { m_FocusChangedEvent.Notify(); }
    // As the native class does after a frame change.
    void FireSizeChanged() { m_SizeChangedEvent.Notify(); }

    bool HasMouseCapture() const override { return false; }
    bool AddDragSource(GUI::IDragDropSource*) override { return false; }
    bool RemoveDragSource(GUI::IDragDropSource*) override { return false; }
    bool AddDropTarget(GUI::IDragDropTarget*) override { return false; }
    bool RemoveDropTarget(GUI::IDragDropTarget*) override { return false; }
    void Invalidate(const Core::C2DRectangle& rect) override { invalidated.push_back(rect); }
    void HandleNativeEvent(GUI::INativeEvent*) override {}

    std::vector<Core::C2DRectangle> invalidated;
};

} // namespace Corvel::Test

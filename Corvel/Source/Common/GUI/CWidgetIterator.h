#pragma once
#include "DataModel/IIterator.h"
#include "GUI/IWidget.h"

namespace Corvel::GUI {

// Walks the child widgets of a native widget in subview order. With foreign views
// included, every subview is visited (views without a widget are adopted); without, only
// subviews that have a widget.
class CWidgetIterator : public Containers::IIterator<IWidget>
{
public:
    CWidgetIterator(IWidget* parent, bool includeForeignViews);

    bool IsEnd() const override { return m_Current == nullptr; }
    void SetEnd() override { m_Current = nullptr; }
    void First() override { Search(0, 1); }
    void Next() override { Search(m_Index + 1, 1); }
    void Last();
    void Previous() { Search(m_Index - 1, -1); }
    const IWidget& Get() const override { return *m_Current; }
    IWidget& Get() override { return *m_Current; }
    // The subview index of the current child.
    int GetIndex() const { return m_Index; }

private:
    void Search(int from, int step);

    IWidget* m_Parent;
    IWidget* m_Current = nullptr;
    int m_Index = -1;
    bool m_IncludeForeignViews;
};

} // namespace Corvel::GUI

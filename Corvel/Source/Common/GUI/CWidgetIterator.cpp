/*
 * Steps through a native view's subviews by index and stops at the ones that yield a widget.
 * First, Next, Last and Previous differ only in the start index and direction they give Search,
 * which asks the parent for its view and subview count afresh on each call.
 */
#include "GUI/CWidgetIterator.h"

#include "GUI/CWidgetAdapter.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeView.h"

namespace Corvel::GUI {

using namespace NativeUI;

CWidgetIterator::CWidgetIterator(IWidget* parent, bool includeForeignViews)
    : m_Parent(parent), m_IncludeForeignViews(includeForeignViews)
{
}

void CWidgetIterator::Last()
{
    id view = Private::OSXCastToView(static_cast<id>(m_Parent != nullptr ? m_Parent->GetNativeObject() : nullptr));
    // With 3 subviews the search starts at 2; with none, or without a view, it starts at -1 and
    // ends at once.
    Search(view != nullptr ? static_cast<int>(NativeUIViewSubviewCount(view)) - 1 : -1, -1);
}

void CWidgetIterator::Search(int from, int step)
{
    // Cleared first, so a search that finds nothing leaves the iterator at its end, while m_Index
    // keeps the last match.
    m_Current = nullptr;
    id view = Private::OSXCastToView(static_cast<id>(m_Parent != nullptr ? m_Parent->GetNativeObject() : nullptr));
    if (view == nullptr)
        return;
    const int count = static_cast<int>(NativeUIViewSubviewCount(view));
    for (int index = from; index >= 0 && index < count; index += step) {
        id child = NativeUIViewSubviewAt(view, static_cast<std::size_t>(index));
        IWidget* widget = nullptr;
        // GetWidgetForView may adopt a foreign view; GetWidgetOfView only looks up a widget that
        // exists, so other subviews are skipped.
        if (m_IncludeForeignViews)
            widget = GetWidgetForView(child);
        else if (CWidgetBase* known = Private::GetWidgetOfView(child))
            widget = known;
        if (widget != nullptr) {
            m_Current = widget;
            m_Index = index;
            return;
        }
    }
}

} // namespace Corvel::GUI

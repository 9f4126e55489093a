#include "GUI/CLightWidgetAdapterDropTarget.h"

#include "GUI/CTranslatedMouseEvent.h"
#include "GUI/ILightWidget.h"
#include "GUI/LightWidgetLookup.h"
#include "GUI/TTypeNameIterator.h"

namespace Corvel::GUI {

namespace {

// The event in the widget's own coordinates.
struct CEventFor
{
    CEventFor(IMouseEvent& event, ILightWidget* widget) : translated(event)
    {
        translated.SetTranslation(-widget->GetAbsolutePosition());
    }
    Private::CTranslatedMouseEvent translated;
};

} // namespace

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDropTarget::BuildSupportedTypesIterator() const
{
    return NewTypeNameIterator(m_Types);
}

void CLightWidgetAdapterDropTarget::AdjustDropType(const char* type, bool add)
{
    if (type == nullptr)
        return;
    const Core::CCharString key(type);
    auto found = m_Types.find(key);
    if (found == m_Types.end()) {
        if (add)
            m_Types.emplace(key, 1);
        return;
    }
    found->second += add ? 1 : -1;
    if (found->second == 0)
        m_Types.erase(found);
}

void CLightWidgetAdapterDropTarget::Lookup(const Core::C2DPoint& point)
{
    if (m_Inside && m_CachedTarget != nullptr && m_CachedWidget != nullptr && point == m_CachedPoint)
        return;
    const auto [widget, target] = FindDropTarget(m_Root, point);
    m_CachedWidget = widget;
    m_CachedTarget = target;
    m_CachedPoint = point;
}

DragDropOperation CLightWidgetAdapterDropTarget::ToCurrent(DropOperation operation, System::IClipboard* clipboard,
                                                           IMouseEvent& event, int allowed)
{
    if (m_CurrentTarget == nullptr || m_CurrentWidget == nullptr)
        return kDragDropNone;
    CEventFor local(event, m_CurrentWidget);
    return (m_CurrentTarget->*operation)(clipboard, local.translated, allowed);
}

void CLightWidgetAdapterDropTarget::Reset()
{
    m_CurrentTarget = nullptr;
    m_CurrentWidget = nullptr;
    m_CachedTarget = nullptr;
    m_CachedWidget = nullptr;
    m_Inside = false;
}

bool CLightWidgetAdapterDropTarget::AcceptsDropAt(const Core::C2DPoint& point)
{
    Lookup(point);
    return m_CachedTarget != nullptr;
}

DragDropOperation CLightWidgetAdapterDropTarget::OnDragEnter(System::IClipboard* clipboard, IMouseEvent& event,
                                                             int allowed)
{
    m_Inside = true;
    const auto [widget, target] = FindDropTarget(m_Root, event.GetPosition());
    m_CachedWidget = m_CurrentWidget = widget;
    m_CachedTarget = m_CurrentTarget = target;
    m_CachedPoint = event.GetPosition();
    return ToCurrent(&IDragDropTarget::OnDragEnter, clipboard, event, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::SwitchTarget(System::IClipboard* clipboard, IMouseEvent& event,
                                                              int allowed, bool& changed)
{
    Lookup(event.GetPosition());
    changed = m_CachedTarget != m_CurrentTarget || m_CachedWidget != m_CurrentWidget;
    if (!changed)
        return kDragDropNone;
    if (m_CurrentTarget != nullptr)
        m_CurrentTarget->OnDragExit();
    m_CurrentTarget = m_CachedTarget;
    m_CurrentWidget = m_CachedWidget;
    return ToCurrent(&IDragDropTarget::OnDragEnter, clipboard, event, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::OnDragUpdate(System::IClipboard* clipboard, IMouseEvent& event,
                                                              int allowed)
{
    bool changed = false;
    const DragDropOperation entered = SwitchTarget(clipboard, event, allowed, changed);
    if (changed)
        return entered;
    return ToCurrent(&IDragDropTarget::OnDragUpdate, clipboard, event, allowed);
}

void CLightWidgetAdapterDropTarget::OnDragExit()
{
    if (m_CurrentTarget != nullptr)
        m_CurrentTarget->OnDragExit();
    Reset();
}

DragDropOperation CLightWidgetAdapterDropTarget::OnPrepareDrop(System::IClipboard* clipboard, IMouseEvent& event,
                                                               int allowed)
{
    bool changed = false;
    SwitchTarget(clipboard, event, allowed, changed);
    return ToCurrent(&IDragDropTarget::OnPrepareDrop, clipboard, event, allowed);
}

DragDropOperation CLightWidgetAdapterDropTarget::OnPerformDrop(System::IClipboard* clipboard, IMouseEvent& event,
                                                               int allowed)
{
    Lookup(event.GetPosition());
    const DragDropOperation result = ToCurrent(&IDragDropTarget::OnPerformDrop, clipboard, event, allowed);
    Reset();
    return result;
}

} // namespace Corvel::GUI

#pragma once
#include <map>

#include "Core/C2DPoint.h"
#include "Core/CCharString.h"
#include "GUI/IDragDropTarget.h"

namespace Corvel::GUI {

class ILightWidget;

// The drop target a light-widget tree shows the platform: it accepts every type that a
// widget's drop target registered (each once, however many registered it) and hands the
// drag to the light drop target under the pointer, in that widget's coordinates.
class CLightWidgetAdapterDropTarget : public IDragDropTarget
{
public:
    explicit CLightWidgetAdapterDropTarget(ILightWidget* root) : m_Root(root) {}

    bool AcceptsDropAt(const Core::C2DPoint& point) override;
    Containers::IConstValueIterator<const char*>* GetTypes() override { return BuildSupportedTypesIterator(); }
    DragDropOperation OnDragEnter(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    DragDropOperation OnDragUpdate(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    void OnDragExit() override;
    DragDropOperation OnPrepareDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;
    DragDropOperation OnPerformDrop(System::IClipboard* clipboard, IMouseEvent& event, int allowed) override;

    // Over the types in ascending byte order, standing at the end; owned by the caller,
    // who deletes it before the target and does not change the types while walking.
    Containers::IConstValueIterator<const char*>* BuildSupportedTypesIterator() const;
    // One registration of a type more or fewer; a type leaves at 0; null is ignored.
    void AdjustDropType(const char* type, bool add);

private:
    using DropOperation = DragDropOperation (IDragDropTarget::*)(System::IClipboard*, IMouseEvent&, int);

    // The current target's answer, with the event in its widget's coordinates; none without one.
    DragDropOperation ToCurrent(DropOperation operation, System::IClipboard* clipboard, IMouseEvent& event,
                                int allowed);
    void Lookup(const Core::C2DPoint& point);
    // Makes the looked-up pair current; the answer of its OnDragEnter when it changed.
    DragDropOperation SwitchTarget(System::IClipboard* clipboard, IMouseEvent& event, int allowed, bool& changed);
    void Reset();

    std::map<Core::CCharString, int> m_Types;
    ILightWidget* m_Root;
    IDragDropTarget* m_CurrentTarget = nullptr;
    ILightWidget* m_CurrentWidget = nullptr;
    bool m_Inside = false;
    IDragDropTarget* m_CachedTarget = nullptr;
    ILightWidget* m_CachedWidget = nullptr;
    Core::C2DPoint m_CachedPoint;
};

} // namespace Corvel::GUI

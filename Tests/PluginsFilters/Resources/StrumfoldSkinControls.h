#pragma once
// What the factory skin's widgets are: a walk over a light-widget tree and, for a widget,
// the kind of parameter control it is and the parameter it edits.

#include "DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"

#include <functional>
#include <memory>
#include <utility>

namespace Corvel::Test {

// Every light widget below the root, depth first.
inline void ForEachLightWidget(GUI::ILightWidget& root, const std::function<void(GUI::ILightWidget&)>& visit)
{
    std::unique_ptr<GUI::ILightWidgetIterator> children(root.CreateChildIterator());
    if (children == nullptr)
        return;
    for (children->First(); !children->IsDone(); children->Next())
    {
        visit(*children->Current());
        ForEachLightWidget(*children->Current(), visit);
    }
}

enum EControl { kNone, kKnob, kSwitch, kMenu };

// The kind of a widget and the parameter it edits (null for anything else).
inline std::pair<EControl, const void*> ControlOf(GUI::ILightWidget& widget)
{
    using namespace DataModel::GUIWidgets;
    if (auto* knob = dynamic_cast<CGUIImageParamKnob*>(&widget))
        return {kKnob, knob->GetControl().GetControlledObject()};
    if (auto* button = dynamic_cast<CGUIImageParamButton*>(&widget))
        return {kSwitch, button->GetControl().GetControlledObject()};
    if (auto* menu = dynamic_cast<CGUIImageParamDropDownList*>(&widget))
        return {kMenu, menu->GetControl().GetControlledObject()};
    return {kNone, nullptr};
}

} // namespace Corvel::Test

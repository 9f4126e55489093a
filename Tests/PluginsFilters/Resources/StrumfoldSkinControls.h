#pragma once
// What the factory skin's widgets are: a walk over a light-widget tree and, for a widget,
// the kind of parameter control it is and the parameter it edits; and the answer to the
// pop-up menus its controls and the editor open.

#include "DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// While alive, answers each menu tracking opens: records its items' titles and which are
// checked, then chooses the item of the index or of the title, or closes it without a choice.
class CMenuAnswer : public NativeUI::INativeMenuTrackingHook
{
public:
    explicit CMenuAnswer(long choice) : m_Choice(choice) { NativeUI::NativeUISetMenuTrackingHook(this); }
    explicit CMenuAnswer(std::string title) : m_Title(std::move(title)) { NativeUI::NativeUISetMenuTrackingHook(this); }
    ~CMenuAnswer() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    CMenuAnswer(const CMenuAnswer&) = delete;
    CMenuAnswer& operator=(const CMenuAnswer&) = delete;

    void MenuOpened(NativeUI::id menu, unsigned long) override
    {
        using namespace NativeUI;
        ++opened;
        titles.clear();
        checked.clear();
        long choice = m_Choice;
        const long count = objc_msgSend<long>(menu, sel_registerName("numberOfItems"));
        for (long i = 0; i < count; ++i)
        {
            id item = objc_msgSend<id, long>(menu, sel_registerName("itemAtIndex:"), i);
            const char* title = NativeUIStringText(objc_msgSend<id>(item, sel_registerName("title")));
            titles.emplace_back(title != nullptr ? title : "");
            if (objc_msgSend<long>(item, sel_registerName("state")) == NSControlStateValueOn)
                checked.push_back(i);
            if (!m_Title.empty() && titles.back() == m_Title)
                choice = i;
        }
        if (choice < 0 || !NativeUIChooseMenuItem(menu, choice))
            NativeUICancelMenuTracking();
    }

    int opened = 0;
    std::vector<std::string> titles;
    std::vector<long> checked;

private:
    long m_Choice = -1;
    std::string m_Title;
};

} // namespace Corvel::Test

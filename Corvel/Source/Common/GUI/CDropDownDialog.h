#pragma once

#include <vector>

#include "Core/CCharString.h"
#include "Core/ICommand.h"
#include "GUI/CButton.h"
#include "GUI/CCancelKeyTarget.h"
#include "GUI/CDropDownList.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"

namespace Corvel::GUI::Dialogs
{

// Asks the user to pick one entry of a list: a message over a pop-up list with "Ok" and
// "Cancel", in a titled window run modally. Built on the caller's stack: set the title,
// message and items, create it, ShowModal. Main thread only.
class CDropDownDialog : public CWindow, public CWidgetEventsTarget
{
public:
    CDropDownDialog();
    ~CDropDownDialog() override;

    void SetText(const char* text);
    void AddItem(const char* text);
    // True when the user pressed Ok; index then holds the chosen item (-1 for an empty
    // list). Cancel leaves the list's index, closing by Escape or the close button -1.
    bool ShowModal(int& index);

    // A titled, closable window.
    bool CreateWithNativeParent(void* parentWindow) override { return Create(parentWindow); }
    IWidgetEventsTarget* GetEventsTarget() override { return this; }
    // Builds and lays out the content; false when the window has no content widget.
    bool OnCreate(const IEvent& event) override;

private:
    void LayOut();
    void Finish(bool accepted);
    void OnOk() { Finish(true); }
    void OnCancel() { Finish(false); }

    LightWidgets::CTextLightWidget m_Message{true, true};
    CLightWidgetAdapter m_MessageHost{&m_Message, 0};
    // Read when a button is pressed; Escape on it cancels the window.
    TCancelKeyControl<Widgets::CDropDownList> m_List;
    Widgets::CButton m_Ok;
    Widgets::CButton m_Cancel;
    Core::ICommand* m_OkCommand = nullptr;     // owned
    Core::ICommand* m_CancelCommand = nullptr; // owned
    std::vector<Core::CCharString> m_Items;
    bool m_Accepted = false;
    int m_SelectedIndex = -1;
};

} // namespace Corvel::GUI::Dialogs

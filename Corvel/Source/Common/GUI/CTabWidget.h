#pragma once
#include <utility>
#include <vector>

#include "Core/CCharString.h"
#include "Core/TArgCommand.h"
#include "GUI/CWidget.h"

namespace Corvel::GUI::Widgets {

// A native tab view whose pages are other native widgets. The selected index follows the
// tab view through its delegate, so a user's click updates it without any event; an index
// set before the view exists, or out of range, is kept and applied once the tabs are there.
// Tabs added before the view exists are added when it is created. Main thread only.
class CTabWidget : public CWidget
{
public:
    CTabWidget();
    ~CTabWidget() override;
    CTabWidget(const CTabWidget&) = delete;
    CTabWidget& operator=(const CTabWidget&) = delete;

    bool CreateInWidget(IWidget* parent) override;

    // The page is created in the tab widget when it has no view yet; it stays its owner's.
    // False when the page could not be shown in the tab view.
    bool AddTab(ICreatableWidget* page, const char* label);
    void SelectTab(int index);
    int GetSelectedTab();
    void RemoveAllTabs();

private:
    int GetTabCount();
    void StoreSelectedTab(int index) { m_SelectedIndex = index; }
    bool AddNativeTab(ICreatableWidget* page, const char* label);

    int m_SelectedIndex = -1;
    Core::TArgCommand<CTabWidget, int> m_SelectionCommand{this, &CTabWidget::StoreSelectedTab};
    NativeUI::id m_Delegate = nullptr; // owned
    std::vector<std::pair<ICreatableWidget*, Core::CCharString>> m_PendingTabs;
};

} // namespace Corvel::GUI::Widgets

/*
 * Wraps a native tab view in two phases. Before creation, tabs are queued and the selected index
 * is only remembered; CreateInWidget then adds the queued pages, connects the delegate and selects
 * that index. Afterwards tabs go straight to the native view. The delegate is a small Objective-C
 * object with a pointer to the widget's selection command, through which it reports the selected
 * index. Filling at creation and removing all tabs run without the delegate, so they are not
 * reported.
 */
#include "GUI/CTabWidget.h"

#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTabView.h"

namespace Corvel::GUI::Widgets {

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

const char* const kTabCallbackVariable = "m_callbackMember";

void DidSelectTabViewItem(id self, SEL, id tabView, id item)
{
    // Null once the widget's destructor has cleared it; a late call to the delegate is then
    // dropped.
    void* command = nullptr;
    object_getInstanceVariable(self, kTabCallbackVariable, &command);
    if (command == nullptr)
        return;
    const long index = objc_msgSend<long, id>(tabView, Sel("indexOfTabViewItem:"), item);
    static_cast<Core::TIArgCommand<int>*>(command)->Execute(static_cast<int>(index));
}

Class DelegateClass()
{
    Core::CCharString name(Private::OSXMakeUniqueClassName("CTabWidget_COSXTabWidgetTarget"), true);
    return Private::OSXFindOrBuildClass(name, "NSObject", [](Class cls) {
        class_addIvar(cls, kTabCallbackVariable, sizeof(void*), 3, "^v");
        class_addMethod(cls, Sel("tabView:didSelectTabViewItem:"), reinterpret_cast<IMP>(&DidSelectTabViewItem),
                        "v@:@@");
    });
}

} // namespace

CTabWidget::CTabWidget()
{
    if (Class cls = DelegateClass()) {
        m_Delegate = objc_msgSend<id>(objc_alloc(cls), Sel("init"));
        object_setInstanceVariable(m_Delegate, kTabCallbackVariable, &m_SelectionCommand);
    }
    SetSize(Core::C2DSize(200, 200));
    SetCanBecomeKeyView(true);
}

CTabWidget::~CTabWidget()
{
    // The tab view does not retain its delegate, so it must let go before the release below can
    // free it.
    objc_msgSend<void, id>(static_cast<id>(m_NativeObject), Sel("setDelegate:"), nullptr);
    object_setInstanceVariable(m_Delegate, kTabCallbackVariable, nullptr);
    objc_msgSend(m_Delegate, Sel("release"));
    m_Delegate = nullptr;
}

bool CTabWidget::CreateInWidget(IWidget* parent)
{
    if (parent == nullptr || !CreateNative(parent->GetNativeObject(), NativeUITabViewClass(), "CTabWidget"))
        return false;
    // The kept tabs come first, unreported, so that the kept index is not taken back.
    auto pending = std::move(m_PendingTabs);
    // A moved-from container has no promised content, so it is emptied explicitly.
    m_PendingTabs.clear();
    for (auto& [page, label] : pending)
        AddNativeTab(page, label);
    id tabView = static_cast<id>(m_NativeObject);
    objc_msgSend<void, id>(tabView, Sel("setDelegate:"), m_Delegate);
    // With three tabs, a kept index of 2 is selected here; 5 is skipped and leaves the first tab,
    // selected when it was added.
    if (m_SelectedIndex >= 0 && m_SelectedIndex < GetTabCount())
        objc_msgSend<void, long>(tabView, Sel("selectTabViewItemAtIndex:"), m_SelectedIndex);
    return true;
}

bool CTabWidget::AddTab(ICreatableWidget* page, const char* label)
{
    if (page == nullptr)
        return false;
    if (m_NativeObject == nullptr) {
        // The label is copied but the page is only pointed to, so it must live until
        // CreateInWidget. True means queued; creating the page can still fail later.
        m_PendingTabs.emplace_back(page, Core::CCharString(label));
        return true;
    }
    return AddNativeTab(page, label);
}

bool CTabWidget::AddNativeTab(ICreatableWidget* page, const char* label)
{
    id tabView = static_cast<id>(m_NativeObject);
    if (page->GetNativeObject() == nullptr && !page->CreateInWidget(this))
        return false;
    id view = static_cast<id>(page->GetNativeObject());
    if (view == nullptr)
        return false;
    id item = objc_msgSend<id, id>(objc_alloc(NativeUITabViewItemClass()), Sel("initWithIdentifier:"), nullptr);
    objc_msgSend<void, const char*>(item, Sel("setLabel:"), label);
    // Kept alive while it has no superview.
    objc_msgSend(view, Sel("retain"));
    // A page created just above sits directly in this widget's view; the tab item has to take it
    // over instead.
    objc_msgSend(view, Sel("removeFromSuperview"));
    objc_msgSend<void, id>(item, Sel("setView:"), view);
    objc_msgSend(view, Sel("release"));
    objc_msgSend<void, id>(tabView, Sel("addTabViewItem:"), item);
    objc_msgSend(item, Sel("release"));
    if (GetTabCount() == 1)
        objc_msgSend<void, long>(tabView, Sel("selectTabViewItemAtIndex:"), 0);
    page->SetPosition(Core::C2DPoint(0, 0));
    return true;
}

void CTabWidget::SelectTab(int index)
{
    // Kept even when out of range, so a selection made before its tab is added can still apply at
    // creation.
    m_SelectedIndex = index;
    if (index >= 0 && index < GetTabCount())
        objc_msgSend<void, long>(static_cast<id>(m_NativeObject), Sel("selectTabViewItemAtIndex:"), index);
}

int CTabWidget::GetSelectedTab()
{
    id tabView = static_cast<id>(m_NativeObject);
    // Without a view or a selected item this gives null, and the remembered index is returned.
    if (id item = objc_msgSend<id>(tabView, Sel("selectedTabViewItem")))
        m_SelectedIndex = static_cast<int>(objc_msgSend<long, id>(tabView, Sel("indexOfTabViewItem:"), item));
    return m_SelectedIndex;
}

void CTabWidget::RemoveAllTabs()
{
    m_PendingTabs.clear();
    id tabView = static_cast<id>(m_NativeObject);
    if (tabView == nullptr)
        return;
    // Removing the selected tab makes the native view select another, which would be reported as a
    // choice.
    objc_msgSend<void, id>(tabView, Sel("setDelegate:"), nullptr);
    while (GetTabCount() > 0)
        objc_msgSend<void, id>(tabView, Sel("removeTabViewItem:"),
                               objc_msgSend<id, long>(tabView, Sel("tabViewItemAtIndex:"), 0));
    objc_msgSend<void, id>(tabView, Sel("setDelegate:"), m_Delegate);
}

int CTabWidget::GetTabCount()
{
    if (m_NativeObject == nullptr)
        return static_cast<int>(m_PendingTabs.size());
    return static_cast<int>(objc_msgSend<long>(static_cast<id>(m_NativeObject), Sel("numberOfTabViewItems")));
}

} // namespace Corvel::GUI::Widgets

#include "Platform/NativeUI/NativeMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace NativeUI {

namespace {

using namespace Detail;

const char* const g_MenuVariable = "m_nativeMenuState";
const char* const g_ItemVariable = "m_nativeMenuItemState";
const char* const g_CellVariable = "m_nativePopUpCellState";

struct MenuState
{
    id title = nullptr;        // retained string
    std::vector<id> items;     // retained
    id supermenu = nullptr;    // not retained: the super-menu holds this one
    bool autoenables = true;
};

struct ItemState
{
    id title = nullptr;          // retained string
    id keyEquivalent = nullptr;  // retained string
    SEL action = nullptr;
    id target = nullptr;         // not retained, as targets are not
    long state = NSControlStateValueOff;
    bool enabled = true;
    bool separator = false;
    id submenu = nullptr;        // retained
    id menu = nullptr;           // not retained: the menu holds the item
};

struct CellState
{
    id menu = nullptr; // retained
    long selected = -1;
    bool altersState = true;
    bool autoenables = true;
};

MenuState* MenuOf(id menu) { return StateOf<MenuState>(menu, NativeUIMenuClass(), g_MenuVariable); }
ItemState* ItemOf(id item) { return StateOf<ItemState>(item, NativeUIMenuItemClass(), g_ItemVariable); }
CellState* CellOf(id cell) { return StateOf<CellState>(cell, NativeUIPopUpButtonCellClass(), g_CellVariable); }

void ReplaceString(id& slot, id string)
{
    // A copy, as the platform's string properties copy.
    id copy = NativeUICreateString(NativeUIStringText(string));
    Release(slot);
    slot = copy;
}

// Menus.

id MenuTitle(id self, SEL)
{
    MenuState* state = MenuOf(self);
    if (state == nullptr)
        return nullptr;
    if (state->title == nullptr)
        state->title = NativeUICreateString("");
    return state->title;
}

void MenuSetTitle(id self, SEL, id title)
{
    if (MenuState* state = MenuOf(self))
        ReplaceString(state->title, title);
}

id MenuInitWithTitle(id self, SEL, id title)
{
    MenuSetTitle(self, nullptr, title);
    return self;
}

BOOL MenuAutoenables(id self, SEL)
{
    MenuState* state = MenuOf(self);
    return state != nullptr && state->autoenables ? YES : NO;
}

void MenuSetAutoenables(id self, SEL, BOOL on)
{
    if (MenuState* state = MenuOf(self))
        state->autoenables = on != NO;
}

long MenuNumberOfItems(id self, SEL)
{
    MenuState* state = MenuOf(self);
    return state != nullptr ? static_cast<long>(state->items.size()) : 0;
}

id MenuItemAtIndex(id self, SEL, long index)
{
    MenuState* state = MenuOf(self);
    if (state == nullptr || index < 0 || index >= static_cast<long>(state->items.size()))
        return nullptr;
    return state->items[static_cast<std::size_t>(index)];
}

long MenuIndexOfItem(id self, SEL, id item)
{
    MenuState* state = MenuOf(self);
    if (state == nullptr)
        return -1;
    auto found = std::find(state->items.begin(), state->items.end(), item);
    return found != state->items.end() ? static_cast<long>(found - state->items.begin()) : -1;
}

void MenuInsertItem(id self, SEL, id item, long index)
{
    MenuState* state = MenuOf(self);
    ItemState* itemState = ItemOf(item);
    // An item belongs to one menu at a time.
    if (state == nullptr || itemState == nullptr || itemState->menu != nullptr)
        return;
    index = std::clamp(index, 0L, static_cast<long>(state->items.size()));
    Retain(item);
    state->items.insert(state->items.begin() + index, item);
    itemState->menu = self;
    if (MenuState* sub = MenuOf(itemState->submenu))
        sub->supermenu = self;
}

void MenuAddItem(id self, SEL, id item) { MenuInsertItem(self, nullptr, item, MenuNumberOfItems(self, nullptr)); }

id MenuAddItemWithTitle(id self, SEL, id title, SEL action, id keyEquivalent)
{
    if (MenuOf(self) == nullptr)
        return nullptr;
    id item = objc_msgSend<id, id, SEL, id>(objc_alloc(NativeUIMenuItemClass()), Sel("initWithTitle:action:keyEquivalent:"),
                                           title, action, keyEquivalent);
    MenuAddItem(self, nullptr, item);
    Release(item);
    return item;
}

void MenuRemoveItemAtIndex(id self, SEL, long index)
{
    MenuState* state = MenuOf(self);
    if (state == nullptr || index < 0 || index >= static_cast<long>(state->items.size()))
        return;
    id item = state->items[static_cast<std::size_t>(index)];
    state->items.erase(state->items.begin() + index);
    if (ItemState* itemState = ItemOf(item)) {
        itemState->menu = nullptr;
        if (MenuState* sub = MenuOf(itemState->submenu))
            sub->supermenu = nullptr;
    }
    Release(item);
}

void MenuRemoveAllItems(id self, SEL)
{
    while (MenuNumberOfItems(self, nullptr) > 0)
        MenuRemoveItemAtIndex(self, nullptr, MenuNumberOfItems(self, nullptr) - 1);
}

id MenuSupermenu(id self, SEL)
{
    MenuState* state = MenuOf(self);
    return state != nullptr ? state->supermenu : nullptr;
}

void MenuSetSubmenuForItem(id self, SEL, id submenu, id item)
{
    if (MenuIndexOfItem(self, nullptr, item) >= 0)
        objc_msgSend<void, id>(item, Sel("setSubmenu:"), submenu);
}

// The action of an enabled item without a sub-menu goes to its target.
void MenuPerformActionForItemAtIndex(id self, SEL, long index)
{
    ItemState* item = ItemOf(MenuItemAtIndex(self, nullptr, index));
    if (item == nullptr || !item->enabled || item->separator || item->submenu != nullptr || item->action == nullptr)
        return;
    objc_msgSend<void, id>(item->target, item->action, MenuItemAtIndex(self, nullptr, index));
}

void MenuCancelTracking(id, SEL) { NativeUICancelMenuTracking(); }

void MenuDealloc(id self, SEL)
{
    DeallocWithState<MenuState>(self, g_MenuVariable, [](MenuState& state) {
        for (id item : state.items) {
            if (ItemState* itemState = ItemOf(item)) {
                itemState->menu = nullptr;
                if (MenuState* sub = MenuOf(itemState->submenu))
                    sub->supermenu = nullptr;
            }
            Release(item);
        }
        Release(state.title);
    });
}

// Items.

id ItemInitWithTitle(id self, SEL, id title, SEL action, id keyEquivalent)
{
    ItemState* state = ItemOf(self);
    if (state == nullptr)
        return self;
    ReplaceString(state->title, title);
    ReplaceString(state->keyEquivalent, keyEquivalent);
    state->action = action;
    return self;
}

id ItemTitle(id self, SEL)
{
    ItemState* state = ItemOf(self);
    if (state == nullptr)
        return nullptr;
    if (state->title == nullptr)
        state->title = NativeUICreateString("");
    return state->title;
}

void ItemSetTitle(id self, SEL, id title)
{
    if (ItemState* state = ItemOf(self))
        ReplaceString(state->title, title);
}

id ItemKeyEquivalent(id self, SEL)
{
    ItemState* state = ItemOf(self);
    if (state == nullptr)
        return nullptr;
    if (state->keyEquivalent == nullptr)
        state->keyEquivalent = NativeUICreateString("");
    return state->keyEquivalent;
}

void ItemSetKeyEquivalent(id self, SEL, id key)
{
    if (ItemState* state = ItemOf(self))
        ReplaceString(state->keyEquivalent, key);
}

SEL ItemAction(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr ? state->action : nullptr;
}

void ItemSetAction(id self, SEL, SEL action)
{
    if (ItemState* state = ItemOf(self))
        state->action = action;
}

id ItemTarget(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr ? state->target : nullptr;
}

void ItemSetTarget(id self, SEL, id target)
{
    if (ItemState* state = ItemOf(self))
        state->target = target;
}

long ItemState_(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr ? state->state : NSControlStateValueOff;
}

void ItemSetState(id self, SEL, long value)
{
    if (ItemState* state = ItemOf(self))
        state->state = value;
}

BOOL ItemIsEnabled(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr && state->enabled ? YES : NO;
}

void ItemSetEnabled(id self, SEL, BOOL enabled)
{
    if (ItemState* state = ItemOf(self))
        state->enabled = enabled != NO;
}

BOOL ItemIsSeparator(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr && state->separator ? YES : NO;
}

id ItemSubmenu(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr ? state->submenu : nullptr;
}

BOOL ItemHasSubmenu(id self, SEL) { return ItemSubmenu(self, nullptr) != nullptr ? YES : NO; }

void DetachSubmenu(ItemState& state)
{
    if (MenuState* sub = MenuOf(state.submenu))
        sub->supermenu = nullptr;
    Release(state.submenu);
    state.submenu = nullptr;
}

void ItemSetSubmenu(id self, SEL, id submenu)
{
    ItemState* state = ItemOf(self);
    MenuState* sub = MenuOf(submenu);
    if (state == nullptr || submenu == state->submenu)
        return;
    // A menu has one super-menu; one under another item stays there.
    if (submenu != nullptr && (sub == nullptr || sub->supermenu != nullptr))
        return;
    DetachSubmenu(*state);
    if (sub != nullptr) {
        Retain(submenu);
        state->submenu = submenu;
        sub->supermenu = state->menu;
    }
}

id ItemMenu(id self, SEL)
{
    ItemState* state = ItemOf(self);
    return state != nullptr ? state->menu : nullptr;
}

void ItemDealloc(id self, SEL)
{
    DeallocWithState<ItemState>(self, g_ItemVariable, [](ItemState& state) {
        DetachSubmenu(state);
        Release(state.title);
        Release(state.keyEquivalent);
    });
}

// Pop-up button cells.

id CellInitTextCell(id self, SEL, id, BOOL)
{
    CellOf(self);
    return self;
}

void CellSetMenu(id self, SEL, id menu)
{
    CellState* state = CellOf(self);
    if (state == nullptr || menu == state->menu)
        return;
    Retain(menu);
    Release(state->menu);
    state->menu = menu;
    state->selected = -1;
}

id CellMenu(id self, SEL)
{
    CellState* state = CellOf(self);
    return state != nullptr ? state->menu : nullptr;
}

void CellSetAltersState(id self, SEL, BOOL on)
{
    if (CellState* state = CellOf(self))
        state->altersState = on != NO;
}

void CellSetAutoenables(id self, SEL, BOOL on)
{
    if (CellState* state = CellOf(self))
        state->autoenables = on != NO;
}

void CellSelectItemAtIndex(id self, SEL, long index)
{
    CellState* state = CellOf(self);
    if (state == nullptr)
        return;
    const long count = MenuNumberOfItems(state->menu, nullptr);
    state->selected = index >= 0 && index < count ? index : -1;
}

long CellIndexOfSelectedItem(id self, SEL)
{
    CellState* state = CellOf(self);
    return state != nullptr ? state->selected : -1;
}

// The frame's top-left pixel on the root window, from the view's coordinates through its
// window; a view in no window gives its coordinates as screen points.
void FrameTopLeftOnRoot(const CGRect& frame, id view, int& x, int& y)
{
    CGRect base = frame;
    if (view != nullptr)
        base = objc_msgSend<CGRect, CGRect, id>(view, Sel("convertRect:toView:"), frame, nullptr);
    CGPoint corner{base.origin.x, base.origin.y + std::max(0.0, base.size.height - 1)};
    if (id window = objc_msgSend<id>(view, Sel("window")))
        corner = objc_msgSend<CGPoint, CGPoint>(window, Sel("convertPointToScreen:"), corner);
    const CGRect screen = NativeUIMainScreenFrame();
    const double scale = NativeUIDefaultBackingScale();
    x = static_cast<int>(std::trunc(corner.x * scale));
    y = static_cast<int>(std::trunc((std::max(0.0, screen.size.height - 1) - corner.y) * scale));
}

// Opens the menu at the frame and returns when it has closed; a choice has then gone to
// the item's target and become the selected item.
void CellPerformClick(id self, SEL, CGRect frame, id view)
{
    CellState* state = CellOf(self);
    if (state == nullptr || state->menu == nullptr)
        return;
    int x = 0;
    int y = 0;
    FrameTopLeftOnRoot(frame, view, x, y);
    Retain(self);
    id menu = state->menu;
    Retain(menu);
    id chosenMenu = nullptr;
    long chosenIndex = -1;
    if (NativeUITrackMenu(menu, x, y, &chosenMenu, &chosenIndex) && chosenMenu == menu && CellOf(self) != nullptr) {
        CellState* after = CellOf(self);
        if (after->altersState) {
            objc_msgSend<void, long>(MenuItemAtIndex(menu, nullptr, after->selected), Sel("setState:"), NSControlStateValueOff);
            objc_msgSend<void, long>(MenuItemAtIndex(menu, nullptr, chosenIndex), Sel("setState:"), NSControlStateValueOn);
        }
        after->selected = chosenIndex;
    }
    Release(menu);
    Release(self);
}

void CellDealloc(id self, SEL)
{
    DeallocWithState<CellState>(self, g_CellVariable, [](CellState& state) { Release(state.menu); });
}

template <class F>
void Add(Class cls, const char* selector, F function, const char* types)
{
    class_addMethod(cls, Sel(selector), AsIMP(function), types);
}

// The layer's class under the name, its state behind one variable, or the class made before.
template <class AddMethods>
Class BuildClass(const char* name, const char* variable, AddMethods addMethods)
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), name, 0);
    if (cls == nullptr)
        return objc_getClass(name);
    class_addIvar(cls, variable, sizeof(void*), 3, "^v");
    addMethods(cls);
    objc_registerClassPair(cls);
    return cls;
}

Class BuildMenuClass()
{
    return BuildClass("NSMenu", g_MenuVariable, [](Class cls) {
        Add(cls, "initWithTitle:", &MenuInitWithTitle, "@@:@");
        Add(cls, "title", &MenuTitle, "@@:");
        Add(cls, "setTitle:", &MenuSetTitle, "v@:@");
        Add(cls, "autoenablesItems", &MenuAutoenables, "c@:");
        Add(cls, "setAutoenablesItems:", &MenuSetAutoenables, "v@:c");
        Add(cls, "numberOfItems", &MenuNumberOfItems, "q@:");
        Add(cls, "itemAtIndex:", &MenuItemAtIndex, "@@:q");
        Add(cls, "indexOfItem:", &MenuIndexOfItem, "q@:@");
        Add(cls, "addItem:", &MenuAddItem, "v@:@");
        Add(cls, "insertItem:atIndex:", &MenuInsertItem, "v@:@q");
        Add(cls, "addItemWithTitle:action:keyEquivalent:", &MenuAddItemWithTitle, "@@:@:@");
        Add(cls, "removeItemAtIndex:", &MenuRemoveItemAtIndex, "v@:q");
        Add(cls, "removeAllItems", &MenuRemoveAllItems, "v@:");
        Add(cls, "supermenu", &MenuSupermenu, "@@:");
        Add(cls, "setSubmenu:forItem:", &MenuSetSubmenuForItem, "v@:@@");
        Add(cls, "performActionForItemAtIndex:", &MenuPerformActionForItemAtIndex, "v@:q");
        Add(cls, "cancelTracking", &MenuCancelTracking, "v@:");
        Add(cls, "dealloc", &MenuDealloc, "v@:");
    });
}

Class BuildMenuItemClass()
{
    return BuildClass("NSMenuItem", g_ItemVariable, [](Class cls) {
        Add(cls, "initWithTitle:action:keyEquivalent:", &ItemInitWithTitle, "@@:@:@");
        Add(cls, "title", &ItemTitle, "@@:");
        Add(cls, "setTitle:", &ItemSetTitle, "v@:@");
        Add(cls, "keyEquivalent", &ItemKeyEquivalent, "@@:");
        Add(cls, "setKeyEquivalent:", &ItemSetKeyEquivalent, "v@:@");
        Add(cls, "action", &ItemAction, ":@:");
        Add(cls, "setAction:", &ItemSetAction, "v@::");
        Add(cls, "target", &ItemTarget, "@@:");
        Add(cls, "setTarget:", &ItemSetTarget, "v@:@");
        Add(cls, "state", &ItemState_, "q@:");
        Add(cls, "setState:", &ItemSetState, "v@:q");
        Add(cls, "isEnabled", &ItemIsEnabled, "c@:");
        Add(cls, "setEnabled:", &ItemSetEnabled, "v@:c");
        Add(cls, "isSeparatorItem", &ItemIsSeparator, "c@:");
        Add(cls, "submenu", &ItemSubmenu, "@@:");
        Add(cls, "setSubmenu:", &ItemSetSubmenu, "v@:@");
        Add(cls, "hasSubmenu", &ItemHasSubmenu, "c@:");
        Add(cls, "menu", &ItemMenu, "@@:");
        Add(cls, "dealloc", &ItemDealloc, "v@:");
    });
}

Class BuildPopUpButtonCellClass()
{
    return BuildClass("NSPopUpButtonCell", g_CellVariable, [](Class cls) {
        Add(cls, "initTextCell:pullsDown:", &CellInitTextCell, "@@:@c");
        Add(cls, "menu", &CellMenu, "@@:");
        Add(cls, "setMenu:", &CellSetMenu, "v@:@");
        Add(cls, "setAltersStateOfSelectedItem:", &CellSetAltersState, "v@:c");
        Add(cls, "setAutoenablesItems:", &CellSetAutoenables, "v@:c");
        Add(cls, "selectItemAtIndex:", &CellSelectItemAtIndex, "v@:q");
        Add(cls, "indexOfSelectedItem", &CellIndexOfSelectedItem, "q@:");
        Add(cls, "performClickWithFrame:inView:", &CellPerformClick, "v@:{CGRect}@");
        Add(cls, "dealloc", &CellDealloc, "v@:");
    });
}

} // namespace

Class NativeUIMenuClass()
{
    static const Class cls = BuildMenuClass();
    return cls;
}

Class NativeUIMenuItemClass()
{
    static const Class cls = BuildMenuItemClass();
    return cls;
}

Class NativeUIPopUpButtonCellClass()
{
    static const Class cls = BuildPopUpButtonCellClass();
    return cls;
}

id NativeUICreateSeparatorItem()
{
    id item = objc_alloc(NativeUIMenuItemClass());
    if (ItemState* state = ItemOf(item))
        state->separator = true;
    return item;
}

} // namespace NativeUI

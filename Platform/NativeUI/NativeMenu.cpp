/*
 * Builds the menu, menu item and pop-up cell classes at run time and implements their methods as
 * plain functions. Objects keep their data in a C++ state struct behind one instance variable,
 * which the functions reach through MenuOf, MenuItemOf and CellOf. Ownership runs downwards, from
 * cell to menu to item to sub-menu, while the links back up are plain pointers that must be
 * cleared before the owner lets go. A click on a cell runs the menu tracker and then updates the
 * cell's selection and the items' check marks.
 */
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

using Detail::AddMethod;
using Detail::DeallocWithState;
using Detail::Release;
using Detail::Retain;
using Detail::Sel;
using Detail::StateOf;

// Instance variable names. The name given to BuildClass must be the one later used to look the
// state up, so both sides share these constants.
const char* const g_MenuVariable = "m_nativeMenuState";
const char* const g_MenuItemVariable = "m_nativeMenuItemState";
const char* const g_CellVariable = "m_nativePopUpCellState";

// The items' order in the vector is the menu's order, and an index in the menu's methods is a
// position in it.
struct MenuState
{
    id title = nullptr;        // retained string
    std::vector<id> items;     // retained
    // Set when the item holding this menu is in a menu itself, and cleared when either of those
    // links is cut. Tracking walks it upwards to tell whether a menu belongs to the tracked one.
    id supermenu = nullptr;    // not retained: the super-menu holds this one
    bool autoenables = true;
};

// An item can exist before it is in a menu and can outlive the menu, so its menu pointer may be
// null at both ends of its life.
struct MenuItemState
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

// The selected value is an index into the menu, with -1 for no selection.
struct CellState
{
    id menu = nullptr; // retained
    long selected = -1;
    bool altersState = true;
    bool autoenables = true;
};

MenuState* MenuOf(id menu) { return StateOf<MenuState>(menu, NativeUIMenuClass(), g_MenuVariable); }
MenuItemState* MenuItemOf(id item)
{
    return StateOf<MenuItemState>(item, NativeUIMenuItemClass(), g_MenuItemVariable);
}
CellState* CellOf(id cell) { return StateOf<CellState>(cell, NativeUIPopUpButtonCellClass(), g_CellVariable); }

void ReplaceString(id& slot, id string)
{
    // A copy, as the platform's string properties copy.
    id copy = NativeUICreateString(NativeUIStringText(string));
    // Released after the copy is made, so passing the string already in the slot still works.
    Release(slot);
    slot = copy;
}

// Menus.

id MenuTitle(id self, SEL)
{
    MenuState* state = MenuOf(self);
    if (state == nullptr)
        return nullptr;
    // Made on first request, so a menu that was never given a title answers an empty string, not
    // null. The menu keeps ownership of what it returns.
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
    // The sign is checked before the cast to an unsigned size, where -1 would become a huge index.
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
    // Both objects must be of their own class and the item must be free; otherwise the call
    // changes nothing, and the count stays as it was.
    MenuState* state = MenuOf(self);
    MenuItemState* itemState = MenuItemOf(item);
    // An item belongs to one menu at a time.
    if (state == nullptr || itemState == nullptr || itemState->menu != nullptr)
        return;
    // Out-of-range positions are moved to the nearest end: with three items, 9 becomes 3 and
    // appends, and -2 becomes 0 and puts the item first.
    index = std::clamp(index, 0L, static_cast<long>(state->items.size()));
    Retain(item);
    state->items.insert(state->items.begin() + index, item);
    itemState->menu = self;
    // A sub-menu set while the item was in no menu has had no super-menu to point to until now;
    // ItemSetSubmenu leaves this link to the insertion.
    if (MenuState* sub = MenuOf(itemState->submenu))
        sub->supermenu = self;
}

void MenuAddItem(id self, SEL, id item) { MenuInsertItem(self, nullptr, item, MenuNumberOfItems(self, nullptr)); }

id MenuAddItemWithTitle(id self, SEL, id title, SEL action, id keyEquivalent)
{
    if (MenuOf(self) == nullptr)
        return nullptr;
    // The allocation gives a count of 1 and MenuAddItem adds the menu's own. Releasing below
    // leaves the menu as the owner, so the returned item is good while it stays in the menu or the
    // caller retains it.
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
    // The pointer is taken out before the erase, because the vector's count on the item is still
    // owed and is given back at the end.
    id item = state->items[static_cast<std::size_t>(index)];
    state->items.erase(state->items.begin() + index);
    // The links back are cleared before the release, which may destroy the item. Someone else may
    // still hold it, and it can then be inserted into another menu; its sub-menu stays attached to
    // it.
    if (MenuItemState* itemState = MenuItemOf(item)) {
        itemState->menu = nullptr;
        if (MenuState* sub = MenuOf(itemState->submenu))
            sub->supermenu = nullptr;
    }
    Release(item);
}

void MenuRemoveAllItems(id self, SEL)
{
    // Taken from the end, so that no remaining item has to be moved down in the vector.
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
    // An item of another menu is left alone. The link itself is made by the item's own setter,
    // which keeps the rules for sub-menus.
    if (MenuIndexOfItem(self, nullptr, item) >= 0)
        objc_msgSend<void, id>(item, Sel("setSubmenu:"), submenu);
}

// The action of an enabled item without a sub-menu goes to its target.
void MenuPerformActionForItemAtIndex(id self, SEL, long index)
{
    MenuItemState* item = MenuItemOf(MenuItemAtIndex(self, nullptr, index));
    // Separators and items that open a sub-menu have nothing to perform. An index outside the menu
    // gives a null item and ends here as well.
    if (item == nullptr || !item->enabled || item->separator || item->submenu != nullptr || item->action == nullptr)
        return;
    objc_msgSend<void, id>(item->target, item->action, MenuItemAtIndex(self, nullptr, index));
}

void MenuCancelTracking(id, SEL) { NativeUICancelMenuTracking(); }

void MenuDealloc(id self, SEL)
{
    DeallocWithState<MenuState>(self, g_MenuVariable, [](MenuState& state) {
        // Items can outlive the menu when others retain them, so they and their sub-menus must
        // forget it before its memory goes.
        for (id item : state.items) {
            if (MenuItemState* itemState = MenuItemOf(item)) {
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
    MenuItemState* state = MenuItemOf(self);
    if (state == nullptr)
        return self;
    // The title and key equivalent are copied, so later changes to the caller's strings do not
    // reach the item. The target is left unset and has to be given with setTarget:.
    ReplaceString(state->title, title);
    ReplaceString(state->keyEquivalent, keyEquivalent);
    state->action = action;
    return self;
}

id ItemTitle(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    if (state == nullptr)
        return nullptr;
    if (state->title == nullptr)
        state->title = NativeUICreateString("");
    return state->title;
}

void ItemSetTitle(id self, SEL, id title)
{
    if (MenuItemState* state = MenuItemOf(self))
        ReplaceString(state->title, title);
}

id ItemKeyEquivalent(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    if (state == nullptr)
        return nullptr;
    // As with titles, an unset key equivalent reads as an empty string owned by the item.
    if (state->keyEquivalent == nullptr)
        state->keyEquivalent = NativeUICreateString("");
    return state->keyEquivalent;
}

void ItemSetKeyEquivalent(id self, SEL, id key)
{
    if (MenuItemState* state = MenuItemOf(self))
        ReplaceString(state->keyEquivalent, key);
}

SEL ItemAction(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr ? state->action : nullptr;
}

void ItemSetAction(id self, SEL, SEL action)
{
    if (MenuItemState* state = MenuItemOf(self))
        state->action = action;
}

id ItemTarget(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr ? state->target : nullptr;
}

void ItemSetTarget(id self, SEL, id target)
{
    // Not retained, so whoever sets a target must clear it, or drop the item, before the target
    // goes away.
    if (MenuItemState* state = MenuItemOf(self))
        state->target = target;
}

long ItemState_(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr ? state->state : NSControlStateValueOff;
}

void ItemSetState(id self, SEL, long value)
{
    // Stored as given; the tracker draws a check mark for NSControlStateValueOn and nothing for
    // other values.
    if (MenuItemState* state = MenuItemOf(self))
        state->state = value;
}

BOOL ItemIsEnabled(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr && state->enabled ? YES : NO;
}

void ItemSetEnabled(id self, SEL, BOOL enabled)
{
    if (MenuItemState* state = MenuItemOf(self))
        state->enabled = enabled != NO;
}

BOOL ItemIsSeparator(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr && state->separator ? YES : NO;
}

id ItemSubmenu(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr ? state->submenu : nullptr;
}

BOOL ItemHasSubmenu(id self, SEL) { return ItemSubmenu(self, nullptr) != nullptr ? YES : NO; }

// Cuts both directions of the link. The sub-menu's pointer up is cleared before the release, since
// that may have been its last count.
void DetachSubmenu(MenuItemState& state)
{
    if (MenuState* sub = MenuOf(state.submenu))
        sub->supermenu = nullptr;
    Release(state.submenu);
    state.submenu = nullptr;
}

void ItemSetSubmenu(id self, SEL, id submenu)
{
    MenuItemState* state = MenuItemOf(self);
    MenuState* sub = MenuOf(submenu);
    // Setting the same sub-menu again must stop here: its super-menu is set already, and detaching
    // it first could destroy the very object being attached.
    if (state == nullptr || submenu == state->submenu)
        return;
    // A menu has one super-menu; one under another item stays there.
    if (submenu != nullptr && (sub == nullptr || sub->supermenu != nullptr))
        return;
    DetachSubmenu(*state);
    // A null sub-menu has done its work with the detach above. Otherwise the item takes a count,
    // and the super-menu is the item's menu, which is null until MenuInsertItem puts the item into
    // one.
    if (sub != nullptr) {
        Retain(submenu);
        state->submenu = submenu;
        sub->supermenu = state->menu;
    }
}

id ItemMenu(id self, SEL)
{
    MenuItemState* state = MenuItemOf(self);
    return state != nullptr ? state->menu : nullptr;
}

void MenuItemDealloc(id self, SEL)
{
    DeallocWithState<MenuItemState>(self, g_MenuItemVariable, [](MenuItemState& state) {
        // The sub-menu may be held elsewhere, so it is told that it has no super-menu any more
        // before the item gives up its count.
        DetachSubmenu(state);
        Release(state.title);
        Release(state.keyEquivalent);
    });
}

// Pop-up button cells.

id CellInitTextCell(id self, SEL, id, BOOL)
{
    // The text and the pull-down flag are not kept; the cell works from the defaults in CellState.
    CellOf(self);
    return self;
}

void CellSetMenu(id self, SEL, id menu)
{
    CellState* state = CellOf(self);
    if (state == nullptr || menu == state->menu)
        return;
    // The new menu is retained before the old one is released, in case the old one is what keeps
    // it alive.
    Retain(menu);
    Release(state->menu);
    state->menu = menu;
    // The old index meant a position in the old menu.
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
    // Checked against the menu as it is now. With three items, 0 to 2 are accepted, while -1 or 3
    // clears the selection; marks on the items are not touched.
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
    // A null destination view stands for the window's own coordinates, from which the window can
    // then go on to the screen.
    if (view != nullptr)
        base = objc_msgSend<CGRect, CGRect, id>(view, Sel("convertRect:toView:"), frame, nullptr);
    // The y axis points up, so the top pixel row lies at y + height - 1. A frame of no height uses
    // its own y.
    CGPoint corner{base.origin.x, base.origin.y + std::max(0.0, base.size.height - 1)};
    if (id window = objc_msgSend<id>(view, Sel("window")))
        corner = objc_msgSend<CGPoint, CGPoint>(window, Sel("convertPointToScreen:"), corner);
    const CGRect screen = NativeUIMainScreenFrame();
    const double scale = NativeUIDefaultBackingScale();
    x = static_cast<int>(std::trunc(corner.x * scale));
    // Flips to the root window's downward axis, then scales to pixels. On a screen 1080 points
    // high, a corner at y 119 gives 1079 - 119 = 960, which at scale 2 is pixel 1920.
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
    // Tracking runs a nested event loop and the action may run any code, so the cell and the menu
    // get a count of their own until the end. The cell's menu could also be replaced meanwhile,
    // hence the local copy.
    Retain(self);
    id menu = state->menu;
    Retain(menu);
    id chosenMenu = nullptr;
    long chosenIndex = -1;
    // A choice made in a sub-menu comes back with another menu, and its index means nothing here,
    // so the selection and the marks stay as they were.
    if (NativeUITrackMenu(menu, x, y, &chosenMenu, &chosenIndex) && chosenMenu == menu && CellOf(self) != nullptr) {
        // Read again after the loop, because the selection may have changed while the menu was
        // open.
        CellState* after = CellOf(self);
        if (after->altersState) {
            // The old mark goes off before the new one goes on. In the other order, choosing the
            // selected item again would leave it unmarked.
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

// The layer's class under the name, its state behind one variable, or the class made before.
template <class AddMethods>
Class BuildClass(const char* name, const char* variable, AddMethods addMethods)
{
    Class cls = objc_allocateClassPair(NativeUIRootClass(), name, 0);
    // Allocation gives null when the name is taken, and the class registered under it is used.
    if (cls == nullptr)
        return objc_getClass(name);
    // Instance variables have to be added between allocation and registration. The 3 is the
    // alignment as a power of two: 2^3 is 8 bytes, the size of a pointer here.
    class_addIvar(cls, variable, sizeof(void*), 3, "^v");
    addMethods(cls);
    objc_registerClassPair(cls);
    return cls;
}

Class BuildMenuClass()
{
    return BuildClass("NSMenu", g_MenuVariable, [](Class cls) {
        // The encodings list the return type, self, the selector and then the arguments; "@@:@"
        // returns an object and takes one. A changed C++ signature needs its string changed too.
        AddMethod(cls, "initWithTitle:", &MenuInitWithTitle, "@@:@");
        AddMethod(cls, "title", &MenuTitle, "@@:");
        AddMethod(cls, "setTitle:", &MenuSetTitle, "v@:@");
        AddMethod(cls, "autoenablesItems", &MenuAutoenables, "c@:");
        AddMethod(cls, "setAutoenablesItems:", &MenuSetAutoenables, "v@:c");
        AddMethod(cls, "numberOfItems", &MenuNumberOfItems, "q@:");
        AddMethod(cls, "itemAtIndex:", &MenuItemAtIndex, "@@:q");
        AddMethod(cls, "indexOfItem:", &MenuIndexOfItem, "q@:@");
        AddMethod(cls, "addItem:", &MenuAddItem, "v@:@");
        AddMethod(cls, "insertItem:atIndex:", &MenuInsertItem, "v@:@q");
        AddMethod(cls, "addItemWithTitle:action:keyEquivalent:", &MenuAddItemWithTitle, "@@:@:@");
        AddMethod(cls, "removeItemAtIndex:", &MenuRemoveItemAtIndex, "v@:q");
        AddMethod(cls, "removeAllItems", &MenuRemoveAllItems, "v@:");
        AddMethod(cls, "supermenu", &MenuSupermenu, "@@:");
        AddMethod(cls, "setSubmenu:forItem:", &MenuSetSubmenuForItem, "v@:@@");
        AddMethod(cls, "performActionForItemAtIndex:", &MenuPerformActionForItemAtIndex, "v@:q");
        AddMethod(cls, "cancelTracking", &MenuCancelTracking, "v@:");
        AddMethod(cls, "dealloc", &MenuDealloc, "v@:");
    });
}

Class BuildMenuItemClass()
{
    return BuildClass("NSMenuItem", g_MenuItemVariable, [](Class cls) {
        AddMethod(cls, "initWithTitle:action:keyEquivalent:", &ItemInitWithTitle, "@@:@:@");
        AddMethod(cls, "title", &ItemTitle, "@@:");
        AddMethod(cls, "setTitle:", &ItemSetTitle, "v@:@");
        AddMethod(cls, "keyEquivalent", &ItemKeyEquivalent, "@@:");
        AddMethod(cls, "setKeyEquivalent:", &ItemSetKeyEquivalent, "v@:@");
        // A colon stands for a selector, so ":@:" returns one, and the last colon in "v@::" below
        // is the argument.
        AddMethod(cls, "action", &ItemAction, ":@:");
        AddMethod(cls, "setAction:", &ItemSetAction, "v@::");
        AddMethod(cls, "target", &ItemTarget, "@@:");
        AddMethod(cls, "setTarget:", &ItemSetTarget, "v@:@");
        AddMethod(cls, "state", &ItemState_, "q@:");
        AddMethod(cls, "setState:", &ItemSetState, "v@:q");
        AddMethod(cls, "isEnabled", &ItemIsEnabled, "c@:");
        AddMethod(cls, "setEnabled:", &ItemSetEnabled, "v@:c");
        AddMethod(cls, "isSeparatorItem", &ItemIsSeparator, "c@:");
        AddMethod(cls, "submenu", &ItemSubmenu, "@@:");
        AddMethod(cls, "setSubmenu:", &ItemSetSubmenu, "v@:@");
        AddMethod(cls, "hasSubmenu", &ItemHasSubmenu, "c@:");
        AddMethod(cls, "menu", &ItemMenu, "@@:");
        AddMethod(cls, "dealloc", &MenuItemDealloc, "v@:");
    });
}

Class BuildPopUpButtonCellClass()
{
    return BuildClass("NSPopUpButtonCell", g_CellVariable, [](Class cls) {
        AddMethod(cls, "initTextCell:pullsDown:", &CellInitTextCell, "@@:@c");
        AddMethod(cls, "menu", &CellMenu, "@@:");
        AddMethod(cls, "setMenu:", &CellSetMenu, "v@:@");
        AddMethod(cls, "setAltersStateOfSelectedItem:", &CellSetAltersState, "v@:c");
        AddMethod(cls, "setAutoenablesItems:", &CellSetAutoenables, "v@:c");
        AddMethod(cls, "selectItemAtIndex:", &CellSelectItemAtIndex, "v@:q");
        AddMethod(cls, "indexOfSelectedItem", &CellIndexOfSelectedItem, "q@:");
        AddMethod(cls, "performClickWithFrame:inView:", &CellPerformClick, "v@:{CGRect}@");
        AddMethod(cls, "dealloc", &CellDealloc, "v@:");
    });
}

} // namespace

Class NativeUIMenuClass()
{
    // Built once, on the first call. MenuOf asks for this class, so the building code must not use
    // menu objects, or it would enter this initialisation again.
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
    // No init message is sent, so the title and key equivalent stay unset until asked for and then
    // read as empty. The caller owns the one count and releases it after adding the item to a
    // menu.
    id item = objc_alloc(NativeUIMenuItemClass());
    if (MenuItemState* state = MenuItemOf(item))
        state->separator = true;
    return item;
}

} // namespace NativeUI

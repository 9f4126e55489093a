#pragma once
// The "NSMenu", "NSMenuItem" and "NSPopUpButtonCell" classes and menu tracking. A menu holds
// its items retained, in order; an item keeps its title, key equivalent, action and target
// (not retained), state, enabled flag and sub-menu (retained). Titles and key equivalents
// cross as "NSString" objects. Tracking shows each open menu in an override-redirect window
// drawn with cairo and Pango, grabs pointer and keyboard and runs a nested event-tracking
// loop until an item is chosen, Escape is pressed or a click lands outside; the chosen
// item's action goes to its target after the windows have closed.
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace NativeUI {

constexpr long NSControlStateValueOff = 0;
constexpr long NSControlStateValueOn = 1;

// The registered classes (made on first use); objects come from objc_alloc and "init"
// ("initWithTitle:action:keyEquivalent:" for items, "initTextCell:pullsDown:" for cells).
Class NativeUIMenuClass();
Class NativeUIMenuItemClass();
Class NativeUIPopUpButtonCellClass();
// The platform's class method "separatorItem" (the runtime has no class methods): a new
// separator item, count 1.
id NativeUICreateSeparatorItem();

// Shows the menu with its top-left corner at the point (root pixels, top-left origin), kept
// on screen, and tracks it until it closes. True when an item was chosen; its menu and
// index are given back where asked. Main thread only; one tracking at a time.
bool NativeUITrackMenu(id menu, int rootX, int rootY, id* chosenMenu = nullptr, long* chosenIndex = nullptr);

// Sees every menu that tracking opens, once its window is drawn (window 0 for the top menu
// when there is no display: tracking then ends when the hook returns).
class INativeMenuTrackingHook
{
public:
    virtual void MenuOpened(id menu, unsigned long xWindow) = 0;
    virtual ~INativeMenuTrackingHook() = default;
};
void NativeUISetMenuTrackingHook(INativeMenuTrackingHook* hook);

// While tracking: ends it with the item chosen (an enabled item without a sub-menu of the
// tracked menu or a menu below it), or without a choice. Otherwise nothing happens.
bool NativeUIChooseMenuItem(id menu, long index);
void NativeUICancelMenuTracking();
bool NativeUIIsTrackingMenu();
// The open window of a menu while it is tracked, else 0, and an item's row in it (pixels).
unsigned long NativeUIMenuWindow(id menu);
bool NativeUIMenuItemRect(id menu, long index, CGRect& row);

} // namespace NativeUI

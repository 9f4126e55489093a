#pragma once
// A native menu read back as the user sees it.
#include <string>
#include <vector>

#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"

namespace Corvel::Test {

inline NativeUI::id MenuItemAt(NativeUI::id menu, long index)
{
    return NativeUI::objc_msgSend<NativeUI::id, long>(menu, NativeUI::sel_registerName("itemAtIndex:"), index);
}

inline long MenuItemCount(NativeUI::id menu)
{
    return NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
}

// One line per item: "-" for a separator, the title, then " >" for a sub-menu, " (off)"
// when disabled and " (x)" when checked.
inline std::vector<std::string> MenuLines(NativeUI::id menu)
{
    using namespace NativeUI;
    std::vector<std::string> lines;
    for (long i = 0; i < MenuItemCount(menu); ++i) {
        id item = MenuItemAt(menu, i);
        if (objc_msgSend<BOOL>(item, sel_registerName("isSeparatorItem")) != NO) {
            lines.emplace_back("-");
            continue;
        }
        std::string line = NativeUIStringText(objc_msgSend<id>(item, sel_registerName("title")));
        if (objc_msgSend<id>(item, sel_registerName("submenu")) != nullptr)
            line += " >";
        if (objc_msgSend<BOOL>(item, sel_registerName("isEnabled")) == NO)
            line += " (off)";
        if (objc_msgSend<long>(item, sel_registerName("state")) == NSControlStateValueOn)
            line += " (x)";
        lines.push_back(line);
    }
    return lines;
}

} // namespace Corvel::Test

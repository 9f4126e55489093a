#pragma once
#include "GUI/CMenuBase.h"

namespace Corvel::GUI {

// A titled menu or sub-menu: choosing an item executes its action.
class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* title);

    void OnItemSelected(int index) override;
};

} // namespace Corvel::GUI

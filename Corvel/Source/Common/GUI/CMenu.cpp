#include "GUI/CMenu.h"

#include "DataModel/IConstAction.h"

namespace Corvel::GUI {

CMenu::CMenu(const char* title) : CMenuBase(title) {}

void CMenu::OnItemSelected(int index)
{
    if (DataModel::Objects::IConstAction* action = FindItemAction(index))
        action->Execute();
}

} // namespace Corvel::GUI

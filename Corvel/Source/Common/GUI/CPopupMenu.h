#pragma once
#include "Core/C2DPoint.h"
#include "GUI/CMenuBase.h"

namespace Corvel::GUI {

class IWidget;

// A context menu shown at a screen position (top-left origin) that runs until it closes
// and gives the index of the chosen item, -1 when none was chosen. It can be shown again.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();

    void OnItemSelected(int index) override;
    virtual int Show(IWidget* widget, const Core::C2DPoint& position);
    virtual int ShowInView(void* view, const Core::C2DPoint& position);

private:
    int m_SelectedIndex = -1;
};

} // namespace Corvel::GUI

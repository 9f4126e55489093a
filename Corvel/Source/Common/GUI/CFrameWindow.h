#pragma once
#include "GUI/CWindow.h"

namespace Corvel::GUI {

// The plain framed top-level window: titled and closable, neither resizable nor
// miniaturisable.
class CFrameWindow : public CWindow
{
public:
    // False when no native window was made.
    bool CreateWithNativeParent(void* parentWindow) override;
    bool CreateChild(void* parentWindow) { return CreateWithNativeParent(parentWindow); }
};

} // namespace Corvel::GUI

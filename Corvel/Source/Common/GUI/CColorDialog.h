#pragma once
#include "Core/CColor.h"
#include "GUI/IColorDialogCallback.h"

namespace Corvel::GUI {
class IWindow;
}

namespace Corvel::GUI::Dialogs {

// Lets the user pick a colour in a colour panel of its own, run modally on the main thread.
// Only red, green and blue count: the colour's fourth byte is neither shown nor reported.
class CColorDialog
{
public:
    CColorDialog();
    ~CColorDialog();
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // Null clears it.
    void SetInitialColor(const Core::CColor* color);
    bool HasInitialColor() const { return m_HasInitialColor; }
    const Core::CColor& GetInitialColor() const { return m_InitialColor; }

    // The callback hears every colour while the user drags and the panel's colour once more
    // after it closed. Cancelling is not told apart; always true. The owner is unused.
    bool Run(IWindow* owner, IColorDialogCallback& callback);

private:
    Core::CColor m_InitialColor;
    bool m_HasInitialColor = false;
};

} // namespace Corvel::GUI::Dialogs

#pragma once
#include "Core/CColor.h"

namespace Corvel::GUI::Dialogs {

// Told each colour the colour dialog's panel shows while the user picks, and the final one.
class IColorDialogCallback
{
public:
    virtual void OnColorChanged(const Core::CColor& color) = 0;
    virtual ~IColorDialogCallback() = default;
};

} // namespace Corvel::GUI::Dialogs

#pragma once
#include "GUI/CFileDialog.h"

namespace Corvel::GUI::Dialogs {

// Lets the user name a file to save in the system's save panel, among files of the allowed
// types.
class CFileSaveDialog : public CFileDialog
{
public:
    CFileSaveDialog();
    ~CFileSaveDialog() override;

protected:
    bool RunModal() override;
};

} // namespace Corvel::GUI::Dialogs

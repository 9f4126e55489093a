#pragma once
#include "GUI/CFileDialog.h"

namespace Corvel::GUI::Dialogs {

// Lets the user choose an existing file of the allowed types in the system's open panel.
class CFileOpenDialog : public CFileDialog
{
public:
    CFileOpenDialog();
    ~CFileOpenDialog() override;

protected:
    bool RunModal() override;
};

} // namespace Corvel::GUI::Dialogs

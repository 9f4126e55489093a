#include "GUI/CFileSaveDialog.h"

#include "Platform/NativeUI/NativeOpenPanel.h"

namespace Corvel::GUI::Dialogs {

CFileSaveDialog::CFileSaveDialog() : CFileDialog(NativeUI::NativeUICreateSavePanel()) {}

CFileSaveDialog::~CFileSaveDialog() = default;

bool CFileSaveDialog::RunModal()
{
    Core::CCharString folder, name;
    GetStartLocation(folder, name);
    const std::vector<const char*> types = GetNativeTypeList();
    NativeUI::id panel = static_cast<NativeUI::id>(GetPanel());
    NativeUI::objc_msgSend<void, const char* const*>(panel, NativeUI::sel_registerName("setAllowedFileTypes:"),
                                                     types.empty() ? nullptr : types.data());
    const long response = NativeUI::objc_msgSend<long, const char*, const char*>(
        panel, NativeUI::sel_registerName("runModalForDirectory:file:"), folder.IsEmpty() ? nullptr : folder.GetString(),
        name.IsEmpty() ? nullptr : name.GetString());
    return response == NativeUI::NSModalResponseOK;
}

} // namespace Corvel::GUI::Dialogs

#include "GUI/CFileOpenDialog.h"

#include "Platform/NativeUI/NativeOpenPanel.h"

namespace Corvel::GUI::Dialogs {

namespace {

const char* NoneWhenEmpty(const Core::CCharString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

} // namespace

CFileOpenDialog::CFileOpenDialog() : CFileDialog(NativeUI::NativeUICreateOpenPanel())
{
    NativeUI::objc_msgSend<void, NativeUI::BOOL>(static_cast<NativeUI::id>(GetPanel()),
                                                 NativeUI::sel_registerName("setCanChooseFiles:"), NativeUI::YES);
}

CFileOpenDialog::~CFileOpenDialog() = default;

bool CFileOpenDialog::RunModal()
{
    Core::CCharString folder, name;
    GetStartLocation(folder, name);
    const std::vector<const char*> types = GetNativeTypeList();
    const long response = NativeUI::objc_msgSend<long, const char*, const char*, const char* const*>(
        static_cast<NativeUI::id>(GetPanel()), NativeUI::sel_registerName("runModalForDirectory:file:types:"),
        NoneWhenEmpty(folder), NoneWhenEmpty(name), types.empty() ? nullptr : types.data());
    return response == NativeUI::NSModalResponseOK;
}

} // namespace Corvel::GUI::Dialogs

#include "GUI/CFrameWindow.h"

#include "Platform/NativeUI/NativeWindow.h"

namespace Corvel::GUI {

bool CFrameWindow::CreateWithNativeParent(void* parentWindow)
{
    return CreateNative(parentWindow, NativeUI::NativeUIWindowClass(), "CWindow",
                        NativeUI::NSWindowStyleMaskTitled | NativeUI::NSWindowStyleMaskClosable);
}

} // namespace Corvel::GUI

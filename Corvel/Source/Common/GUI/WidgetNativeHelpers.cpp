#include "GUI/WidgetNativeHelpers.h"

#include "GUI/CWidgetRoot.h"
#include "GUI/CWindowRoot.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI {

namespace {
using NativeUI::Detail::Native;
} // namespace

Core::C2DSize GetWidgetNativeSize(void* view)
{
    if (IWidget* widget = CWidgetRoot::FromNativeObject(view))
        return widget->GetSize();
    return Private::GetViewSize(Native(view));
}

Core::C2DPoint GetWidgetPosition(void* view)
{
    if (IWidget* widget = CWidgetRoot::FromNativeObject(view))
        return widget->GetPosition();
    return Private::GetViewPosition(Native(view));
}

bool IsWidgetVisible(void* view)
{
    if (IWidget* widget = CWidgetRoot::FromNativeObject(view))
        return widget->IsShown();
    return Private::IsViewVisible(Native(view));
}

void SetParentNativeView(void* view, void* parent)
{
    IWidget* widget = CWidgetRoot::FromNativeObject(view);
    IWidget* parentWidget = CWidgetRoot::FromNativeObject(parent);
    if (widget != nullptr && parentWidget != nullptr)
        widget->SetParent(parentWidget);
    else
        Private::ReparentView(Native(view), Native(parent));
}

void SetWindowOpacity(void* window, float opacity)
{
    if (IWindow* toolkitWindow = CWindowRoot::FromNativeObject(window))
        toolkitWindow->SetOpacity(opacity);
    else
        Private::SetWindowOpacity(Native(window), opacity);
}

bool IsWindowOpaque(void* window)
{
    if (IWindow* toolkitWindow = CWindowRoot::FromNativeObject(window))
        return !toolkitWindow->IsTransparent();
    return Private::IsWindowOpaque(Native(window));
}

} // namespace Corvel::GUI

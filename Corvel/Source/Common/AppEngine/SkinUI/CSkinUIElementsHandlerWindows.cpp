/*
 * Builds skin windows from their attributes and hands them over to the skin. StartWindow opens the
 * window through OpenSkinWindow, then starts a widget from an edited copy of the same attributes
 * to serve as its content. On the way, AttachWindow has ReadWindowAttributes create a
 * CWindowController and expose the window's properties, queues the opening and makes the window
 * the current context. The style, open-list, layout and context stacks are shared with the rest of
 * the handler, so the failing paths push the same kinds of entries as the successful one to keep
 * later pops matched.
 */
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "AppEngine/SkinUI/CWindowController.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/IDisconnect.h"
#include "GUI/CGenericWindow.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;

// The skin's hold on a window it made: the window goes with the skin's registrations.
class CSkinWindowHolder : public Core::IDisconnect
{
public:
    explicit CSkinWindowHolder(GUI::CGenericWindow* window) : m_pWindow(window) {}
    ~CSkinWindowHolder() override
    {
        // The native object is destroyed first, while the C++ window it belongs to still exists to
        // take the call.
        m_pWindow->DestroyNativeObject();
        delete m_pWindow;
    }
    // A copy would delete the same window a second time.
    CSkinWindowHolder(const CSkinWindowHolder&) = delete;
    CSkinWindowHolder& operator=(const CSkinWindowHolder&) = delete;

    // Does nothing on purpose: the window is released by the destructor, so a disconnect alone
    // leaves it usable.
    void Disconnect() override {}

private:
    // Owned; deleted with the holder.
    GUI::CGenericWindow* m_pWindow;
};

// Opens a window under the native window of the view that hosts a light widget, once
// the light widget has that view.
class COpenWindowOverLightWidget : public Core::TIReturnCommand<bool>
{
public:
    // Both pointers are borrowed, so the window and the light widget must outlive the queued
    // command.
    COpenWindowOverLightWidget(GUI::CWindow* window, GUI::ILightWidget* container)
        : m_pWindow(window), m_pContainer(container)
    {
    }

    bool Execute() override
    {
        // The native parent is asked for at execution rather than in the constructor, because the
        // light widget may not be placed in a view yet when the command is queued. Without a
        // parent the result is false and no window is created.
        GUI::IWidget* host = m_pContainer->GetNativeParent();
        return host != nullptr && m_pWindow->CreateInWidget(host);
    }

private:
    GUI::CWindow* m_pWindow;
    GUI::ILightWidget* m_pContainer;
};

using Containers::IsAttributeFalse;
using Containers::IsAttributeTrue;

// "50%" is a half; any other text is the number itself; both held in 0..1.
float ReadOpacity(const char* text)
{
    // The text must not be null. "50%" reads 50, finds the sign and gives 50 / 100 = 0.5; "50"
    // without the sign is clamped to 1.
    char* end = nullptr;
    double value = std::strtod(text, &end);
    const bool percent = std::strchr(text, '%') != nullptr;
    // No number could be read, so the window is opaque: "%" alone becomes 100 and then 1.0, and
    // other unreadable text gives 1.0 directly.
    if (end == text)
        value = percent ? 100.0 : 1.0;
    if (percent)
        value /= 100.0;
    return float(std::clamp(value, 0.0, 1.0));
}

void MakeWindowPositionInfo(CParamInfo& info, const char* name, double current)
{
    // Screens left of or above the main one have negative coordinates; the top of the
    // range is the unset value.
    MakeIntegerPropertyInfo(info, -2147483648.0, CWindowController::kUnsetPosition, current, nullptr);
    info.SetName(name);
}

} // namespace

// Takes over the window whatever the outcome. On true the holder owns it; on false it has already
// been deleted, and the caller must not touch it again.
bool CSkinUIElementsHandler::HoldWindow(GUI::CGenericWindow* window)
{
    // With no skin UI there is nothing to register the holder with, so that case shares the path
    // of a failed allocation.
    auto* holder = m_pSkinUI != nullptr ? new (std::nothrow) CSkinWindowHolder(window) : nullptr;
    if (holder == nullptr)
    {
        delete window;
        return false;
    }
    m_pSkinUI->AddDisconnectable(holder);
    return true;
}

// Closing, minimizing and the title bar are on unless switched off; the panel style and resizing
// are off unless switched on. borderless="true" wins over enable_titlebar="true", and
// enable_maximize matters only together with enable_resize="true".
void CSkinUIElementsHandler::ReadWindowStyle(GUI::CGenericWindow& window, const Attributes& attributes)
{
    std::uint32_t flags = 0;
    if (!IsAttributeFalse(attributes, "enable_close"))
        flags |= GUI::CWindow::kClosable;
    if (!IsAttributeFalse(attributes, "enable_minimize"))
        flags |= GUI::CWindow::kMinimizable;
    if (!IsAttributeTrue(attributes, "borderless") && !IsAttributeFalse(attributes, "enable_titlebar"))
        flags |= GUI::CWindow::kTitled;
    if (IsAttributeTrue(attributes, "floating"))
        flags |= GUI::CWindow::kPanel;
    if (IsAttributeTrue(attributes, "enable_resize"))
        flags |= IsAttributeFalse(attributes, "enable_maximize") ? GUI::CWindow::kResizableWithoutZoom
                                                        : GUI::CWindow::kResizable;
    // A system menu has no counterpart on this platform: "enable_sys_menu" changes nothing.
    window.SetStyle(flags);
}

// Derives the content widget's attributes from those of the window, which stay unchanged.
void CSkinUIElementsHandler::MakeWindowContentAttributes(Containers::CNamedAttributes& result,
                                                         const Attributes& attributes, bool antiFlickerDefaults)
{
    result.Assign(attributes);
    const char* id = attributes.GetValue("id");
    // The content needs an id of its own, or its objects would clash with those exposed for the
    // window: "main" becomes "main.content". An empty id gets no suffix.
    if (!Core::IsEmptyString(id))
        result.SetValue("id", (std::string(id) + ".content").c_str());
    // Visibility, opacity and position already act on the window itself. Left in, they would apply
    // twice: an opacity of 0.5 on both window and content would show the content at 0.25.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        result.RemoveValue(name);
    result.SetValue("mouse_sensitive", "true");
    // These defaults fill gaps only; a value written in the skin is kept as it is.
    if (antiFlickerDefaults)
    {
        if (attributes.GetValue("anti_flicker") == nullptr)
            result.SetValue("anti_flicker", "false");
        if (attributes.GetValue("buffered") == nullptr)
            result.SetValue("buffered", "false");
    }
}

bool CSkinUIElementsHandler::OpenSkinWindow(const Attributes& attributes)
{
    // Pushed before anything can fail, so both outcomes start from the same inherited style.
    PushInheritedStyle(attributes, true);
    auto* window = new (std::nothrow) GUI::CGenericWindow();
    // If HoldWindow fails it has already deleted the window, so nothing is freed in this branch.
    if (window == nullptr || !HoldWindow(window))
    {
        // EndWindow pops what a window and its content push.
        if (!m_NestedBuild)
            PushOpenList(GetCurrentOpenList());
        AddLayoutCell(nullptr, attributes);
        PushWidgetContext(GetExplicitContext(), GetEffectiveContext());
        // The second inherited style stands in for the one the content widget would have pushed;
        // the first was pushed on entry.
        PushInheritedStyle(attributes, false);
        return AbandonWidget(attributes);
    }
    // The holder and the controller still point at the window after the user closes it, so closing
    // hides it and it can be shown again.
    window->SetHideOnClose(true);
    // The style has to be set before AttachWindow, which queues the opening of the window.
    ReadWindowStyle(*window, attributes);
    AttachWindow(*window, attributes);
    return true;
}

bool CSkinUIElementsHandler::StartWindow(const Attributes& attributes)
{
    // On failure OpenSkinWindow has already pushed the placeholders for window and content, so no
    // content widget is started.
    if (!OpenSkinWindow(attributes))
        return false;
    Containers::CNamedAttributes content;
    MakeWindowContentAttributes(content, attributes, true);
    return StartWidget(content);
}

bool CSkinUIElementsHandler::AttachWindow(GUI::CWindow& window, const Attributes& attributes)
{
    // Has to run first: it creates the controller and, outside a nested build, pushes the open
    // list for what the window contains.
    ReadWindowAttributes(window, attributes);
    AddLayoutCell(nullptr, attributes);
    // A window that already has a parent is not queued here. Otherwise a light widget as container
    // needs the command that looks up its native view later, while a window with no such container
    // goes through QueueOpenWindow.
    if (window.GetParentWindow() == nullptr)
    {
        GUI::ILightWidget* container = GetExplicitContext().lightWidget;
        ISkinWidgetOpenList* list = GetQueueOpenList();
        if (container == nullptr)
            QueueOpenWindow(&window);
        else if (list != nullptr && !m_NestedBuild)
            if (auto* open = new (std::nothrow) COpenWindowOverLightWidget(&window, container))
                list->AddCommand(open);
    }
    // Elements inside the window see the window alone as their context; the light widget that
    // surrounds the window element no longer applies to them.
    CWidgetContext explicitContext;
    explicitContext.window = &window;
    PushWidgetContext(explicitContext, CWidgetContext());
    return true;
}

bool CSkinUIElementsHandler::ReadWindowAttributes(GUI::CWindow& window, const Attributes& attributes)
{
    auto* controller = new (std::nothrow) CWindowController(&window);
    ISkinModel* model = m_pModelFactory->GetModel();
    // Either part may be missing. Deleting a null controller is harmless, and the current open
    // list is pushed again so that the later pop still has its entry.
    if (controller == nullptr || model == nullptr)
    {
        delete controller;
        if (!m_NestedBuild)
            PushOpenList(GetCurrentOpenList());
        return false;
    }
    // From here on the model holds the controller, so the failing returns below do not delete it.
    model->AddDisconnectable(controller, 1);

    // Without the attribute the controller keeps its own initial state.
    if (attributes.GetValue("visible") != nullptr)
        controller->SetVisible(!IsAttributeFalse(attributes, "visible"));
    // Read after "visible" so that a modal window stays hidden even when the skin also says
    // visible="true".
    if (attributes.GetValue("modal") != nullptr)
    {
        const bool modal = IsAttributeTrue(attributes, "modal");
        // A modal window starts hidden: it turns modal when shown.
        if (modal)
            controller->SetVisible(false);
        controller->SetModal(modal);
    }
    bool result = m_pModelFactory->ExposeEnabledState(window, attributes, nullptr);
    const char* opacity = attributes.GetValue("opacity");
    // Opacity and title are applied before the properties are exposed, because their defaults are
    // read back from the window: opacity="50%" makes 0.5 the default.
    if (!Core::IsEmptyString(opacity))
        window.SetOpacity(ReadOpacity(opacity));
    window.SetTitle(attributes.GetValue("title"));

    if (ISkinWidgetOpenList* parentList = GetQueueOpenList())
        if (Core::TIReturnCommand<bool>* opened = controller->CreateOpenedCommand())
            parentList->AddCommand(opened);

    // An absent coordinate is passed as kUnsetPosition rather than 0, since 0 is a valid screen
    // position.
    controller->SetHPosition(
        Containers::GetDoubleAttribute(attributes, "h_position", CWindowController::kUnsetPosition));
    controller->SetVPosition(
        Containers::GetDoubleAttribute(attributes, "v_position", CWindowController::kUnsetPosition));
    if (IsAttributeTrue(attributes, "reset_position_on_close"))
        controller->SetResetPositionOnClose(true);
    if (!m_NestedBuild)
        PushOpenList(&controller->GetOpenList());

    const char* id = attributes.GetValue("id");
    // Without an id there is no path to publish properties under. The window still works, and the
    // result is that of the enabled state.
    if (Core::IsEmptyString(id))
        return result;
    CSkinModelFactory& factory = *m_pModelFactory;

    using CFocusParam = TParamPropertyWrapper<GUI::IWindow, bool>;
    // The properties from focus to title are exposed in turn, and the first failure ends the
    // method, so the later ones are then not exposed.
    if (!ExposeProperty(
            factory, PropertyPath(id, "focus"),
            [&] {
                return new (std::nothrow) CFocusParam(&window, &GUI::IObject::HasFocus, &GUI::IObject::SetFocus,
                                                      &window.GetFocusChangedEvent());
            },
            [&](CParamInfo& info) {
                MakeSwitchPropertyInfo(info, "false;true", false);
                return factory.ReadObjectMetadataFor(info, attributes, "focus");
            }))
        return false;

    using COpacityParam = TParamPropertyWrapper<GUI::IWindow, float>;
    if (!ExposeProperty(
            factory, PropertyPath(id, "opacity"),
            [&] {
                return new (std::nothrow) COpacityParam(&window, &GUI::IObject::GetOpacity,
                                                        &GUI::IObject::SetOpacity, &window.GetOpacityChangedEvent());
            },
            [&](CParamInfo& info) {
                info.SetValueType(DataModel::Objects::kParamReal);
                info.SetMinValue(0.0);
                info.SetMaxValue(1.0);
                info.SetDefaultValue(window.GetOpacity());
                return factory.ReadObjectMetadataFor(info, attributes, "opacity");
            }))
        return false;

    using CControllerFlag = TParamPropertyWrapper<CWindowController, bool>;
    if (!ExposeProperty(
            factory, PropertyPath(id, "visible"),
            [&] {
                return new (std::nothrow)
                    CControllerFlag(controller, &CWindowController::IsVisible, &CWindowController::SetVisible,
                                    &controller->GetVisibilityChangedEvent());
            },
            [&](CParamInfo& info) {
                // The default is the state after "visible" and "modal" were both applied, so a
                // modal window reports false here.
                MakeSwitchPropertyInfo(info, "false;true", controller->IsVisible());
                return factory.ReadObjectMetadataFor(info, attributes, "visible");
            }))
        return false;

    if (!ExposeProperty(
            factory, PropertyPath(id, "modal"),
            [&] {
                return new (std::nothrow)
                    CControllerFlag(controller, &CWindowController::IsModal, &CWindowController::SetModal);
            },
            [&](CParamInfo& info) {
                MakeSwitchPropertyInfo(info, "false;true", controller->IsModal());
                return factory.ReadObjectMetadataFor(info, attributes, "modal");
            }))
        return false;

    using CTitleString = TStringPropertyWrapper<GUI::IWindow>;
    if (!ExposeProperty(
            factory, PropertyPath(id, "title"),
            [&] { return new (std::nothrow) CTitleString(&window, &GUI::IWindow::GetTitle, &GUI::IWindow::SetTitle); },
            [&](CStringInfo& info) {
                info.SetDefaultText(window.GetTitle());
                return factory.ReadObjectMetadataFor(info, attributes, "title");
            }))
        return false;

    using CPositionParam = TParamPropertyWrapper<CWindowController, double>;
    // Both coordinates are tried before the results are combined, so a failure of the horizontal
    // one does not keep the vertical one from being exposed.
    const bool h = ExposeProperty(
        factory, PropertyPath(id, "h_position"),
        [&] {
            return new (std::nothrow)
                CPositionParam(controller, &CWindowController::GetHPosition, &CWindowController::SetHPosition,
                               &controller->GetHPositionChangedEvent());
        },
        [&](CParamInfo& info) {
            MakeWindowPositionInfo(info, "H Position", controller->GetHPosition());
            return factory.ReadParamInfo(info, attributes, "h_position");
        });
    const bool v = ExposeProperty(
        factory, PropertyPath(id, "v_position"),
        [&] {
            return new (std::nothrow)
                CPositionParam(controller, &CWindowController::GetVPosition, &CWindowController::SetVPosition,
                               &controller->GetVPositionChangedEvent());
        },
        [&](CParamInfo& info) {
            MakeWindowPositionInfo(info, "V Position", controller->GetVPosition());
            return factory.ReadParamInfo(info, attributes, "v_position");
        });
    return result && h && v;
}

} // namespace Corvel::AppEngine

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/IAppScriptEngine.h"
#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"
#include "AppEngine/SkinUI/ParamWidgetAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CAction.h"
#include "GUI/CGraphicsLightWidget.h"

#include <new>

namespace Corvel::AppEngine
{

// ---------------------------------------------------------------- scripts of elements

Core::ICommand* CSkinUIElementsHandler::CreateRenderCommand(IAppScriptEngine& engine, const Attributes& attributes,
                                                           const char* library)
{
    CSkinModelFactory& factory = GetModelFactory();
    if (ISkinModelExposure* scripts = factory.GetExposedPaths())
        factory.RequireObjects(attributes.GetValue("requires"), scripts);
    engine.LoadLibrary(library);
    // A collection's pre-compile item builds no widgets, so it needs no command.
    if (factory.IsItemBuild())
        return nullptr;
    const char* document = m_pParser != nullptr ? m_pParser->GetCurrentDocumentPath() : nullptr;
    const int line = m_pParser != nullptr ? m_pParser->GetCurrentLineNumber() - 1 : 0;
    const char* id = ParamWidgetAttributes::IdOf(attributes);
    Core::ICommand* command =
        engine.CreateCommand(attributes.GetValue("render_script"), id != nullptr ? id : "", document, line);
    if (command == nullptr)
        return nullptr;
    auto* owner = new (std::nothrow) CoreUtilities::TDestroyAdapter<Core::ICommand>(command);
    if (owner == nullptr)
    {
        delete command;
        return nullptr;
    }
    // Adopted objects go before the model's script engine, as its commands must.
    factory.GetModel()->AdoptObject(owner);
    return command;
}

bool CSkinUIElementsHandler::ExposeInvalidateAction(const char* id, Core::ICommand* command)
{
    CSkinModelFactory& factory = GetModelFactory();
    const std::string path = PropertyPath(id, "Invalidate");
    if (Core::IsEmptyString(id) || !IsObjectRequired(factory, path.c_str()))
    {
        delete command;
        return true;
    }
    if (command == nullptr)
        return false;
    auto* action = new (std::nothrow) DataModel::Objects::CAction(command, 1);
    if (action == nullptr)
    {
        delete command;
        return false;
    }
    action->GetInfo().SetName("Invalidate");
    return factory.GetModel()->AddAction(path.c_str(), action, factory.GetRequiredObjects(), 1);
}

// ---------------------------------------------------------------- script canvas

bool CSkinUIElementsHandler::StartCanvas(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    CSkinModelFactory& factory = GetModelFactory();
    IAppScriptEngine* engine = factory.GetScriptEngine();
    if (engine == nullptr)
    {
        // Without scripts the skin still loads, only without its canvases.
        factory.LogWarning("No script engine available, cannot use script canvas.");
        AbandonWidget(attributes);
        return true;
    }
    if (Core::IsEmptyString(attributes.GetValue("render_script")))
    {
        factory.LogError("render_script attribute is empty");
        return AbandonWidget(attributes);
    }
    Core::ICommand* command = CreateRenderCommand(*engine, attributes, "Cv::Graphics");

    CScriptCanvasGraphics::CFlags flags;
    flags.handlesOpacity = Containers::IsAttributeTrue(attributes, "script_handles_opacity");
    flags.transparent = !Containers::IsAttributeFalse(attributes, "transparent");
    flags.mouseSensitive = Containers::IsAttributeTrue(attributes, "mouse_sensitive");
    const double scale = m_Scaling * GetScaleInForce();
    auto* graphics = new (std::nothrow) CScriptCanvasGraphics(command, flags, scale);
    auto* widget =
        graphics != nullptr ? new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(graphics, 1) : nullptr;
    if (widget == nullptr)
    {
        delete graphics;
        return AbandonWidget(attributes);
    }
    graphics->SetFont(GetCurrentFont().font);
    graphics->SetColor(Core::CColor::FromRGB(GetCurrentTextColor()));
    ApplySizeAttributes(*graphics, attributes);
    // The model forgets the command before it goes, so the canvas stops drawing first.
    factory.GetModel()->AddDisconnectable(graphics, 0);
    bool ok = AttachWidget(widget, attributes, false, false, true, true, true);

    const char* id = ParamWidgetAttributes::IdOf(attributes);
    if (id == nullptr)
        return ok;
    GUI::IWidgetBase* invalidated = widget;
    ok = ExposeInvalidateAction(id, new (std::nothrow) Core::TCommand<GUI::IWidgetBase>(
                                        invalidated, &GUI::IWidgetBase::InvalidateAll)) &&
         ok;
    ok = ExposeFont(factory, id, attributes, *graphics, scale) && ok;
    return ExposeColorProperty(PropertyPath(id, "text_color").c_str(), attributes, *graphics,
                               &CScriptCanvasGraphics::GetColor, &CScriptCanvasGraphics::SetColor) &&
           ok;
}

} // namespace Corvel::AppEngine

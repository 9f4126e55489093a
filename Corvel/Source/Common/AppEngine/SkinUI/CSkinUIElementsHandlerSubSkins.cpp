/*
 * Turns an element that embeds one skin in another into a CGUISubSkinLightWidget, once for real
 * and once as a pre-parse. The Start methods build the widget, queue its first load, expose its
 * sources and load state as properties, and hand it to the skin. The PreParse methods parse the
 * same content in a temporary widget and copy the identifiers it requires into the enclosing skin.
 * Both paths go through MakeSubSkinWidget, so handler state and parser context are put together
 * the same way. The window variants first turn their attributes into content attributes.
 */
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/SkinUI/CGUISubSkinLightWidget.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "AppEngine/SkinUI/CSubSkinPersistentWrapper.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/TArgCommand.h"
#include "Core/TReturnCommand.h"

#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;

// Copies the content's required identifiers into the enclosing skin's set.
class CRequireInto : public Core::TIArgCommand<const char*>
{
public:
    explicit CRequireInto(ISkinModelExposure& target) : m_Target(target) {}
    void Execute(const char* path) override
    {
        if (path != nullptr)
            m_Target.Require(path);
    }

private:
    // Borrowed, so the target must outlive the command. PreParseSubSkinWidget keeps the command on
    // the stack for one ForEachRequired call.
    ISkinModelExposure& m_Target;
};

using Containers::IsAttributeTrue;

// For switches that are on by default: whatever IsAttributeFalse does not report as false leaves
// the switch on.
bool IsNotFalse(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return !Containers::IsAttributeFalse(attributes, name);
}

} // namespace

// Collects the state in force at this element as the starting point of the inner skin. The values
// are read when the call is made, so it has to happen while the element's own container and style
// are current.
CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::SnapshotSubSkinState() const
{
    CHandlerState state;
    state.cell = GetCurrentContainer();
    state.table = GetCurrentTable();
    const CWidgetContext& explicitContext = GetExplicitContext();
    // Three members are copied by hand; the tooltip that AttachTooltip keeps in such a context is
    // not among them.
    state.explicitContext.window = explicitContext.window;
    state.explicitContext.widget = explicitContext.widget;
    state.explicitContext.lightWidget = explicitContext.lightWidget;
    state.effectiveContext = GetEffectiveContext();
    state.object3D = GetCurrent3DObject();
    state.lastSibling3D = m_LastSibling3D;
    state.openList = GetCurrentOpenList();
    // An element outside an open list uses the root list of the skin. A pre-parse has the list
    // left null.
    if (state.openList == nullptr && m_pSkinUI != nullptr && !m_pModelFactory->IsPreParsed())
        state.openList = &m_pSkinUI->GetRootOpenList();
    state.font = GetCurrentFont();
    state.fontEscapement = GetCurrentFontEscapement();
    state.textColor = GetCurrentTextColor();
    // Read from the base state, unlike the font and colour above, which are the current ones.
    state.flag = m_BaseState.flag;
    return state;
}

// Returns a widget that the caller owns, or null when it cannot be allocated. It is shared by the
// real run and the pre-parse, so nothing here may depend on the widget being attached to a skin.
CGUISubSkinLightWidget* CSkinUIElementsHandler::MakeSubSkinWidget(const Attributes& attributes)
{
    ISkinUI* parent = m_pParentSkinUI != nullptr ? m_pParentSkinUI : m_pSkinUI;
    CSkinParserContext* context = nullptr;
    if (m_pParser != nullptr)
    {
        // Paths are handed on whatever the attributes say, and the other three parts can be
        // switched off one by one. With import_defines set to false and the other two absent,
        // parts holds paths, variables and templates.
        int parts = CSkinParser::kContextPaths;
        if (IsNotFalse(attributes, "import_variables"))
            parts |= CSkinParser::kContextVariables;
        if (IsNotFalse(attributes, "import_defines"))
            parts |= CSkinParser::kContextDefinitions;
        if (IsNotFalse(attributes, "import_templates"))
            parts |= CSkinParser::kContextTemplates;
        context = m_pParser->CreateContext(parts);
    }
    auto* widget = new (std::nothrow) CGUISubSkinLightWidget(parent, m_pResources, SnapshotSubSkinState(), context);
    if (widget == nullptr)
    {
        // The constructor did not run, so nobody has taken the context and it has to be freed
        // here. It may be null when there is no parser.
        delete context;
        return nullptr;
    }
    widget->SetCustomActionTypes(m_pModelFactory->GetApplicationActionTypes());
    widget->SetRootPath(attributes.GetValue("root_path"));
    return widget;
}

// Builds, configures and registers the widget. Once the widget exists there is no early return: a
// failed property clears the result, but the steps after it still run and the widget still reaches
// the hand-over at the end.
bool CSkinUIElementsHandler::StartSubSkinWidget(const Attributes& attributes)
{
    if (!StartWidget(attributes))
        return false;
    CGUISubSkinLightWidget* widget = MakeSubSkinWidget(attributes);
    if (widget == nullptr)
        return false;
    widget->SetShowInfo(IsAttributeTrue(attributes, "show_info"));
    widget->SetShowWarnings(IsNotFalse(attributes, "show_warnings"));
    widget->SetShowMessages(IsNotFalse(attributes, "show_messages"));
    widget->SetLogFilePath(attributes.GetValue("log_file_path"));
    widget->SetFallbackToDefault(IsAttributeTrue(attributes, "fallback_to_default"));

    const char* src = attributes.GetValue("src");
    const char* inner = attributes.GetValue("innerTSKML");
    // The file wins when both sources are given: src="a" with innerTSKML="b" sets the default
    // source and leaves the inline source unset. PreParseSubSkinWidget picks in the same order,
    // and the two must agree or the wrong content's requirements are collected.
    if (!Core::IsEmptyString(src))
        widget->SetDefaultSource(src);
    else if (!Core::IsEmptyString(inner))
        widget->SetInlineSource(inner);
    if (!Core::IsEmptyString(src) || !Core::IsEmptyString(inner))
    {
        widget->SetInitialLoadEnabled(IsNotFalse(attributes, "load_enabled"));
        // Loading is put off to a post-open command, and queued just when there is a source. The
        // initial load switch is set before that, so it is in place when LoadOnOpen runs.
        AddPostOpenCommand(new (std::nothrow) Core::TReturnCommand<CGUISubSkinLightWidget, bool>(
            widget, &CGUISubSkinLightWidget::LoadOnOpen));
    }
    ISkinModel* model = m_pModelFactory->GetModel();
    if (model != nullptr)
        model->AddDisconnectable(widget, 0);

    bool result = true;
    const char* id = attributes.GetValue("id");
    if (!Core::IsEmptyString(id))
    {
        // Without an id there is no path to expose properties under, so this whole block depends
        // on it.
        CSkinModelFactory& factory = *m_pModelFactory;
        using CSourceString = TStringPropertyWrapper<CGUISubSkinLightWidget>;
        struct CSourceObject
        {
            const char* property;
            const char* text;
            const char* (CGUISubSkinLightWidget::*getter)() const;
            void (CGUISubSkinLightWidget::*setter)(const char*);
            Core::IEventProvider& changed;
        };
        const CSourceObject sources[] = {
            {"src", src, &CGUISubSkinLightWidget::GetSourcePath, &CGUISubSkinLightWidget::ReloadFromFile,
             widget->GetSourceChangedEvent()},
            {"innerTSKML", inner, &CGUISubSkinLightWidget::GetInlineText, &CGUISubSkinLightWidget::ReloadFromText,
             widget->GetInlineTextChangedEvent()},
        };
        for (const CSourceObject& source : sources)
        {
            // The call stands to the left of && so that it runs even when result is already false;
            // swapped, one failure would keep the remaining properties from being exposed. With id
            // "sub" the loop exposes src and innerTSKML, including a source the skin did not give.
            result = ExposeProperty(
                         factory, PropertyPath(id, source.property),
                         [&] { return new (std::nothrow) CSourceString(widget, source.getter, source.setter, &source.changed); },
                         [&](CStringInfo& info) {
                             info.SetDefaultText(source.text);
                             return true;
                         }) &&
                     result;
        }
        using CLoadEnabledParam = TParamPropertyWrapper<CGUISubSkinLightWidget, bool>;
        result = ExposeProperty(
                     factory, PropertyPath(id, "load_enabled"),
                     [&] {
                         return new (std::nothrow) CLoadEnabledParam(widget, &CGUISubSkinLightWidget::IsLoadEnabled,
                                                                     &CGUISubSkinLightWidget::SetLoadEnabled);
                     },
                     [&](CParamInfo& info) {
                         MakeSwitchPropertyInfo(info, "Disabled;Enabled", false);
                         info.SetName("Load Enabled");
                         return true;
                     }) &&
                 result;
        using CLoadedParam = TConstParamPropertyWrapper<CGUISubSkinLightWidget, bool>;
        result = ExposeProperty(
                     factory, PropertyPath(id, "loaded"),
                     [&] {
                         // A constant wrapper with no setter: the skin can watch this value
                         // through the event but cannot write it.
                         return new (std::nothrow) CLoadedParam(widget, &CGUISubSkinLightWidget::IsWindowLoaded,
                                                                &widget->GetWindowLoadedEvent());
                     },
                     [&](CParamInfo& info) {
                         MakeSwitchPropertyInfo(info, "Not loaded;Loaded", false);
                         info.SetName("Loaded");
                         return true;
                     }) &&
                 result;
    }
    // The data needs an id for its path and a model to hold it, so without either one the
    // persistent attribute has no effect.
    if (!Core::IsEmptyString(id) && IsAttributeTrue(attributes, "persistent") && model != nullptr)
    {
        const std::string path = PropertyPath(id, "persistent_data");
        auto* persistent = new (std::nothrow) CSubSkinPersistentWrapper(
            *widget, inner, m_pParser != nullptr ? m_pParser->GetRootPath() : nullptr);
        if (persistent == nullptr)
        {
            result = false;
        }
        else
        {
            result = m_pModelFactory->ReadObjectMetadata(persistent->GetInfo(), attributes, nullptr) && result;
            // Set after the metadata is read, so the path stands as the name whatever the
            // attributes supplied.
            persistent->GetInfo().SetName(path.c_str());
            if (ISkinModelExposure* required = m_pModelFactory->GetRequiredObjects())
                required->Require(path.c_str());
            if (model->AddCustomProperty(path.c_str(), persistent, m_pModelFactory->GetRequiredObjects(), 1))
            {
                model->AddDisconnectable(persistent, 0);
                // Marked as persistent once the model has accepted the property, so a refused path
                // is not marked.
                m_pModelFactory->RequirePersistent(path.c_str());
            }
            else
            {
                result = false;
            }
        }
    }
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddLightWidget(widget);
    else
        delete widget;
    return result;
}

bool CSkinUIElementsHandler::StartSubSkinWindow(const Attributes& attributes)
{
    if (!OpenSkinWindow(attributes))
        return false;
    // The window is already open at this point, and the sub-skin is started as its content from
    // attributes derived from the window's own.
    Containers::CNamedAttributes content;
    MakeWindowContentAttributes(content, attributes, false);
    return StartSubSkinWidget(content);
}

// Finds out what the embedded skin requires without showing it. An element with no source succeeds
// at once, since there is nothing to parse.
bool CSkinUIElementsHandler::PreParseSubSkinWidget(const Attributes& attributes)
{
    PreParseWidgetRule(*m_pModelFactory, attributes);
    const char* src = attributes.GetValue("src");
    const char* inner = attributes.GetValue("innerTSKML");
    if (Core::IsEmptyString(src) && Core::IsEmptyString(inner))
        return true;
    // The widget lives just for this call, so its required identifiers have to be copied out
    // before it is destroyed on return.
    std::unique_ptr<CGUISubSkinLightWidget> widget(MakeSubSkinWidget(attributes));
    if (widget == nullptr || m_pLog == nullptr)
        return false;
    const bool parsed = !Core::IsEmptyString(src) ? widget->PreParseContentFile(src, *m_pLog)
                                                  : widget->PreParseContentString(inner, *m_pLog);
    if (!parsed)
        return false;
    ISkinModelExposure* target = m_pModelFactory->GetRequiredObjects();
    ISkinModelExposure* content = widget->GetRequiredObjects();
    ISkinModel* model = m_pModelFactory->GetModel();
    if (target != nullptr && content != nullptr)
    {
        CRequireInto copy(*target);
        const char* name = model != nullptr ? model->GetName() : nullptr;
        // A missing model and an empty model name are treated alike: both pass null as the name.
        content->ForEachRequired(copy, Core::IsEmptyString(name) ? nullptr : name, nullptr);
    }
    return true;
}

bool CSkinUIElementsHandler::PreParseSubSkinWindow(const Attributes& attributes)
{
    // Must derive the content the same way as StartSubSkinWindow, so that both passes see the same
    // sources and import switches.
    Containers::CNamedAttributes content;
    MakeWindowContentAttributes(content, attributes, false);
    return PreParseSubSkinWidget(content);
}

} // namespace Corvel::AppEngine

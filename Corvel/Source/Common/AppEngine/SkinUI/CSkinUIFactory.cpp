/*
 * Loads a skin by parsing the same source twice: the first pass registers which objects the skin
 * will need, the second builds widgets and model. Load runs the passes and uses m_PreParsed to
 * skip the first when it was done beforehand. In the second pass StartSkin applies the root
 * element to the skin widget, chooses its background, attaches the root and exposes the window
 * objects; EndSkin unwinds the handler's stacks and finishes the skin. Parser callbacks work on
 * the shared m_Handler, and AttachRoot leaves two flags that tell EndSkin how much to pop.
 */
#include "AppEngine/SkinUI/CSkinUIFactory.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/TConnectCommand.h"
#include "AppEngine/SkinUI/CCustomWidgetParser.h"
#include "AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ISkinWidget.h"
#include "AppEngine/SkinUI/PixelRounding.h"
#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/TArgCommand.h"
#include "Core/TArgReturnCommand.h"
#include "Core/TDestroyAdapter.h"
#include "Core/TReturnCommand.h"
#include "DataModel/CAction.h"
#include "DataModel/CParamValueToText.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CImageGraphics.h"
#include "Graphics/ISharedImageResource.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/ICreatableWidget.h"
#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "GUI/OSXSystemVersion.h"
#include "Layout/ILayoutCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace Corvel::AppEngine
{

namespace
{

constexpr char kRootName[] = "SKIN";
constexpr char kFatalError[] = "Fatal error: skin loading failed";

using Attributes = CSkinUIElementsHandler::Attributes;
using Start = Core::TArgReturnCommand<CSkinUIFactory, bool, const Attributes&>;
using End = Core::TReturnCommand<CSkinUIFactory, bool>;

// Inside a skin the model is built once, by the SKIN end, after every element queued
// its connections: a MODEL end that built too would link half a skin and build twice.
class CSkipModelBuild : public CSkinParser::EndCommand
{
public:
    // Reports success without touching the model, so closing a MODEL element does not count as a
    // failure.
    bool Execute() override { return true; }
};

// "50%" is 0.5, "0.5" is 0.5; the result is kept within 0..1.
double ReadOpacity(const Attributes& attributes)
{
    // The attribute must be present, because searching a null text is undefined; StartSkin checks
    // this before calling. "50" without a percent sign is taken as 50 and clamped to 1.
    const char* text = attributes.GetValue("window.opacity");
    const bool percent = std::strchr(text, '%') != nullptr;
    const double value = percent ? Containers::GetDoubleAttribute(attributes, "window.opacity", 100.0) * 0.01
                                 : Containers::GetDoubleAttribute(attributes, "window.opacity", 1.0);
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

CSkinUIFactory::CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget* widget,
                               GUI::IResourcesManager* resources, ISkinUI* parentSkinUI)
    : m_pLog(log), m_pParser(parser), m_pWidget(widget)
{
    // The widget may be null, in which case the handler starts without a skin UI and StartSkin
    // refuses to run.
    m_Handler.Init(log, parser, widget != nullptr ? &widget->GetSkinUI() : nullptr, resources, parentSkinUI);
    // The handler starts from an empty state and empty stacks, the same condition Reset restores.
    m_Handler.RestoreState(CSkinUIElementsHandler::CHandlerState());
    m_Handler.ClearStacks();
    // A factory without a parser can be constructed, but its loads fail in the checks at the start
    // of each pass.
    if (m_pParser != nullptr)
    {
        m_pParser->RegisterElementStart(kRootName, new (std::nothrow) Start(this, &CSkinUIFactory::StartSkin));
        m_pParser->RegisterElementEnd(kRootName, new (std::nothrow) End(this, &CSkinUIFactory::EndSkin));
    }
    m_Handler.RegisterElements();
    // Older releases draw blend modes right only through an offscreen buffer.
    m_Handler.GetModelFactory().SetVariable("_blend_mode_requires_buffering_",
                                            GUI::OSXGetSystemVersionIndex() <= 6 ? "true" : "false");
}

CSkinUIFactory::~CSkinUIFactory()
{
    // State and stacks are dropped before the handler is destroyed, so it holds no entries of an
    // unfinished skin by then.
    Reset();
    m_Handler.Destroy();
}

void CSkinUIFactory::Reset()
{
    m_Handler.RestoreState(CSkinUIElementsHandler::CHandlerState());
    m_Handler.ClearStacks();
}

bool CSkinUIFactory::AddCustomWidgetFactory(const char* name, const ICustomWidgetFactory* factory, bool owned)
{
    auto* parser = new (std::nothrow) CCustomWidgetParser(&m_Handler, name, factory, owned);
    // No parser took the factory over, so an owned one is deleted here; one that is not owned
    // stays with the caller.
    if (parser == nullptr && owned)
        delete factory;
    m_Handler.AddCustomWidgetParser(parser);
    return true;
}

void CSkinUIFactory::LogInfo(const char* text)
{
    // Logging is optional: with no log the text is dropped, here and in LogError.
    if (m_pLog != nullptr)
        m_pLog->Log(2, text, 0);
}

void CSkinUIFactory::LogError(const char* text)
{
    if (m_pLog != nullptr)
        m_pLog->Log(0, text, 0);
}

bool CSkinUIFactory::LoadFromFile(const char* path, const CModelState* state)
{
    return Load(path, true, state);
}

bool CSkinUIFactory::LoadFromString(const char* text, const CModelState* state)
{
    return Load(text, false, state);
}

// Lets a caller run the first pass ahead of time. A success is remembered in m_PreParsed, and the
// next load goes straight to the second pass.
bool CSkinUIFactory::PreParseFile(const char* path)
{
    return PreParsePass(path, true);
}

bool CSkinUIFactory::PreParseString(const char* text)
{
    return PreParsePass(text, false);
}

// An earlier pre-parse is accepted without comparing sources, so the caller has to load the same
// skin it pre-parsed. One pre-parse serves one load, since ParsePass clears the mark.
bool CSkinUIFactory::Load(const char* source, bool isFile, const CModelState* state)
{
    if (!m_PreParsed && !PreParsePass(source, isFile))
    {
        LogError(kFatalError);
        m_PreParsed = false;
        return false;
    }
    return ParsePass(source, isFile, state);
}

bool CSkinUIFactory::PreParsePass(const char* source, bool isFile)
{
    if (m_pParser == nullptr || source == nullptr)
    {
        m_PreParsed = false;
        return false;
    }
    m_PreParsed = isFile;
    // Handlers left from the constructor or an earlier pass would build widgets during what should
    // be a dry run.
    m_pParser->ClearHandlers();
    m_pParser->SetRootName(kRootName);
    LogInfo(isFile ? "Pre-Parsing the model..." : "Pre-Parsing the skin...");
    // The root gets a start handler but no end handler, so EndSkin does not run in this pass.
    m_pParser->RegisterElementStart(kRootName, new (std::nothrow) Start(this, &CSkinUIFactory::PreParseStartSkin));
    m_Handler.RegisterPreParseElements();
    m_Handler.GetModelFactory().PushVariables();
    // The mark follows the parse result: after a failure it is false, and the next load pre-parses
    // again.
    m_PreParsed = isFile ? m_pParser->ParseFile(source) : m_pParser->ParseString(source);
    return m_PreParsed;
}

bool CSkinUIFactory::ParsePass(const char* source, bool isFile, const CModelState* state)
{
    if (m_pParser == nullptr || source == nullptr)
    {
        m_PreParsed = false;
        LogError(kFatalError);
        return false;
    }
    LogInfo(isFile ? "Parsing the skin..." : "Parsing the string...");
    // The pre-parse handlers must go before the building ones are registered, and the root name
    // and both root handlers are then set again.
    m_pParser->ClearHandlers();
    m_pParser->SetRootName(kRootName);
    m_pParser->RegisterElementStart(kRootName, new (std::nothrow) Start(this, &CSkinUIFactory::StartSkin));
    m_pParser->RegisterElementEnd(kRootName, new (std::nothrow) End(this, &CSkinUIFactory::EndSkin));
    bool ok = m_Handler.RegisterElements();
    // Has to follow RegisterElements, which is where the regular element handlers come from;
    // replacing the MODEL end earlier would be undone by it.
    m_pParser->RemoveElementEnd("MODEL");
    m_pParser->RegisterElementEnd("MODEL", new (std::nothrow) CSkipModelBuild);
    m_Handler.GetModelFactory().PushVariables();

    // The parse stands to the left of "&& ok", so it runs even when registering an element failed;
    // the load is still reported as failed.
    ok = (isFile ? m_pParser->ParseFile(source) : m_pParser->ParseString(source)) && ok;
    // Saved state is applied after the whole parse, when EndSkin has finished the skin and the
    // objects that receive the values exist. A null state means the skin keeps its own defaults.
    if (ok && state != nullptr)
    {
        if (ISkinUI* skinUI = m_Handler.GetSkinUI())
            skinUI->GetSkinModel().LoadStateFrom(*state);
    }
    // Both entry points clear it: a pass that stayed marked would let the next load skip
    // its pre-parse and miss the objects its own skin needs.
    m_PreParsed = false;
    if (!ok)
        LogError(kFatalError);
    return ok;
}

// Pixels per skin unit at the root, as the product of two factors: 2 and 1.5 give 3, so 300 pixels
// are 100 units. Callers that divide by it first check that it is above zero.
double CSkinUIFactory::RootScale() const
{
    return m_Handler.GetScaleInForce() * m_Handler.GetScaling();
}

bool CSkinUIFactory::PreParseStartSkin(const Attributes& attributes)
{
    char text[64];
    // std::to_chars does not depend on the locale, so the decimal separator is a point everywhere:
    // 1.5 becomes "1.5". It writes no terminator, which is why one byte of the buffer is held back
    // for it.
    const auto written = std::to_chars(text, text + sizeof text - 1, RootScale(), std::chars_format::general, 20);
    *written.ptr = '\0';
    m_pParser->SetVariable("PIXEL_SCALE_FACTOR", text);
    CSkinModelFactory& factory = m_Handler.GetModelFactory();
    // The action is bound only after linking, so the object must exist by then.
    factory.RequireFromAttribute(attributes, "right_click_action");
    if (ISkinModel* model = factory.GetModel())
    {
        // A skin without an id gets an empty model name rather than a null one.
        const char* id = attributes.GetValue("id");
        model->SetName(id != nullptr ? id : "");
    }
    return true;
}

bool CSkinUIFactory::StartSkin(const Attributes& attributes)
{
    ISkinUI* skinUI = m_Handler.GetSkinUI();
    if (skinUI == nullptr)
        return false;
    CSkinModelFactory& factory = m_Handler.GetModelFactory();
    // The skin is top level when no layout cell was handed in. AttachRoot may later put a cell
    // into the base state, so the question has to be settled here.
    m_Handler.SetTopLevel(m_Handler.GetBaseState().cell == nullptr);

    // A widget published in the skin's model takes precedence over the one given to the
    // constructor, which remains the fallback when the object or its interface is absent.
    if (Runtime::IDynamicObject* published = skinUI->GetSkinModel().GetObjects().GetObject("corvelUI.widget"))
        m_Handler.SetCurrentSkinWidget(static_cast<ISkinWidget*>(published->GetInterface(kSkinWidgetInterfaceID)));
    ISkinWidget* widget = m_Handler.GetCurrentSkinWidget() != nullptr ? m_Handler.GetCurrentSkinWidget() : m_pWidget;
    if (widget == nullptr)
        return false;

    // Later steps are combined as "step && result", so a failure is remembered but does not keep
    // the following steps from running.
    bool result = m_Handler.ReadSkinRootAttributes(attributes);
    m_Handler.PushInheritedStyle(attributes, m_Handler.IsTopLevel());

    // Each switch is touched only when its attribute is present. Info needs an explicit true,
    // while warnings and messages are turned on by any value that is not false.
    if (attributes.GetValue("show_info") != nullptr)
        widget->SetShowInfo(Containers::IsAttributeTrue(attributes, "show_info"));
    if (attributes.GetValue("show_warnings") != nullptr)
        widget->SetShowWarnings(!Containers::IsAttributeFalse(attributes, "show_warnings"));
    if (attributes.GetValue("show_messages") != nullptr)
        widget->SetShowMessages(!Containers::IsAttributeFalse(attributes, "show_messages"));
    if (const char* path = attributes.GetValue("log_file_path"))
        widget->SetLogFilePath(path);

    widget->SetName(attributes.GetValue("name"));
    widget->SetAuthor(attributes.GetValue("author"));
    widget->SetComment(attributes.GetValue("comment"));
    widget->SetEngineVersion("2.7.4");
    widget->SetLanguageVersion(attributes.GetValue("language_version"));

    // Text other than "normal" and "high" gives 0, a misspelled word included; without the
    // attribute the priority is left alone.
    if (const char* priority = attributes.GetValue("refresh_priority"))
        widget->SetRefreshPriority(std::strcmp(priority, "normal") == 0 ? 1 : std::strcmp(priority, "high") == 0 ? 2 : 0);

    bool hasRightClickAction = widget->GetRightClickAction() != nullptr;
    // Without the attribute the widget keeps what its owner gave it (the editor's main menu).
    const char* rightClick = attributes.GetValue("right_click_action");
    // Three cases: no attribute leaves the action alone, an empty one installs an action that does
    // nothing, and any other text names an action to be connected later.
    if (rightClick != nullptr && *rightClick == '\0')
    {
        // A right click that does nothing, in place of the default one.
        if (auto* empty = new (std::nothrow) DataModel::Objects::CAction(nullptr, 0))
            widget->SetRightClickAction(empty, 1);
    }
    else if (rightClick != nullptr)
    {
        using Connect = TConnectCommand<ISkinWidget, DataModel::Objects::IConstAction>;
        // SetRightClickAction is overloaded; the cast selects the form with one argument, which
        // the command can call.
        auto connect = static_cast<void (ISkinWidget::*)(DataModel::Objects::IConstAction*)>(
            &ISkinWidget::SetRightClickAction);
        // The named action may be defined further down in the skin, so the lookup is queued with
        // the link commands instead of being done now.
        if (auto* command = new (std::nothrow) Connect(factory.GetLookupDictionary(), widget, connect, rightClick, true))
            factory.GetLinkCommands().emplace_back(command);
        // Set before the action is really bound, because AttachRoot needs the answer during this
        // call.
        hasRightClickAction = true;
    }
    if (rightClick != nullptr)
    {
        using SetAction = Core::TArgCommand<ISkinWidget, DataModel::Objects::IConstAction*>;
        auto set = static_cast<void (ISkinWidget::*)(DataModel::Objects::IConstAction*)>(
            &ISkinWidget::SetRightClickAction);
        // Handed over whenever the attribute is present, the empty text included, so the skin UI
        // can set the widget's action itself.
        skinUI->SetRightClickActionCommand(new (std::nothrow) SetAction(widget, set));
    }

    bool resizable = true;
    Core::C2DSize defaultSize(0, 0);
    // Must come before AttachRoot, which needs both outputs: whether the skin can be resized and
    // the size to use when the element gives none.
    result = ReadBackground(attributes, resizable, defaultSize) && result;
    if (m_Handler.GetBaseState().cell != nullptr)
        m_Handler.GetBaseState().cell->SetLayoutEnabled(false, false);
    result = AttachRoot(attributes, resizable, hasRightClickAction, defaultSize) && result;

    double opacity = 1.0;
    // An absent or empty value leaves the widget's opacity untouched, and 1.0 is then passed on as
    // the default of the exposed parameter.
    const char* opacityText = attributes.GetValue("window.opacity");
    if (opacityText != nullptr && *opacityText != '\0')
    {
        opacity = ReadOpacity(attributes);
        widget->SetWindowOpacity(opacity);
    }
    // A skin inside another skin exposes no window objects; that is left to the outermost one.
    if (m_Handler.GetParentSkinUI() == nullptr)
        result = ExposeWindowObjects(attributes, opacity) && result;
    return result;
}

// Chooses by precedence: a picture, then an empty background when no colour is given and the skin
// is transparent or nested in a cell, then a solid colour, black by default. A given colour
// therefore wins over transparent="true".
bool CSkinUIFactory::ReadBackground(const Attributes& attributes, bool& resizable, Core::C2DSize& defaultSize)
{
    ISkinWidget* widget = m_Handler.GetCurrentSkinWidget() != nullptr ? m_Handler.GetCurrentSkinWidget() : m_pWidget;
    ISkinUI* skinUI = m_Handler.GetSkinUI();
    static const char* const kImage[] = {"background_image"};
    const CSkinUIElementsHandler::CImageWithMask picture = m_Handler.LoadImageWithMasks(attributes, kImage, 1);
    // Without its picture a mouse mask has nothing to shape.
    if (picture.image == nullptr)
        delete picture.mouseMask;
    const char* color = attributes.GetValue("background_color");
    const bool noColor = color == nullptr || *color == '\0';
    Graphics::I2DGraphics* background = nullptr;
    resizable = true;
    if (picture.image != nullptr)
    {
        auto* image = new (std::nothrow) Graphics::CImageGraphics;
        // Nothing has taken the picture and its mask yet, so both are freed here.
        if (image == nullptr)
        {
            delete picture.image;
            delete picture.mouseMask;
            return false;
        }
        // Past this call the picture and mask are no longer freed separately; the later failure
        // path deletes just the background.
        image->SetImage(picture.image, picture.mouseMask);
        const bool repeat = Containers::IsAttributeTrue(attributes, "repeat");
        const bool stretch = Containers::IsAttributeTrue(attributes, "stretch");
        // If both are requested, repeat wins over stretch.
        if (repeat)
            image->SetDrawMode(Graphics::CImageGraphics::kDrawTile);
        else if (stretch)
            image->SetDrawMode(Graphics::CImageGraphics::kDrawStretch);
        // A picture drawn at its natural size would not fill a larger skin, so such a skin is not
        // resizable.
        resizable = repeat || stretch;
        // A tiled picture says nothing about the skin's size, and the default stays 0 by 0.
        // Otherwise a picture 400 pixels wide at scale 2 gives a default width of 200 units.
        if (!repeat)
        {
            // The picture is made at the root's scale; the size is in skin units.
            const double scale = RootScale();
            const Core::C2DSize pixels = image->GetImageSize();
            if (scale > 0.0)
                defaultSize = Core::C2DSize(RoundHalfAway(pixels.width / scale), RoundHalfAway(pixels.height / scale));
        }
        background = image;
    }
    else if (noColor &&
             (Containers::IsAttributeTrue(attributes, "transparent") || m_Handler.GetBaseState().cell != nullptr))
        background = new (std::nothrow) Graphics::C2DEmptyGraphics;
    else
        background = new (std::nothrow)
            Graphics::CColorDrawer(Containers::GetColorAttribute(attributes, "background_color", Core::CColor(0, 0, 0)),
                                   true);
    if (background == nullptr)
        return false;
    // The skin model destroys the background with the skin; the widget only shows it.
    auto* holder = new (std::nothrow) CoreUtilities::TDestroyAdapter<Graphics::I2DGraphics>(background);
    // Without a holder nobody would own the background, so it is deleted and the widget never sees
    // it.
    if (holder == nullptr)
    {
        delete background;
        return false;
    }
    skinUI->GetSkinModel().AdoptObject(holder);
    widget->SetBackground(background);
    return true;
}

// Settles the size of the root, then attaches it in one of four ways, depending on whether the
// widget has a native part, a light root or both. Sizes are worked out in skin units and turned
// into pixels at the end.
bool CSkinUIFactory::AttachRoot(const Attributes& attributes, bool resizable, bool hasRightClickAction,
                                const Core::C2DSize& defaultSize)
{
    ISkinWidget* widget = m_Handler.GetCurrentSkinWidget() != nullptr ? m_Handler.GetCurrentSkinWidget() : m_pWidget;
    GUI::IWidget* native = widget->GetNativeWidget();
    GUI::ILightWidget* root = widget->GetRootLightWidget();

    // The size in skin units, and the widget's in pixels at the root's scale.
    const double scale = RootScale();
    // -1 stands for "not given", so width="-1" in a skin is treated like a missing attribute.
    double width = -1.0;
    double height = -1.0;
    bool ok = m_pParser->ReadNumberAttribute(attributes, "width", width);
    ok = m_pParser->ReadNumberAttribute(attributes, "height", height) && ok;
    Core::C2DSize size = defaultSize;
    Graphics::I2DSize* target = root != nullptr ? static_cast<Graphics::I2DSize*>(root)
                                                : static_cast<Graphics::I2DSize*>(native);
    // Once either dimension is given, the other comes from the current widget and not from the
    // picture. A widget of 800 by 600 pixels at scale 2 is 400 by 300 units; width="300" makes it
    // 300 by 300 units, or 600 by 600 pixels.
    if (target != nullptr && (width != -1.0 || height != -1.0))
    {
        const Core::C2DSize current = target->GetSize();
        if (scale > 0.0)
            size = Core::C2DSize(RoundHalfAway(current.width / scale), RoundHalfAway(current.height / scale));
        if (width != -1.0)
            size.width = RoundHalfAway(width);
        if (height != -1.0)
            size.height = RoundHalfAway(height);
    }
    const Core::C2DSize pixels(RoundHalfAway(size.width * scale), RoundHalfAway(size.height * scale));

    // Cleared for every skin, or EndSkin would pop extra entries left over from a previous one.
    m_ExtraElementState = false;
    m_ExtraWidgetContext = false;
    // Gives null when there is no native widget or it cannot be created on demand.
    auto* creatable = dynamic_cast<GUI::ICreatableWidget*>(native);
    // For a widget without a light root this decides whether the native widget itself becomes the
    // skin's root or hosts an added light widget.
    const bool nativeRoot = Containers::IsAttributeFalse(attributes, "light_mode") ||
                            Containers::IsAttributeTrue(attributes, "system_widget") || root != nullptr;
    if (native != nullptr && root != nullptr)
    {
        // The native widget and its light root cover the same area, so both take the same pixel
        // size.
        native->SetSize(pixels);
        root->SetSize(pixels);
        ok = m_Handler.NativeWidgetAttributes(*native, attributes, hasRightClickAction) && ok;
        ok = m_Handler.AttachWidgetAdapter(creatable, root, attributes, resizable, true, true, false, false) && ok;
    }
    else if (root != nullptr)
    {
        root->SetSize(pixels);
        ok = m_Handler.AttachWidget(root, attributes, hasRightClickAction, resizable, true, true, false) && ok;
    }
    else if (native != nullptr && nativeRoot)
    {
        native->SetSize(pixels);
        ok = m_Handler.NativeWidgetAttributes(*native, attributes, hasRightClickAction) && ok;
        ok = m_Handler.AttachNativeWidget(creatable, attributes, resizable, true, true, false, false) && ok;
    }
    else if (native != nullptr)
    {
        // A light skin in a bare native widget: the native widget takes the whole space and a
        // transparent light widget of the skin's size carries the SKIN element's attributes.
        m_ExtraElementState = true;
        // Two widgets are attached below, which leaves one more element state and one more context
        // on the stacks; the flags make EndSkin pop them.
        m_ExtraWidgetContext = true;
        const Containers::CNamedAttributes none;
        // The native widget gets an empty attribute set, because the SKIN attributes go to the
        // light widget and would otherwise apply twice. It is also attached as resizable, whatever
        // the skin says.
        ok = m_Handler.AttachNativeWidget(creatable, none, true, true, true, false, false) && ok;
        auto* drawer = new (std::nothrow) Graphics::C2DEmptyGraphics;
        GUI::ILightWidget* light =
            drawer != nullptr ? new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(drawer, 1) : nullptr;
        if (light == nullptr)
        {
            // The light widget never came to be, so the drawer is still owned here; it may be
            // null, which delete accepts.
            delete drawer;
            return false;
        }
        light->SetSize(pixels);
        ok = m_Handler.AttachWidget(light, attributes, hasRightClickAction, resizable, true, true, true) && ok;
    }
    else
    {
        // A skin widget always has a native part or a root of its own.
        return false;
    }

    // For a skin that was not given a cell, the container just opened becomes the base cell, with
    // its own layout switched off. A nested skin keeps the cell it was given.
    if (m_Handler.GetStackDepths().containers != 0 && m_Handler.GetBaseState().cell == nullptr)
    {
        Layout::ILayoutCell* container = m_Handler.GetCurrentContainer();
        container->SetLayoutEnabled(false, false);
        CSkinUIElementsHandler::CHandlerState state;
        state.cell = container;
        m_Handler.RestoreState(state);
    }
    return ok;
}

bool CSkinUIFactory::ExposeWindowObjects(const Attributes& attributes, double opacity)
{
    ISkinWidget* widget = m_Handler.GetCurrentSkinWidget() != nullptr ? m_Handler.GetCurrentSkinWidget() : m_pWidget;
    CSkinModelFactory& factory = m_Handler.GetModelFactory();
    bool ok = true;
    ISkinModel* model = factory.GetModel();
    // An object of this name that the model already holds is kept, so the parameter is not exposed
    // a second time.
    if (model != nullptr && model->GetObjects().GetObject("window.opacity") == nullptr)
    {
        using COpacityParam = TParamPropertyWrapper<ISkinWidget, double>;
        ok = ExposeProperty(
                 factory, "window.opacity",
                 [widget] {
                     return new (std::nothrow)
                         COpacityParam(widget, &ISkinWidget::GetWindowOpacity, &ISkinWidget::SetWindowOpacity);
                 },
                 [&](DataModel::Objects::CParamInfo& info) {
                     info.SetName("Window Opacity");
                     info.SetMinValue(0.0);
                     info.SetMaxValue(1.0);
                     info.SetDefaultValue(opacity);
                     // Shows two decimals, so 0.5 reads "0.50". If the converter cannot be
                     // allocated, the parameter is exposed without it.
                     if (auto* text = new (std::nothrow) DataModel::Objects::CParamValueToText("%.2f", false, "{value}"))
                         info.SetValueToText(text, true);
                     return factory.ReadObjectMetadataFor(info, attributes, "window.opacity");
                 }) &&
             ok;
    }
    using CLoadedParam = TConstParamPropertyWrapper<ISkinWidget, bool>;
    // Exposed even when the opacity parameter failed, since the call stands before "&& ok". The
    // wrapper gets a getter and an event but no setter, so skins can follow the loaded state and
    // not change it.
    ok = ExposeProperty(
             factory, "window.loaded",
             [widget] {
                 return new (std::nothrow)
                     CLoadedParam(widget, &ISkinWidget::IsWindowLoaded, &widget->GetWindowLoadedEvent());
             },
             [](DataModel::Objects::CParamInfo& info) {
                 MakeSwitchPropertyInfo(info, "Not loaded;Loaded", false);
                 info.SetName("Window Loaded");
                 return true;
             }) &&
         ok;
    return ok;
}

bool CSkinUIFactory::EndSkin()
{
    // Undoes what AttachRoot pushed, contexts first and element states after. A light skin in a
    // bare native widget has two of each; the other kinds of root have one.
    m_Handler.PopWidgetContext();
    if (m_ExtraWidgetContext)
        m_Handler.PopWidgetContext();
    if (m_ExtraElementState)
        m_Handler.PopElementState();
    m_Handler.PopElementState();
    // Comes last, when the root's own entries are off the stacks; its result decides whether the
    // SKIN element ends in success.
    return m_Handler.FinishSkin();
}

} // namespace Corvel::AppEngine

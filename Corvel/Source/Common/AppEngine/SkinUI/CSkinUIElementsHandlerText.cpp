/*
 * Builds the widgets for texts, text fields, edit boxes, images and inline SVG pictures. The
 * handlers share one order: push the inherited style, create the widget, read attributes that may
 * fall back to that style, then attach the widget. String bindings are not made on the spot but
 * queued as link commands, with a matching disconnect command for the skin. The SVG element works
 * in two steps: its start records the content and stores the attributes, and its end replays the
 * recording into XML text and builds the widget from both.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/CSkinParserToXmlString.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/PixelRounding.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/IMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/CStringControl.h"
#include "DataModel/CStringViewer.h"
#include "DataModel/GUIWidgets/CGUIStringEditableViewer.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "GUI/CBitmapLightWidget.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CTextEditBoxBase.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CImageGraphics.h"
#include "Graphics/CSVGSourceGraphics.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/ISharedImageResource.h"

#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using Containers::GetColorAttribute;
using Containers::GetDoubleAttribute;
using Containers::IsAttributeTrue;

// A copy of the attributes without the names given.
Containers::CNamedAttributes CopyWithout(const Containers::IConstNamedAttributes& attributes, const char* first,
                                         const char* second)
{
    // Works on a copy, because the caller still reads the removed names from the original
    // afterwards.
    Containers::CNamedAttributes copy(attributes);
    copy.RemoveValue(first);
    copy.RemoveValue(second);
    return copy;
}

// Binds the target to the string its attribute names once the model links its objects,
// and unbinds it when the skin is disconnected. Without an identifier there is nothing to
// bind.
template <class Kind, class Target>
void QueueStringConnection(CSkinModelFactory& factory, ISkinUI* skinUI, Target& target,
                           const Containers::IConstNamedAttributes& attributes, const char* attributeName,
                           const char* prefix)
{
    // A null prefix has to become an empty string, since std::string cannot be built from null.
    // Prefix "" with "string_id" looks up "string_id"; a prefix "a_" would look up "a_string_id".
    const std::string name = std::string(prefix != nullptr ? prefix : "") + attributeName;
    const char* identifier = attributes.GetValue(name.c_str());
    if (identifier == nullptr)
        return;
    // Both commands keep the address of the target and run later, so the target must stay alive
    // until the disconnect command has run.
    if (auto* command = new (std::nothrow)
            TConnectCommand<Target, Kind>(factory.GetLookupDictionary(), &target, &Target::Connect, identifier, true))
        factory.GetLinkCommands().emplace_back(command);
    if (skinUI != nullptr)
        if (auto* disconnect =
                new (std::nothrow) Core::TCommand<Core::IDisconnect>(&target, &Core::IDisconnect::Disconnect))
            skinUI->AddDisconnectCommand(disconnect);
}

} // namespace

// ---------------------------------------------------------------- bindings

void CSkinUIElementsHandler::ConnectStringViewer(const char* attributeName, DataModel::Controls::CStringViewer& viewer,
                                                 const Attributes& attributes, const char* prefix)
{
    // Asks the lookup for a constant string, which is enough for a viewer; ConnectStringControl
    // asks for the IString kind instead.
    QueueStringConnection<LookupKinds::IConstString>(GetModelFactory(), m_pSkinUI, viewer, attributes,
                                                     attributeName, prefix);
}

void CSkinUIElementsHandler::ConnectStringControl(const char* attributeName,
                                                  DataModel::Controls::CStringControl& control,
                                                  const Attributes& attributes, const char* prefix)
{
    QueueStringConnection<LookupKinds::IString>(GetModelFactory(), m_pSkinUI, control, attributes, attributeName,
                                                prefix);
}

// ---------------------------------------------------------------- texts

CSkinUIElementsHandler::CTextSizeGiven CSkinUIElementsHandler::ApplyTextSize(Graphics::CTextDrawer& drawer,
                                                                             const Attributes& attributes)
{
    // The default of -1 marks a missing size. An explicit width="-1" also counts as not given, but
    // the attribute is not empty, so autoWidth stays false and the measured width is set as a
    // fixed one.
    const double width = GetDoubleAttribute(attributes, "width", -1.0);
    const double height = GetDoubleAttribute(attributes, "height", -1.0);
    const bool autoWidth = Core::IsEmptyString(attributes.GetValue("width"));
    const bool autoHeight = Core::IsEmptyString(attributes.GetValue("height"));
    if (autoWidth)
    {
        // A text without a width is one line as long as it needs.
        Graphics::CTextLayout layout = drawer.GetTextLayout();
        // Clears the bit of value 2 and keeps the others, so flags of 7 become 5. The cast is
        // needed because the expression is widened to unsigned int.
        layout.flags = static_cast<std::uint8_t>(layout.flags & ~2u);
        drawer.SetTextLayout(layout);
    }
    const CTextSizeGiven given{width != -1.0, height != -1.0};
    const double scale = GetScaleInForce() * m_Scaling;
    // The font is already at the element's scale; the box's margin must be too.
    drawer.SetMarginScale(scale);
    Core::C2DSize size = drawer.GetSize();
    // The drawer measures its text box while it fits both ways; a text whose box the
    // skin gives whole is measured where it is drawn.
    if (!given.width || !given.height)
    {
        // Automatic sizing is switched on both ways just for this measurement; the element's own
        // choice is put back right after, so the size must be read in between.
        drawer.SetAutoSize(true, true);
        size = drawer.GetSize();
    }
    drawer.SetAutoSize(autoWidth, autoHeight);

    // Given sizes are in skin units and replace the measured value in their own direction. With
    // width 40, no height, scale 1.25 and a measured box of 90 by 12, the drawer gets 50 by 12.
    if (given.height)
        size.height = RoundHalfAway(height * scale);
    if (given.width)
        size.width = RoundHalfAway(width * scale);
    drawer.SetSize(size);
    return given;
}

// Shows either the fixed text of the value attribute or, with a non-empty string_id, a string
// bound later by the link commands.
bool CSkinUIElementsHandler::StartText(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    GUI::ILightWidget* widget = nullptr;
    Graphics::CTextDrawer* drawer = nullptr;
    if (Core::IsEmptyString(attributes.GetValue("string_id")))
    {
        auto* text = new (std::nothrow) GUI::LightWidgets::CTextLightWidget(true, false);
        if (text != nullptr)
        {
            const char* value = attributes.GetValue("value");
            // A missing value attribute shows as empty text rather than passing null on.
            text->text.SetValue(value != nullptr ? value : "");
            drawer = &text->GetDrawer();
        }
        widget = text;
    }
    else
    {
        auto* viewer = new (std::nothrow) DataModel::GUIWidgets::CGUIStringViewer(nullptr, true, false);
        if (viewer != nullptr)
        {
            ConnectStringViewer("string_id", viewer->GetViewer(), attributes, "");
            drawer = &viewer->GetDrawer();
        }
        widget = viewer;
    }
    // Both branches set the drawer whenever their widget was allocated, so this one test covers
    // the drawer as well.
    if (widget == nullptr)
        return false;
    // The drawer is set up before it is sized, because sizing may measure the text with the
    // drawer's settings. A failure here is remembered and returned, but the widget is still
    // attached.
    const bool ok = SetUpTextDrawer(*drawer, attributes);
    const CTextSizeGiven given = ApplyTextSize(*drawer, attributes);
    return AttachWidget(widget, attributes, false, false, given.width, given.height, true) && ok;
}

// Follows the same steps as StartText, but binds a control instead of a viewer, so the string can
// be edited, and registers that control for capture.
bool CSkinUIElementsHandler::StartTextField(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* field = new (std::nothrow) DataModel::GUIWidgets::CGUIStringEditableViewer(nullptr, true, false);
    if (field == nullptr)
        return false;
    ConnectStringControl("string_id", field->GetControl(), attributes, "");
    const bool ok = SetUpTextDrawer(field->GetDrawer(), attributes);
    const CTextSizeGiven given = ApplyTextSize(field->GetDrawer(), attributes);
    const bool attached = AttachWidget(field, attributes, true, false, given.width, given.height, true);
    // The skin's gestures include the edits made in the field.
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&field->GetControl());
    return attached && ok;
}

// The style is pushed first because ReadTextEditBoxAttributes takes the current text colour and
// font from it. The rest of the set-up, including attaching, happens in that method.
bool CSkinUIElementsHandler::StartTextEditBox(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new (std::nothrow) DataModel::GUIWidgets::CGUISysStringEditBox();
    if (box == nullptr)
        return false;
    ConnectStringControl("string_id", box->GetStringControl(), attributes, "");
    const bool ok = ReadTextEditBoxAttributes(*box, attributes);
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&box->GetStringControl());
    return ok;
}

bool CSkinUIElementsHandler::ReadTextEditBoxAttributes(GUI::Widgets::CTextEditBoxBase& box,
                                                       const Attributes& attributes)
{
    box.SetTextColor(Core::CColor::FromRGB(GetCurrentTextColor()));
    box.SetBackgroundColor(GetColorAttribute(attributes, "background_color", box.GetBackgroundColor()));
    // The background colour also colours editing unless the skin gives an editing colour.
    box.SetEditBackgroundColor(GetColorAttribute(attributes, "background_color", box.GetEditBackgroundColor()));
    // The fallback is read back after the call above. With just background_color given, that
    // colour is read and set again; with neither attribute, the box keeps the editing colour it
    // had.
    box.SetEditBackgroundColor(GetColorAttribute(attributes, "background_edit_color", box.GetEditBackgroundColor()));
    box.SetBordered(!Containers::IsAttributeFalse(attributes, "show_edges"));
    box.SetFont(GetCurrentFont().font);
    box.SetFlag(IsAttributeTrue(attributes, "change_on_type"));
    bool ok = NativeWidgetAttributes(box, attributes, true);
    ApplySizeAttributes(box, attributes);
    // The element's scale, taken before its own cell becomes the container.
    const double scale = m_Scaling * GetScaleInForce();
    // The attaching call comes before ok, so it runs even if an earlier attribute was rejected.
    // The same holds for ExposeFont below.
    ok = AttachNativeWidget(&box, attributes, false, true, true, true, true) && ok;
    const char* id = attributes.GetValue("id");
    return ExposeFont(GetModelFactory(), id, attributes, box, scale) && ok;
}

// ---------------------------------------------------------------- images

bool CSkinUIElementsHandler::StartImage(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new (std::nothrow) GUI::LightWidgets::CBitmapLightWidget();
    if (widget == nullptr)
        return false;
    Graphics::CImageGraphics& image = widget->GetImage();
    const bool repeat = IsAttributeTrue(attributes, "repeat");
    // The loader reports the picture's own size. ApplySizeAttributes comes after it, so that sizes
    // given by the skin replace that size.
    LoadArt([&] {
        static const char* const kName[] = {"image"};
        const CImageWithMask found = LoadImageWithMasks(attributes, kName, 1);
        if (found.image != nullptr)
            image.SetImage(found.image, found.mouseMask);
        else
            delete found.mouseMask;
        int mode = Graphics::CImageGraphics::kDrawNormal;
        if (repeat)
            mode = Graphics::CImageGraphics::kDrawTile;
        // Tested after repeat, so stretch wins when both are true. The repeat value still goes to
        // AttachWidget.
        if (IsAttributeTrue(attributes, "stretch"))
            mode = Graphics::CImageGraphics::kDrawStretch;
        image.SetDrawMode(mode);
        image.FitToImage();
        return image.GetSize();
    });
    ApplySizeAttributes(image, attributes);
    return AttachWidget(widget, attributes, false, repeat, true, true, true);
}

// ---------------------------------------------------------------- inline pictures

bool CSkinUIElementsHandler::StartSvg(const Attributes& attributes)
{
    // The picture is the element's content, which has not been read yet, so it is recorded and the
    // widget waits for EndSvg. The attributes are stored because EndSvg is not given them. No
    // style is pushed here.
    if (m_pParser != nullptr)
        m_pParser->StartRecordingContent(this);
    m_ScratchAttributes.Assign(attributes);
    return true;
}

// The skin fails without the element, so the log says why.
void CSkinUIElementsHandler::LogEmptySvg() const
{
    constexpr int kErrorMessage = 0;
    if (m_pLog != nullptr)
        m_pLog->Log(kErrorMessage, "An svg element holds no picture.", 0);
}

bool CSkinUIElementsHandler::EndSvg()
{
    // Filled in by StopRecordingContent, whose signature asks for it; the value is not used here.
    void* caller = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_pParser != nullptr ? m_pParser->StopRecordingContent(caller)
                                                                   : nullptr);
    if (content == nullptr)
    {
        m_ScratchAttributes.Clear();
        LogEmptySvg();
        return false;
    }
    std::string markup;
    {
        // The instance holds the writer's address, so the writer is declared first and therefore
        // destroyed last. Both are gone before the recorded content is released below.
        CSkinParserToXmlString writer(m_pLog);
        std::unique_ptr<IParsedTemplateInstance> instance(
            content->CreateInstance(Containers::CNamedAttributes(), &writer));
        if (instance != nullptr)
            instance->Continue();
        // The text is copied into markup because the writer ends with this block. A null text
        // leaves markup empty and leads to the failure below.
        if (const char* text = writer.GetXmlText())
            markup = text;
    }
    content.reset();
    if (markup.empty())
    {
        m_ScratchAttributes.Clear();
        LogEmptySvg();
        return false;
    }

    // Moved into a local copy so that the scratch attributes are empty again whichever way the
    // rest of the method goes.
    const Containers::CNamedAttributes stored(m_ScratchAttributes);
    m_ScratchAttributes.Clear();
    // The element's size is the widget's, not the picture's.
    const Containers::CNamedAttributes root = CopyWithout(stored, "width", "height");
    // Pushed after the checks for an empty picture, so those returns have nothing to pop. From
    // here on, both ways out must call PopElementState.
    PushInheritedStyle(stored, false);

    auto* graphics = new (std::nothrow) Graphics::CSVGSourceGraphics();
    auto* widget = graphics != nullptr ? new (std::nothrow) GUI::LightWidgets::CGraphicsLightWidget(graphics, 1)
                                       : nullptr;
    if (widget == nullptr)
    {
        // If the widget could not be allocated, the graphics were not handed over and still belong
        // to this method. No widget context was opened, so just the element state is popped.
        delete graphics;
        PopElementState();
        return false;
    }
    const double scale = GetScaleInForce() * m_Scaling;
    graphics->SetSource(markup.c_str(), root);
    graphics->SetScale(scale);
    graphics->FitToImage();
    // The fallback is the inherited text colour, so this has to run between pushing the style and
    // popping the state.
    graphics->SetCurrentColor(
        GetColorAttribute(stored, "currentcolor", Core::CColor::FromRGB(GetCurrentTextColor())));
    // The general margin is the default for both directions. With margin 4, h_margin 10 and scale
    // 1.5, the horizontal margin is 15 and the vertical one 6.
    const double margin = GetDoubleAttribute(stored, "margin", 0.0);
    graphics->SetHorizontalMargin(GetDoubleAttribute(stored, "h_margin", margin) * scale);
    graphics->SetVerticalMargin(GetDoubleAttribute(stored, "v_margin", margin) * scale);
    // Comes after FitToImage, so that a width or height from the element replaces the picture's
    // own size.
    ApplySizeAttributes(*graphics, stored);

    bool result = AttachWidget(widget, stored, false, false, true, true, true);
    PopWidgetContext();
    PopElementState();

    const char* id = stored.GetValue("id");
    // Properties are addressed through the id, so without one the attaching result is final.
    if (Core::IsEmptyString(id))
        return result;
    using SVG = Graphics::CSVGSourceGraphics;
    CSkinModelFactory& factory = GetModelFactory();
    result = ExposeProperty(factory, PropertyPath(id, "innerSVG"),
                            [&] {
                                return new (std::nothrow) TStringPropertyWrapper<SVG>(graphics, &SVG::GetSourceText,
                                                                           &SVG::SetSourceText);
                            },
                            [&](DataModel::Objects::CStringInfo& info) {
                                // The default is the text the graphics report, not the recorded
                                // markup, so it matches what the getter returns at this point.
                                info.SetDefaultText(graphics->GetSourceText());
                                return true;
                            }) &&
             result;
    result = ExposeColorProperty(PropertyPath(id, "currentcolor").c_str(), stored, *graphics,
                                 &SVG::GetCurrentColorValue, &SVG::SetCurrentColor) &&
             result;
    return result;
}

} // namespace Corvel::AppEngine

// The readers every widget element shares: inherited style, attaching a light widget,
// native widget attributes, blend modes, images with their masks, cursors, text
// drawers and exposed colours.
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/SkinUI/CRecursiveWidgetGraphics.h"
#include "AppEngine/SkinUI/CScriptCanvasGraphics.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Core/FormatNumber.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "DataModel/TCaptureValueSubStructWrapper.h"
#include "GUI/CCursor.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CWidgetBase.h"
#include "GUI/ILightWidget.h"
#include "GUI/IResourcesManager.h"
#include "GUI/IWidget.h"
#include "GUI/IWindow.h"
#include "GUI/NativePlatform.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSVGSourceGraphics.h"
#include "Graphics/CTextDrawer.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "Graphics/ISharedImageResource.h"

#include <cairo.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IsAttributeFalse;
using Containers::IsAttributeTrue;

// Pairs the spelling used in skins with the operator number that ParseBlendMode returns.
struct SBlendMode
{
    const char* name;
    std::int32_t op;
};

// The drawing surface composites with cairo, so its operator numbers are the blend modes.
constexpr SBlendMode kBlendModes[] = {
    {"clear", CAIRO_OPERATOR_CLEAR},
    {"src", CAIRO_OPERATOR_SOURCE},
    {"src_over", CAIRO_OPERATOR_OVER},
    {"src_in", CAIRO_OPERATOR_IN},
    {"src_out", CAIRO_OPERATOR_OUT},
    {"src_atop", CAIRO_OPERATOR_ATOP},
    {"dst", CAIRO_OPERATOR_DEST},
    {"dst_over", CAIRO_OPERATOR_DEST_OVER},
    {"dst_in", CAIRO_OPERATOR_DEST_IN},
    {"dst_out", CAIRO_OPERATOR_DEST_OUT},
    {"dst_atop", CAIRO_OPERATOR_DEST_ATOP},
    {"xor", CAIRO_OPERATOR_XOR},
    {"plus", CAIRO_OPERATOR_ADD},
    {"multiply", CAIRO_OPERATOR_MULTIPLY},
    {"screen", CAIRO_OPERATOR_SCREEN},
    {"overlay", CAIRO_OPERATOR_OVERLAY},
    {"darken", CAIRO_OPERATOR_DARKEN},
    {"lighten", CAIRO_OPERATOR_LIGHTEN},
    {"color_dodge", CAIRO_OPERATOR_COLOR_DODGE},
    {"color_burn", CAIRO_OPERATOR_COLOR_BURN},
    {"hard_light", CAIRO_OPERATOR_HARD_LIGHT},
    {"soft_light", CAIRO_OPERATOR_SOFT_LIGHT},
    {"difference", CAIRO_OPERATOR_DIFFERENCE},
    {"exclusion", CAIRO_OPERATOR_EXCLUSION},
    {"hue", CAIRO_OPERATOR_HSL_HUE},
    {"saturation", CAIRO_OPERATOR_HSL_SATURATION},
    {"color", CAIRO_OPERATOR_HSL_COLOR},
    {"value", CAIRO_OPERATOR_HSL_LUMINOSITY},
};

// Skins store these numbers; they must not move with the library.
static_assert(CAIRO_OPERATOR_CLEAR == 0 && CAIRO_OPERATOR_OVER == 2 && CAIRO_OPERATOR_DEST == 6);
// Operator 13, saturate, is the one without a name in the table, so the named numbers run from 0
// to 12 and from 14 to 28.
static_assert(CAIRO_OPERATOR_XOR == 11 && CAIRO_OPERATOR_ADD == 12 && CAIRO_OPERATOR_SATURATE == 13);
static_assert(CAIRO_OPERATOR_MULTIPLY == 14 && CAIRO_OPERATOR_EXCLUSION == 24 && CAIRO_OPERATOR_HSL_LUMINOSITY == 28);
// Walks the table with the number each row should have. After "plus", 12, the expected number is
// 13; it is moved on to 14, which "multiply" has to match. The last row, "value", is 28 and leaves
// 29. A swapped, repeated or missing row stops the build.
constexpr bool BlendModesAreConsecutive()
{
    std::int32_t expected = 0;
    for (const SBlendMode& mode : kBlendModes)
    {
        // Steps over the gap before the comparison, so the row after it is tested against 14.
        if (expected == CAIRO_OPERATOR_SATURATE)
            ++expected;
        if (mode.op != expected++)
            return false;
    }
    // Finds rows missing at the end, which the loop cannot notice: without "value" every
    // comparison would pass but the count would stop at 28.
    return expected == 29;
}
static_assert(BlendModesAreConsecutive(), "every operator but saturate has its name, in order");

// A name that may follow "system::" in a cursor attribute, with the number handed to
// CCursor::CreateStandard.
struct SCursorName
{
    const char* name;
    int kind;
};

// Names are compared with their case, so "Ibeam" needs its capital and "ibeam" is unknown.
constexpr SCursorName kCursorNames[] = {
    {"normal", 0},  {"hand", 1},         {"cross", 2},          {"wait", 3},  {"up", 4},
    {"size", 5},    {"size_h", 6},       {"size_v", 7},         {"size_up_left", 8},
    {"size_up_right", 9}, {"no", 10},    {"working", 11},       {"Ibeam", 12}, {"open_hand", 13},
};

// Half away from zero.
int RoundSize(double value) { return static_cast<int>(value + (value < 0 ? -0.5 : 0.5)); }

// Changes the size on a copy of the description and puts it back whole. The character-size flag is
// carried over, so the number keeps its meaning.
void SetFontSize(Graphics::CSharedFont& font, int size)
{
    Graphics::CFontDescription description(font.GetDescription());
    description.SetSize(size, font.GetDescription().IsCharacterSize());
    font.SetDescription(description);
}

// An attribute with an empty value counts as present; AttachWidget relies on the difference
// between absent and merely not true.
bool IsPresent(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return attributes.GetValue(name) != nullptr;
}

// The extension from the last ".", compared case-sensitively.
bool HasExtension(const char* path, const char* extension)
{
    // Looks at the whole path, so for "a.b/c" the extension is ".b/c", which matches no picture
    // type. "photo.PNG" does not count as ".png" either.
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && std::strcmp(dot, extension) == 0;
}

// Takes over a text allocated with new[] by the parser's path functions and frees it after
// copying. Null becomes an empty string, so callers test for empty alone. The argument must not be
// used again.
std::string Adopt(char* text)
{
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

} // namespace

void CSkinUIElementsHandler::FormatNumber(double value, Core::CCharString& text, bool fixed)
{
    // The qualification is needed: the bare name would find this member first and call it again
    // without end.
    Core::FormatNumber(value, text, fixed);
}

// Compares with case. "src_in" gives 3; null or an unknown name gives 2, ordinary drawing over the
// background, without a message.
std::int32_t CSkinUIElementsHandler::ParseBlendMode(const char* text)
{
    if (text != nullptr)
        for (const SBlendMode& mode : kBlendModes)
            if (std::strcmp(mode.name, text) == 0)
                return mode.op;
    return CAIRO_OPERATOR_OVER;
}

// Opens a style level for an element: one entry each on the font, text colour and escapement
// stacks, whatever the attributes hold. Closing code has to remove one from each, or later
// elements inherit from the wrong level. It also resets the scaling and art measures that belong
// to the element being read, so it has to run before the element's other readers.
void CSkinUIElementsHandler::PushInheritedStyle(const Attributes& attributes, bool startFromDefaults)
{
    double scaling = 1.0;
    // The parser reports a bad formula itself; the element goes on unscaled.
    if (m_pParser == nullptr || !m_pParser->ReadNumberAttribute(attributes, "scaling", scaling))
        scaling = 1.0;
    // Holds the element's own factor and nothing of its containers. Readers that need the full
    // scale multiply it with GetScaleInForce.
    m_Scaling = scaling;
    m_Art = CArtSize();
    const double scaleInForce = GetScaleInForce();

    if (m_pParser != nullptr)
    {
        Core::CCharString factor;
        // The product of both factors: an element with scaling 2 where 1.5 is in force sets the
        // variable to the text for 3.
        FormatNumber(scaling * scaleInForce, factor, false);
        m_pParser->SetVariable("PIXEL_SCALE_FACTOR", factor.GetString());
    }

    // Starts from the level below on the stack; both values stay as inherited unless the defaults
    // or the attributes replace them.
    CFontState font(GetCurrentFont());
    std::uint32_t textColor = GetCurrentTextColor();
    if (startFromDefaults)
    {
        // The default size times the element scale, once: the scaling is part of it.
        font.font.SetDescription(Graphics::GetDefaultFontDescription());
        // The product is rounded once, at the end: a default size of 12 with scaling 1.5 where
        // 1.25 is in force gives 22.5, which becomes 23.
        SetFontSize(font.font, RoundSize(font.font.GetDescription().GetSize() * scaling * scaleInForce));
        textColor = GUI::GetSystemColor(0);
    }
    else if (scaling != 1.0)
    {
        // An inherited size already includes the containers' scale, so just the element's own
        // factor is applied: 20 with scaling 1.5 gives 30. Multiplying by the scale in force as
        // well would count it twice.
        SetFontSize(font.font, RoundSize(font.font.GetDescription().GetSize() * scaling));
    }
    // Comes after the scaling steps, so font attributes on the element are read over the inherited
    // or default font.
    ReadFontAttributes(font, attributes);
    m_Fonts.push_back(font);

    m_TextColors.push_back(
        Containers::GetColorAttribute(attributes, "text_color", Core::CColor::FromRGB(textColor)).GetRGB());
    // The attribute replaces the inherited angle and is not added to it: inside a container at 90,
    // an element with 45 stands at 45. The fallback is read before the push, so it is still the
    // container's.
    m_FontEscapements.push_back(
        Containers::GetDoubleAttribute(attributes, "font_escapement", GetCurrentFontEscapement()));
}

// Puts a light widget into the container in one of two ways. Normally it becomes a child of the
// light widget around it. Without such a parent, with the base state's flag off, or when the skin
// asks for a native widget, it is wrapped in an adapter that takes its place among the native
// widgets.
bool CSkinUIElementsHandler::AttachWidget(GUI::ILightWidget* widget, const Attributes& attributes,
                                          bool mouseSensitiveByDefault, bool autoSize, bool fitWidth,
                                          bool fitHeight, bool registerWithSkinUI)
{
    if (widget == nullptr)
        return false;
    const CWidgetContext explicitContext = GetExplicitContext();
    GUI::ILightWidget* parent = explicitContext.lightWidget;
    // The opengl attribute asks for a native widget just where the base is not drawn with OpenGL
    // already; system_widget asks for one in either case.
    const bool native = (IsAttributeTrue(attributes, "opengl") && !m_BaseState.explicitContext.openGL) ||
                        IsAttributeTrue(attributes, "system_widget");

    if (parent != nullptr && !native && m_BaseState.flag)
    {
        // Buffering is only ever switched on here.
        if (IsPresent(attributes, "buffered"))
        {
            // Once "buffered" is present it decides alone: buffered="false" with
            // anti_flicker="true" leaves the widget uncached.
            if (IsAttributeTrue(attributes, "buffered"))
                widget->SetCached(true);
        }
        else if (IsAttributeTrue(attributes, "anti_flicker"))
        {
            widget->SetCached(true);
        }
        // Without the attribute the widget keeps its own operator, while an unknown name sets it
        // to plain over.
        if (const char* blendMode = attributes.GetValue("blend_mode"))
            widget->SetCompositingOperator(ParseBlendMode(blendMode));

        // A failure is remembered and not acted on, so the widget still gets its cell and its
        // place in the parent.
        const bool ok = ApplyWidgetInteraction(*widget, attributes, mouseSensitiveByDefault,
                                               widget->GetRecursiveGraphics());
        Layout::ILayoutCell* cell = CreateLightWidgetLayoutCell(widget, attributes, autoSize, fitWidth, fitHeight);

        // The widget added last serves as the position for the new one, but just if it is a direct
        // child of the same parent. Anything from another level is dropped, and the child is added
        // without a reference.
        GUI::ILightWidget* after = GetEffectiveContext().lightWidget;
        if (after != nullptr && after->GetLightParent() != parent)
            after = nullptr;
        parent->AddChild(widget, 1, after);
        if (registerWithSkinUI && m_pSkinUI != nullptr)
            m_pSkinUI->AddLightWidget(widget);

        // Describes the surroundings for the elements inside: this widget is their parent, and
        // everything else is taken over from the container.
        CWidgetContext childExplicit = explicitContext;
        childExplicit.lightWidget = widget;
        childExplicit.openGL = false;
        CWidgetContext childEffective = GetEffectiveContext();
        // No child has been added yet, so the first one inside must find no sibling to stand
        // after.
        childEffective.lightWidget = nullptr;
        PushWidgetContext(childExplicit, childEffective);
        return ok && cell != nullptr;
    }

    auto* adapter = new (std::nothrow) GUI::CLightWidgetAdapter(widget, 1);
    if (adapter == nullptr)
    {
        delete widget;
        return false;
    }
    // On this path the skin UI gets the adapter, the native widget that holds the light one.
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddNativeWidget(adapter);
    const bool ok = NativeWidgetAttributes(*adapter, attributes, true);
    return AttachWidgetAdapter(adapter, widget, attributes, autoSize, fitWidth, fitHeight, true, true) && ok;
}

// Applies what concerns native widgets alone, buffering, redraw priority and the drag picture,
// then hands over to the interaction attributes shared with light widgets. A widget that is not a
// CWidget skips the first two.
bool CSkinUIElementsHandler::NativeWidgetAttributes(GUI::IWidget& widget, const Attributes& attributes,
                                                    bool mouseSensitiveByDefault)
{
    if (auto* native = dynamic_cast<GUI::CWidget*>(&widget))
    {
        const char* offscreen = attributes.GetValue("offscreen_type");
        int type = GUI::CWidget::kOffscreenBuffered;
        if (offscreen != nullptr && std::strcmp(offscreen, "card") == 0)
            type = GUI::CWidget::kOffscreenCard;
        else if (offscreen != nullptr && std::strcmp(offscreen, "none") == 0)
            type = GUI::CWidget::kOffscreenNone;
        // Either attribute, present but not true, has the last word: offscreen_type="card" with
        // buffered="false" ends up with no offscreen at all. A true value changes nothing, as
        // buffering is the default.
        for (const char* name : {"anti_flicker", "buffered"})
            if (attributes.GetValue(name) != nullptr && !IsAttributeTrue(attributes, name))
                type = GUI::CWidget::kOffscreenNone;
        native->SetOffscreenType(type);
        // A given priority decides by itself: anything but "high" switches it off, even if the
        // skin UI's level is 2 or more. Without the attribute a level from 2 up raises the
        // priority, and a lower one leaves the widget as it is.
        if (const char* priority = attributes.GetValue("redraw_priority"))
            native->SetRedrawPriority(std::strcmp(priority, "high") == 0);
        else if (m_pSkinUI != nullptr && m_pSkinUI->GetRefreshPriority() >= 2)
            native->SetRedrawPriority(true);
    }
    // A dragged native widget shows itself with its views; the model keeps the picture.
    Graphics::I2DGraphics* dragImage = nullptr;
    ISkinModel* model = GetModelFactory().GetModel();
    auto* base = dynamic_cast<GUI::CWidgetBase*>(&widget);
    // The model is required before the picture is made, because it is the one that adopts it. The
    // base class is required because the picture draws a CWidgetBase.
    if (attributes.GetValue("drag_source_ids") != nullptr && base != nullptr && model != nullptr)
    {
        auto* graphics = new (std::nothrow) CRecursiveWidgetGraphics(*base);
        if (graphics != nullptr)
            model->AdoptObject(graphics);
        // Stays null when the allocation failed; the widget then goes on without a picture of its
        // own for dragging.
        dragImage = graphics;
    }
    return ApplyWidgetInteraction(widget, attributes, mouseSensitiveByDefault, dragImage);
}

// Finds a picture by its name components and up to two companions: a "_mask" file for its
// transparency and a "_mouse_mask" file for the area that takes the mouse. Without parser,
// resources or components the result is empty. A picture that cannot be found is no error here;
// its image stays null.
CSkinUIElementsHandler::CImageWithMask CSkinUIElementsHandler::LoadImageWithMasks(const Attributes& attributes,
                                                                                  const char* const* components,
                                                                                  std::int32_t count)
{
    CImageWithMask result;
    if (m_pParser == nullptr || m_pResources == nullptr || components == nullptr || count <= 0)
        return result;

    // The plural attribute switches off both mask files, the two singular ones below switch off
    // one each.
    const bool ignoreAll = IsAttributeTrue(attributes, "ignore_mask_files");
    const bool ignoreMask = ignoreAll || IsAttributeTrue(attributes, "ignore_mask_file");
    const bool ignoreMouseMask = ignoreAll || IsAttributeTrue(attributes, "ignore_mouse_mask_file");
    const bool opaque = IsAttributeTrue(attributes, "opaque_mouse_mask");
    const double imageScaling = Containers::GetFloatAttribute(attributes, "image_scaling", 1.0f);

    const std::string path = Adopt(m_pParser->FindVariantPathAttribute(attributes, components, count));

    // PNG and SVG pictures carry their own transparency; other files take a mask file
    // unless the skin says otherwise.
    std::string maskPath;
    // The attribute ignore_mask_file has three states. True skips the mask, false looks for one
    // whatever the file type, and absent leaves it to the extension: "knob.png" is taken alone,
    // while "knob.bmp" is tried with its mask.
    if (!ignoreMask && (IsAttributeFalse(attributes, "ignore_mask_file") || path.empty() ||
                        (!HasExtension(path.c_str(), ".png") && !HasExtension(path.c_str(), ".svg"))))
    {
        const char* suffix[] = {"_mask"};
        maskPath = Adopt(m_pParser->FindCompanionPathAttribute(attributes, components, count, suffix, 1));
    }

    // At one pixel a skin unit the art is only measured: it takes the mouse nowhere.
    const double scale = m_ArtAtUnitScale ? imageScaling : m_Scaling * imageScaling * GetScaleInForce();
    // Picture and masks are loaded at the same scale so that they cover each other. Scaling 2,
    // image_scaling 0.5 and 1.5 in force give 1.5; while measuring, image_scaling counts alone and
    // gives 0.5.
    Graphics::IGraphicResourcesManager& graphics = m_pResources->GetGraphicResourcesManager();
    if (!path.empty())
        result.image = maskPath.empty()
                           ? graphics.CreateImageResource(path.c_str(), scale)
                           : graphics.CreateImageResourceWithMask(path.c_str(), maskPath.c_str(), scale);

    // Leaves the mouse mask null before any search for its file, either by the skin's wish or
    // because the art is being measured.
    if (opaque || m_ArtAtUnitScale)
        return result;
    std::string mouseMaskPath;
    if (!ignoreMouseMask)
    {
        const char* suffix[] = {"_mouse_mask"};
        mouseMaskPath = Adopt(m_pParser->FindCompanionPathAttribute(attributes, components, count, suffix, 1));
    }
    // A mouse mask file goes before the picture's transparency. Ignoring that file skips just the
    // search, so a transparent picture still yields a mask from its own shape; an opaque one
    // leaves it null.
    if (mouseMaskPath.empty() && result.image != nullptr && result.image->HasTransparency())
        // The picture's own transparency: an applied mask file, else the file's alpha.
        result.mouseMask = maskPath.empty() ? graphics.CreateAlphaMaskResource(path.c_str(), scale)
                                            : graphics.CreateMaskResource(maskPath.c_str(), scale);
    else if (!mouseMaskPath.empty())
        result.mouseMask = graphics.CreateMaskResource(mouseMaskPath.c_str(), scale);
    return result;
}

// Returns null whenever the default cursor is to be used. A missing attribute does so silently, an
// unknown name or a file that does not load with a warning.
GUI::ICursor* CSkinUIElementsHandler::ReadCursor(const Attributes& attributes)
{
    if (m_pParser == nullptr)
        return nullptr;
    const char* name[] = {"cursor"};
    const std::string text = Adopt(m_pParser->GetJoinedPathAttribute(attributes, name, 1));
    if (text.empty())
        return nullptr;

    constexpr std::string_view kSystem = "system::";
    // Searched for anywhere in the text and not just at its start, because the parser may have put
    // a folder in front: "skin/system::hand" still gives "hand", which is cursor 1.
    const std::size_t system = text.find(kSystem);
    if (system != std::string::npos)
    {
        const std::string kind = text.substr(system + kSystem.size());
        for (const SCursorName& entry : kCursorNames)
            if (kind == entry.name)
                return GUI::CCursor::CreateStandard(entry.kind);
        GetModelFactory().LogWarning("'" + kind + "': unknown system cursor. Using default cursor instead.");
        return nullptr;
    }
    // Without a resources manager the result is null and ends in the same warning as a file that
    // fails to load.
    GUI::ICursor* cursor = m_pResources != nullptr ? m_pResources->GetCursor(text.c_str()) : nullptr;
    if (cursor == nullptr)
        GetModelFactory().LogWarning("'" + text + "': could not load cursor. Using default cursor instead.");
    return cursor;
}

// Asks the nearest surroundings first: the window, then the base widget, then the current skin
// widget. Each is passed over while it has no native object, and the skin UI's own scale, or 1.0,
// comes last.
double CSkinUIElementsHandler::CurrentDeviceScale() const
{
    const CWidgetContext& explicitContext = GetExplicitContext();
    if (explicitContext.window != nullptr && explicitContext.window->GetNativeObject() != nullptr)
        return explicitContext.window->GetScaleFactor();
    GUI::IWidget* baseWidget = m_BaseState.explicitContext.widget;
    if (baseWidget != nullptr && baseWidget->GetNativeObject() != nullptr)
        return baseWidget->GetScaleFactor();
    if (m_pCurrentSkinWidget != nullptr)
    {
        GUI::IWidget* skinWidget = m_pCurrentSkinWidget->GetNativeWidget();
        if (skinWidget != nullptr && skinWidget->GetNativeObject() != nullptr)
            return skinWidget->GetScaleFactor();
    }
    return m_pSkinUI != nullptr ? m_pSkinUI->GetDeviceScale() : 1.0;
}

// Gives a text drawer the element's style and layout, then exposes its font and, with an id, its
// colours. PushInheritedStyle must have run for the element, since font, colour and angle are
// taken from the top of its stacks.
bool CSkinUIElementsHandler::SetUpTextDrawer(Graphics::CTextDrawer& drawer, const Attributes& attributes)
{
    drawer.SetAutoSizeBoth(false);
    drawer.SetScaleFactor(CurrentDeviceScale());
    drawer.SetFont(GetCurrentFont().font);
    drawer.SetTextColor(Core::CColor::FromRGB(GetCurrentTextColor()));

    const char* background = attributes.GetValue("background_color");
    // An empty background_color counts as none, so the text stays transparent and no background
    // colour is exposed.
    const bool painted = !Core::IsEmptyString(background);
    if (painted)
        drawer.SetBackgroundColor(Containers::GetColorAttribute(attributes, "background_color", Core::CColor()));
    drawer.SetTransparentBackground(!painted);

    // Other values, or none, leave the drawer's letter case as it was; the same goes for fit_text
    // below.
    if (Containers::GetAttributeEquals(attributes, "text_transform", "lowercase"))
        drawer.SetTextCase(Graphics::CTextDrawer::kCaseLower);
    else if (Containers::GetAttributeEquals(attributes, "text_transform", "uppercase"))
        drawer.SetTextCase(Graphics::CTextDrawer::kCaseUpper);
    if (Containers::GetAttributeEquals(attributes, "fit_text", "truncate"))
        drawer.SetFitMode(Graphics::CTextDrawer::kFitTruncate);
    else if (Containers::GetAttributeEquals(attributes, "fit_text", "ellipsis"))
        drawer.SetFitMode(Graphics::CTextDrawer::kFitEllipsis);
    else if (Containers::GetAttributeEquals(attributes, "fit_text", "abbreviate"))
        drawer.SetFitMode(Graphics::CTextDrawer::kFitAbbreviate);

    // Changes a copy and sets it back, so layout fields not mentioned here keep the drawer's
    // values.
    Graphics::CTextLayout layout = drawer.GetTextLayout();
    // Bit 1 means a single line and is set unless the skin asks for several; bit 2 breaks at
    // words. No attributes give 1, multiline with word_break gives 2.
    layout.flags = static_cast<std::uint8_t>((IsAttributeTrue(attributes, "multiline") ? 0 : 1) |
                                             (IsAttributeTrue(attributes, "word_break") ? 2 : 0));
    // Anything but "left" or "right" is centred, and the vertical alignment works the same way.
    layout.horizontalAlignment = Containers::GetAttributeEquals(attributes, "text_h_align", "left")    ? 0
                                 : Containers::GetAttributeEquals(attributes, "text_h_align", "right") ? 2
                                                                                                       : 1;
    layout.verticalAlignment = Containers::GetAttributeEquals(attributes, "text_v_align", "top")      ? 0
                               : Containers::GetAttributeEquals(attributes, "text_v_align", "bottom") ? 2
                                                                                                      : 1;
    layout.angle = GetCurrentFontEscapement();
    drawer.SetTextLayout(layout);

    const char* id = attributes.GetValue("id");
    // Called before the id is tested, with the element's full scale; just the colours below need
    // an id to build their paths.
    bool ok = ExposeFont(GetModelFactory(), id, attributes, drawer, m_Scaling * GetScaleInForce());
    if (Core::IsEmptyString(id))
        return ok;
    const std::string textColor = PropertyPath(id, "text_color");
    ok = ExposeColorProperty(textColor.c_str(), attributes, drawer, &Graphics::CTextDrawer::GetTextColor,
                             &Graphics::CTextDrawer::SetTextColor) &&
         ok;
    // A transparent drawer has no background to colour, so the property would change nothing
    // visible.
    if (painted)
    {
        const std::string backgroundColor = PropertyPath(id, "background_color");
        ok = ExposeColorProperty(backgroundColor.c_str(), attributes, drawer,
                                 &Graphics::CTextDrawer::GetBackgroundColor,
                                 &Graphics::CTextDrawer::SetBackgroundColor) &&
             ok;
    }
    return ok;
}

// Exposes one colour as three numbers: the prefix "title.text_color" gives "title.text_color.r",
// ".g" and ".b". The wrapper gets the drawer's accessors for the whole colour and those of one
// component, so a single component can change while the drawer still takes a complete colour.
template <class Drawer>
bool CSkinUIElementsHandler::ExposeColorProperty(const char* prefix, const Attributes& attributes, Drawer& drawer,
                                                 Core::CColor (Drawer::*getter)() const,
                                                 void (Drawer::*setter)(const Core::CColor&))
{
    using Wrapper = DataModel::TCaptureValueSubStructWrapper<Drawer, DataModel::Objects::IConstParamInfo,
                                                             DataModel::Objects::CParamInfo, Core::CColor, float,
                                                             float>;
    // The accessors are those of CColor, independent of the drawer, so one table serves every
    // instantiation.
    struct SComponent
    {
        const char* name;
        float (Core::CColor::*get)() const;
        void (Core::CColor::*set)(float);
    };
    static constexpr SComponent kComponents[] = {
        {"r", &Core::CColor::GetFloatR, &Core::CColor::SetFloatR},
        {"g", &Core::CColor::GetFloatG, &Core::CColor::SetFloatG},
        {"b", &Core::CColor::GetFloatB, &Core::CColor::SetFloatB},
    };
    bool ok = true;
    for (const SComponent& component : kComponents)
    {
        const std::string path = std::string(prefix != nullptr ? prefix : "") + "." + component.name;
        // A component that fails does not keep the other two from being exposed, as the call comes
        // before ok.
        ok = ExposeProperty(
                 GetModelFactory(), path,
                 [&] { return new (std::nothrow) Wrapper(&drawer, getter, component.get, component.set, setter); },
                 [&](DataModel::Objects::CParamInfo& info) {
                     info.SetName(component.name);
                     info.SetValueType(DataModel::Objects::kParamReal);
                     info.SetMinValue(0.0);
                     info.SetMaxValue(1.0);
                     // Read from the drawer at this moment, so the colour has to be set before it
                     // is exposed, as SetUpTextDrawer does.
                     info.SetDefaultValue(((drawer.*getter)().*component.get)());
                     // Shows the value with two decimals, so a half reads "0.50". Without memory
                     // for it the property goes without the text.
                     if (auto* text = new (std::nothrow) DataModel::Objects::CParamValueToText("%.2f", false, "{value}"))
                         info.SetValueToText(text, true);
                     return GetModelFactory().ReadParamInfo(info, attributes, component.name);
                 }) &&
             ok;
    }
    return ok;
}

// The drawers whose colours skins reach.
template bool CSkinUIElementsHandler::ExposeColorProperty<Graphics::CTextDrawer>(
    const char*, const Attributes&, Graphics::CTextDrawer&, Core::CColor (Graphics::CTextDrawer::*)() const,
    void (Graphics::CTextDrawer::*)(const Core::CColor&));
// The template's body is in this source file, so other sources can link just to the instantiations
// listed here. A further drawer type needs its own entry.
template bool CSkinUIElementsHandler::ExposeColorProperty<DataModel::GUIWidgets::CGUIRulerGraphics>(
    const char*, const Attributes&, DataModel::GUIWidgets::CGUIRulerGraphics&,
    Core::CColor (DataModel::GUIWidgets::CGUIRulerGraphics::*)() const,
    void (DataModel::GUIWidgets::CGUIRulerGraphics::*)(const Core::CColor&));
template bool CSkinUIElementsHandler::ExposeColorProperty<Graphics::CColorDrawer>(
    const char*, const Attributes&, Graphics::CColorDrawer&, Core::CColor (Graphics::CColorDrawer::*)() const,
    void (Graphics::CColorDrawer::*)(const Core::CColor&));
template bool CSkinUIElementsHandler::ExposeColorProperty<Graphics::CSVGSourceGraphics>(
    const char*, const Attributes&, Graphics::CSVGSourceGraphics&,
    Core::CColor (Graphics::CSVGSourceGraphics::*)() const, void (Graphics::CSVGSourceGraphics::*)(const Core::CColor&));
template bool CSkinUIElementsHandler::ExposeColorProperty<CScriptCanvasGraphics>(
    const char*, const Attributes&, CScriptCanvasGraphics&, Core::CColor (CScriptCanvasGraphics::*)() const,
    void (CScriptCanvasGraphics::*)(const Core::CColor&));

} // namespace Corvel::AppEngine

/*
 * Builds the skin elements that drive several parameters from one surface: a joystick, a scratch
 * pad, a click pad, a two-axis pad and a zoom selector. Each start method pushes the inherited
 * style, creates its widget and lists the axis controls in an array that runs parallel to an array
 * of attribute prefixes. The shared helpers walk both arrays to bind, enable and configure the
 * axes. Failures gather in a flag while the work goes on, so a widget that was created is attached
 * even when one of its attributes could not be honoured.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/SkinUI/ParamWidgetAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamPad.h"
#include "DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "DataModel/GUIWidgets/CParamScratchPad.h"

#include <climits>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using namespace DataModel::GUIWidgets;
using namespace ParamWidgetAttributes;
using DataModel::Controls::CParamControl;

// The order must match the arrays of axis controls, as the helpers pair them by index. The
// two-axis pad uses only the first two.
constexpr const char* kXYZ[] = {"x_", "y_", "z_"};

// Tests for null, not for empty text, so what counts is that the attribute is there.
bool HasBinding(const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    return attributes.GetValue(Prefixed(prefix, "param_id").c_str()) != nullptr;
}

} // namespace

// Returns true if at least one axis was bound, which callers use to decide on the warning. With
// only y_param_id given out of three axes, the loop skips x and z, connects axes[1] and returns
// true. Both arrays need at least count elements.
bool CSkinUIElementsHandler::BindPadAxes(CParamControl* const* axes, const char* const* prefixes, std::int32_t count,
                                         const Attributes& attributes)
{
    bool any = false;
    for (std::int32_t axis = 0; axis < count; ++axis)
    {
        if (!HasBinding(attributes, prefixes[axis]))
            continue;
        ConnectParamControl("param_id", *axes[axis], attributes, prefixes[axis]);
        any = true;
    }
    return any;
}

// An unbound pad gets a warning and does not fail the element.
void CSkinUIElementsHandler::WarnUnboundPad(const char* axes)
{
    // Both the parser and its path may be missing; the message then simply starts without a path.
    const char* path = m_pParser != nullptr ? m_pParser->GetCurrentDocumentPath() : nullptr;
    GetModelFactory().LogWarning(std::string(path != nullptr ? path : "") + ", not connected to any parameter (" +
                                 axes + ")");
}

// A bound axis gets its enabled state exposed to the skin, an unbound one is switched off.
// StartXYZParamScratchPad deliberately does not come through here, since its unbound axes stay
// enabled.
bool CSkinUIElementsHandler::ExposeAxesEnabledStates(CParamControl* const* axes, const char* const* prefixes,
                                                     std::int32_t count, const Attributes& attributes)
{
    bool ok = true;
    for (std::int32_t axis = 0; axis < count; ++axis)
    {
        if (HasBinding(attributes, prefixes[axis]))
            ok = m_pModelFactory->ExposeEnabledState(*axes[axis], attributes, prefixes[axis]) && ok;
        else
            axes[axis]->SetEnabled(false);
    }
    return ok;
}

// Covers unbound axes as well, so their value and zoom properties can be exposed and their
// gestures followed. The call comes before "&& ok" so that a failure on x does not leave y and z
// unread.
bool CSkinUIElementsHandler::ReadAxesControlOptions(CParamControl* const* axes, const char* const* prefixes,
                                                    std::int32_t count, const Attributes& attributes)
{
    bool ok = true;
    for (std::int32_t axis = 0; axis < count; ++axis)
        ok = ReadParamControlOptions(*axes[axis], attributes, prefixes[axis]) && ok;
    return ok;
}

bool CSkinUIElementsHandler::StartXYZImageParamJoystick(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* joystick = new (std::nothrow) CGUIImageParamJoystick(nullptr, nullptr, nullptr, GetModelTimers());
    if (joystick == nullptr)
        return AbandonWidget(attributes);
    CParamControl* const axes[] = {&joystick->GetXControl(), &joystick->GetYControl(), &joystick->GetZControl()};
    const bool bound = BindPadAxes(axes, kXYZ, 3, attributes);
    bool ok = ExposeAxesEnabledStates(axes, kXYZ, 3, attributes);
    // The joystick has a z switch of its own besides the z control disabled above, and both are
    // turned off when z has no parameter.
    if (!HasBinding(attributes, "z_"))
        joystick->SetZEnabled(false);
    ReadMouseOptions(joystick->GetMouseControl(), attributes);
    ok = m_pModelFactory->ExposeEnabledState(joystick->GetKeyboardControl(), attributes, "default_keys_") && ok;
    if (!bound)
        WarnUnboundPad("x, y or z");
    ok = ReadAxesControlOptions(axes, kXYZ, 3, attributes) && ok;

    CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
    LoadStateImages(*this, attributes, "thumb_image", nullptr, kButtonStates,
                    [&](int state, const CImageWithMask& loaded) {
                        graphics.SetThumbImage(state, loaded.image, loaded.mouseMask);
                    });
    // Read unscaled because ReadScaledLength scales its default too; a scaled value here would be
    // scaled twice. With margin 4, h_margin 10 and a total scale of 2, the horizontal margin is 20
    // and the vertical one 8.
    const std::int32_t margin = Containers::GetIntAttribute(attributes, "margin", 0);
    graphics.SetHMargin(ReadScaledLength(attributes, "h_margin", margin));
    graphics.SetVMargin(ReadScaledLength(attributes, "v_margin", margin));
    graphics.SetThumbSize(Containers::GetIntAttribute(attributes, "thumb_width", -1),
                          Containers::GetIntAttribute(attributes, "thumb_height", -1));
    ApplySizeAttributes(graphics, attributes);
    ok = ExposePushedState(joystick->GetPushableState(), attributes) && ok;
    // AttachWidget stands first so that the widget is attached whatever ok holds.
    return AttachWidget(joystick, attributes, true, true, true, true, true) && ok;
}

// Differs from the other three-axis pads in its pixel ranges, one for each axis, which can be set
// by attribute and exposed as properties.
bool CSkinUIElementsHandler::StartXYZParamScratchPad(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* pad = new (std::nothrow) CParamScratchPad(nullptr, nullptr, nullptr, GetModelTimers());
    if (pad == nullptr)
        return AbandonWidget(attributes);
    CParamControl* const axes[] = {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()};
    // Unbound axes stay enabled: they write to nothing.
    const bool bound = BindPadAxes(axes, kXYZ, 3, attributes);
    ReadMouseOptions(pad->GetMouseControl(), attributes);
    bool ok = m_pModelFactory->ExposeEnabledState(pad->GetKeyboardControl(), attributes, "default_keys_");
    if (!bound)
        WarnUnboundPad("x, y or z");
    ok = ReadAxesControlOptions(axes, kXYZ, 3, attributes) && ok;

    using CRangeParam = TParamPropertyWrapper<CParamScratchPad, int>;
    // Ties an attribute name to the getter and setter of one axis, so that one loop serves all
    // three. The name doubles as the property name under the widget's id.
    struct SRangeAxis
    {
        const char* property;
        int (CParamScratchPad::*get)() const;
        void (CParamScratchPad::*set)(int);
    };
    const SRangeAxis ranges[] = {
        {"x_pixel_range", &CParamScratchPad::GetXPixelRange, &CParamScratchPad::SetXPixelRange},
        {"y_pixel_range", &CParamScratchPad::GetYPixelRange, &CParamScratchPad::SetYPixelRange},
        {"z_pixel_range", &CParamScratchPad::GetZPixelRange, &CParamScratchPad::SetZPixelRange},
    };
    const char* id = IdOf(attributes);
    for (const SRangeAxis& range : ranges)
    {
        // -1 means that the attribute is absent, and the pad keeps the range it was created with.
        const std::int32_t length = ReadScaledLength(attributes, range.property, -1);
        if (length != -1)
            (pad->*range.set)(length);
        // Without an id the range has still been applied above; it just cannot be exposed.
        if (id == nullptr)
            continue;
        ok = ExposeProperty(
                 *m_pModelFactory, PropertyPath(id, range.property),
                 [&] { return new (std::nothrow) CRangeParam(pad, range.get, range.set); },
                 [&](DataModel::Objects::CParamInfo& info) {
                     // The default is read from the pad after the attribute was applied, so the
                     // property starts from the range in force.
                     MakeIntegerPropertyInfo(info, 0.0, INT_MAX, (pad->*range.get)(), nullptr);
                     return m_pModelFactory->ReadParamInfo(info, attributes, range.property);
                 }) &&
             ok;
    }
    ok = ExposePushedState(pad->GetPushableState(), attributes) && ok;
    ApplySizeAttributes(pad->GetEmptyGraphics(), attributes);
    return AttachWidget(pad, attributes, true, true, true, true, true) && ok;
}

// Nothing is drawn, so the size comes from the element's attributes and no images are loaded.
// Unlike on the scratch pad, unbound axes are disabled.
bool CSkinUIElementsHandler::StartXYZParamClickPad(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* pad = new (std::nothrow) CGUIInvisibleParamPad(nullptr, nullptr, nullptr, GetModelTimers());
    if (pad == nullptr)
        return AbandonWidget(attributes);
    CParamControl* const axes[] = {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()};
    const bool bound = BindPadAxes(axes, kXYZ, 3, attributes);
    bool ok = ExposeAxesEnabledStates(axes, kXYZ, 3, attributes);
    ReadMouseOptions(pad->GetMouseControl(), attributes);
    ok = m_pModelFactory->ExposeEnabledState(pad->GetKeyboardControl(), attributes, "default_keys_") && ok;
    if (!bound)
        WarnUnboundPad("x, y or z");
    ok = ReadAxesControlOptions(axes, kXYZ, 3, attributes) && ok;
    ApplySizeAttributes(pad->GetEmptyGraphics(), attributes);
    ok = ExposePushedState(pad->GetPushableState(), attributes) && ok;
    return AttachWidget(pad, attributes, true, true, true, true, true) && ok;
}

// Passes a count of 2 to the helpers, so attributes with the z_ prefix have no effect here.
bool CSkinUIElementsHandler::StartXYParamPad(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* pad = new (std::nothrow) CGUIParamMouseCoordinates();
    if (pad == nullptr)
        return AbandonWidget(attributes);
    CParamControl* const axes[] = {&pad->GetXControl(), &pad->GetYControl()};
    if (!BindPadAxes(axes, kXYZ, 2, attributes))
        WarnUnboundPad("x or y");
    const bool ok = ReadAxesControlOptions(axes, kXYZ, 2, attributes);
    ApplySizeAttributes(*pad->GetGraphics(), attributes);
    return AttachWidget(pad, attributes, true, true, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartXYZoomSelectPad(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* selector = new (std::nothrow) CGUIXYZoomSelector();
    if (selector == nullptr)
        return AbandonWidget(attributes);
    CParamControl* const axes[] = {&selector->GetXControl(),     &selector->GetYControl(),
                                   &selector->GetXZoomControl(), &selector->GetYZoomControl(),
                                   &selector->GetXOffsetControl(), &selector->GetYOffsetControl()};
    // Same order as the controls above. Prefixes are joined to the attribute names, so the x axis
    // reads its own zoom from x_zoom, while the x zoom control binds through x_zoom_param_id and
    // reads its zoom from x_zoom_zoom; the names do not collide.
    const char* const prefixes[] = {"x_", "y_", "x_zoom_", "y_zoom_", "x_offset_", "y_offset_"};
    // The result is ignored: a selector with no bound axis gives no warning, unlike the pads
    // above.
    BindPadAxes(axes, prefixes, 6, attributes);
    CGUIXYZoomSelectorGraphics& graphics = selector->GetSelectorGraphics();
    graphics.GetOutline().SetColor(
        Containers::GetColorAttribute(attributes, "color", Core::CColor(255, 255, 255)));
    selector->GetMouseControl().SetResetModifier(ReadResetModifier(attributes));
    const bool ok = ReadAxesControlOptions(axes, prefixes, 6, attributes);
    ApplySizeAttributes(graphics, attributes);
    return AttachWidget(selector, attributes, true, true, true, true, true) && ok;
}

} // namespace Corvel::AppEngine

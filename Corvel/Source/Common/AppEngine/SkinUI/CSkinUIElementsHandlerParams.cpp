/*
 * Builds the skin elements that show or change a single parameter: knobs, buttons, toggle
 * switches, menu buttons, sliders and meters, in image and invisible forms. It also holds
 * operations that the pads and texts share, such as scaling lengths, queuing bindings and reading
 * control options. A start method creates the widget without a parameter, queues a binding by
 * identifier, applies the attributes, and exposes properties whose defaults are read back from the
 * configured object. Most image and invisible pairs share one template, and each start method ends
 * in AttachWidget, or in AbandonWidget if the widget could not be allocated.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/SkinUI/ISkinUI.h"
#include "AppEngine/SkinUI/ParamWidgetAttributes.h"
#include "AppEngine/TConnectCommand.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TCommand.h"
#include "DataModel/CParamControl.h"
#include "DataModel/CParamViewer.h"
#include "DataModel/CSurfaceViewer.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/ResponseCurves.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"
#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"

#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>

namespace Corvel::AppEngine
{

namespace
{

using namespace DataModel::GUIWidgets;
using DataModel::Controls::CParamControl;
using DataModel::Controls::CParamViewer;
using DataModel::Controls::IParamViewerConfig;
using namespace ParamWidgetAttributes;

// One film strip per button state; the graphics then take the size of one frame.
void LoadFilmStrips(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                    CParamKnobGraphics& graphics)
{
    // The number of frames and the direction of the strip must be set on the graphics before this
    // call, as both callers do, because UpdateSize() works out one frame's size. It has to come
    // after the images are loaded and before the size is returned to LoadArt.
    handler.LoadArt([&] {
        LoadStateImages(handler, attributes, "image", nullptr, kButtonStates,
                        [&](int state, const CSkinUIElementsHandler::CImageWithMask& loaded) {
                            graphics.SetImage(state, loaded.image, loaded.mouseMask);
                        });
        graphics.UpdateSize();
        return graphics.GetSize();
    });
}

} // namespace

// ---------------------------------------------------------------- shared operations

std::int32_t CSkinUIElementsHandler::ReadScaledLength(const Attributes& attributes, const char* name,
                                                      std::int32_t defaultValue) const
{
    // The default goes through the same scaling as a given value, so callers pass it unscaled. The
    // exception is -1, which means "not set" and comes back as it is, whatever the scale, so that
    // callers can compare with it. For a total scale of 1.5, a length of 15 gives 22.5 and is
    // rounded to 23, since lround rounds halves away from zero.
    const std::int32_t length = Containers::GetIntAttribute(attributes, name, defaultValue);
    if (length == -1)
        return -1;
    return static_cast<std::int32_t>(std::lround(length * GetScaleInForce() * m_Scaling));
}

// Returns null when there is no factory or no model yet; the widgets are then created without
// timers.
System::ITimerProvider* CSkinUIElementsHandler::GetModelTimers() const
{
    ISkinModel* model = m_pModelFactory != nullptr ? m_pModelFactory->GetModel() : nullptr;
    return model != nullptr ? model->GetTimerProvider() : nullptr;
}

// Takes the place of AttachWidget when a widget could not be allocated. The parent layout still
// gets a cell, though an empty one, and the context stack still grows by one entry. That entry
// repeats the current contexts, so nested elements attach to the enclosing widget. It returns
// false so that a start method can return the result directly.
bool CSkinUIElementsHandler::AbandonWidget(const Attributes& attributes)
{
    AddLayoutCell(nullptr, attributes);
    PushWidgetContext(GetExplicitContext(), GetEffectiveContext());
    return false;
}

// Queues a command that looks the identifier up at link time and passes the object found to the
// control's Connect(). Nothing is bound when this returns. The command keeps the control's
// address, so the control must still exist when the links are made.
template <class Control, class Object>
void CSkinUIElementsHandler::QueueConnect(const char* attributeName, Control& control, const Attributes& attributes,
                                          const char* prefix)
{
    const std::string name = Prefixed(prefix, attributeName);
    const char* identifier = attributes.GetValue(name.c_str());
    // An element left unbound is a skin's choice, not a fault: nothing to link.
    if (Core::IsEmptyString(identifier) || m_pModelFactory == nullptr)
        return;
    using Command = TConnectCommand<Core::TIConnect<Object>, Object>;
    QueueLinkCommand(new (std::nothrow) Command(m_pModelFactory->GetLookupDictionary(), &control,
                                                &Core::TIConnect<Object>::Connect, identifier, true),
                     control);
}

// The display elements bind their curve and surface viewers through it too.
template void CSkinUIElementsHandler::QueueConnect<DataModel::Controls::CCurveViewer,
                                                   DataModel::Controls::ICurveViewer::ViewedCurve>(
    const char*, DataModel::Controls::CCurveViewer&, const Attributes&, const char*);
// The template's body is in this source file, so other source files can link only to the
// instantiations made here. A new pair of control and object types used elsewhere needs its own
// line.
template void CSkinUIElementsHandler::QueueConnect<DataModel::Controls::CSurfaceViewer,
                                                   DataModel::Controls::CSurfaceViewer::ViewedObject>(
    const char*, DataModel::Controls::CSurfaceViewer&, const Attributes&, const char*);

// The prefix is null for widgets with one parameter and names the axis for pads: "x_" with
// "param_id" reads x_param_id.
void CSkinUIElementsHandler::ConnectParamControl(const char* attributeName, CParamControl& control,
                                                 const Attributes& attributes, const char* prefix)
{
    QueueConnect<CParamControl, CParamControl::ControlledObject>(attributeName, control, attributes, prefix);
}

void CSkinUIElementsHandler::ConnectParamViewer(const char* attributeName, CParamViewer& viewer,
                                                const Attributes& attributes, const char* prefix)
{
    QueueConnect<CParamViewer, CParamViewer::ViewedObject>(attributeName, viewer, attributes, prefix);
}

// Works in two stages: the attributes are applied to the config, then the main settings are
// exposed as properties under the widget's id. The order matters, as the properties take their
// defaults from the values just applied. Controls and viewers both come through here.
bool CSkinUIElementsHandler::ReadParamViewerConfig(IParamViewerConfig& config, const Attributes& attributes,
                                                   const char* prefix)
{
    const auto attribute = [prefix](const char* name) { return Prefixed(prefix, name); };
    // -1 stands for an absent attribute and leaves the count as it was. The image slider relies on
    // this, since it sets the count before its options are read.
    const std::int32_t positions = Containers::GetIntAttribute(attributes, attribute("positions_count").c_str(), -1);
    if (positions != -1)
        config.SetStepsCount(positions);
    config.SetValueCurve(
        DataModel::Objects::GetResponseCurveIndex(attributes.GetValue(attribute("response_curve").c_str())));
    bool ok = m_pModelFactory->ExposeReverseState(config, attributes, prefix);
    // The defaults, 1.0 and 0.0, are also the lower bounds of the zoom and offset properties
    // exposed further down.
    config.SetZoom(Containers::GetDoubleAttribute(attributes, attribute("zoom").c_str(), 1.0));
    config.SetZoomOffset(Containers::GetDoubleAttribute(attributes, attribute("offset").c_str(), 0.0));
    config.SetZoomSteps(Containers::IsAttributeTrue(attributes, attribute("enable_positions_zoom").c_str()));
    config.SetZoomStepsBase(
        Containers::GetIntAttribute(attributes, attribute("positions_zoom_base_factor").c_str(), 1));
    config.SetZoomStepsMax(Containers::GetIntAttribute(attributes, attribute("max_positions_zoom").c_str(), -1));
    config.SetLogarithmic(Containers::GetAttributeEquals(attributes, attribute("scale").c_str(), "log"));
    // The parameter's own curve is used unless the attribute turns it off.
    config.SetUseParamMapper(!Containers::IsAttributeFalse(attributes, attribute("use_parameter_curve").c_str()));

    const char* id = IdOf(attributes);
    // Without an id no property can be named, but all the settings above have already been
    // applied.
    if (id == nullptr)
        return ok;
    CSkinModelFactory& factory = *m_pModelFactory;
    // Turns a null prefix into empty text, as std::string must not be built from a null pointer.
    const std::string p = prefix != nullptr ? prefix : "";

    using CCountParam = TParamPropertyWrapper<IParamViewerConfig, std::int32_t>;
    // Here and below the exposing call comes before "&& ok", so each property is attempted even if
    // an earlier one failed.
    ok = ExposeProperty(
             factory, PropertyPath(id, (p + "positions_count").c_str()),
             [&] {
                 return new (std::nothrow)
                     CCountParam(&config, &IParamViewerConfig::GetStepsCount, &IParamViewerConfig::SetStepsCount);
             },
             [&](DataModel::Objects::CParamInfo& info) {
                 MakeIntegerPropertyInfo(info, 0.0, INT_MAX, config.GetStepsCount(), nullptr);
                 return factory.ReadParamInfo(info, attributes, (p + "positions_count").c_str());
             }) &&
         ok;

    using CRealParam = TParamPropertyWrapper<IParamViewerConfig, double>;
    // Sets the upper bound of the exposed property only; the zoom attribute applied above is not
    // compared with it.
    const double maxZoom = Containers::GetDoubleAttribute(attributes, attribute("max_zoom").c_str(), 10.0);
    ok = ExposeProperty(
             factory, PropertyPath(id, (p + "zoom").c_str()),
             [&] {
                 // The change event is passed along so that a zoom changed elsewhere also reaches
                 // those who watch the property.
                 return new (std::nothrow) CRealParam(&config, &IParamViewerConfig::GetZoom,
                                                      &IParamViewerConfig::SetZoom, &config.GetZoomChangedEvent());
             },
             [&](DataModel::Objects::CParamInfo& info) {
                 info.SetValueType(DataModel::Objects::kParamReal);
                 info.SetMinValue(1.0);
                 info.SetMaxValue(maxZoom);
                 info.SetDefaultValue(config.GetZoom());
                 return factory.ReadParamInfo(info, attributes, (p + "zoom").c_str());
             }) &&
         ok;
    ok = ExposeProperty(
             factory, PropertyPath(id, (p + "offset").c_str()),
             [&] {
                 return new (std::nothrow)
                     CRealParam(&config, &IParamViewerConfig::GetZoomOffset, &IParamViewerConfig::SetZoomOffset,
                                &config.GetZoomOffsetChangedEvent());
             },
             [&](DataModel::Objects::CParamInfo& info) {
                 info.SetValueType(DataModel::Objects::kParamReal);
                 info.SetMinValue(0.0);
                 info.SetMaxValue(1.0);
                 info.SetDefaultValue(config.GetZoomOffset());
                 return factory.ReadObjectMetadataFor(info, attributes, (p + "offset").c_str());
             }) &&
         ok;
    return ok;
}

// Everything a control needs beyond its binding: the viewer settings, the fine ratio, a writable
// "value" property and the skin's gesture tracking. Single widgets call it once with a null
// prefix, pads once for each axis with that axis's prefix.
bool CSkinUIElementsHandler::ReadParamControlOptions(CParamControl& control, const Attributes& attributes,
                                                     const char* prefix)
{
    bool ok = ReadParamViewerConfig(control, attributes, prefix);
    const std::string p = prefix != nullptr ? prefix : "";
    const std::int32_t fineRatio = Containers::GetIntAttribute(attributes, (p + "fine_ratio").c_str(), 10);
    // Values below 1 are raised to 1, so fine_ratio 0 or -5 acts like 1; an absent attribute gives
    // 10.
    control.SetFineFactor(fineRatio < 1 ? 1 : fineRatio);

    if (const char* id = IdOf(attributes))
    {
        using CValueParam = TParamPropertyWrapper<CParamControl, double>;
        // The property is the control's position from 0 to 1, not the parameter's value in its own
        // units. The control is also passed as the capture, so a gesture made through the property
        // is a gesture on the control.
        ok = ExposeProperty(
                 *m_pModelFactory, PropertyPath(id, (p + "value").c_str()),
                 [&] {
                     return new (std::nothrow)
                         CValueParam(&control, &CParamControl::GetPosition, &CParamControl::SetPosition,
                                     &control.GetPositionChangedEvent(), static_cast<Core::ICapture*>(&control));
                 },
                 [&](DataModel::Objects::CParamInfo& info) {
                     info.SetValueType(DataModel::Objects::kParamReal);
                     info.SetMinValue(0.0);
                     info.SetMaxValue(1.0);
                     info.SetDefaultValue(control.GetPosition());
                     return m_pModelFactory->ReadObjectMetadataFor(info, attributes, (p + "value").c_str());
                 }) &&
             ok;
    }
    // The skin's gesture follows every control's.
    if (m_pSkinUI != nullptr)
        m_pSkinUI->AddCapture(&control);
    return ok;
}

// Read-only counterpart of ReadParamControlOptions: the value property has a getter but no setter,
// there is no fine ratio, and no capture is added to the skin.
bool CSkinUIElementsHandler::ReadParamViewerOptions(CParamViewer& viewer, const Attributes& attributes)
{
    bool ok = ReadParamViewerConfig(viewer, attributes, nullptr);
    if (const char* id = IdOf(attributes))
    {
        using CValueParam = TConstParamPropertyWrapper<CParamViewer, double>;
        ok = ExposeProperty(
                 *m_pModelFactory, PropertyPath(id, "value"),
                 [&] {
                     return new (std::nothrow)
                         CValueParam(&viewer, &CParamViewer::GetPosition, &viewer.GetPositionChangedEvent(),
                                     static_cast<Core::IConstCapture*>(&viewer));
                 },
                 [&](DataModel::Objects::CParamInfo& info) {
                     info.SetValueType(DataModel::Objects::kParamReal);
                     info.SetMinValue(0.0);
                     info.SetMaxValue(1.0);
                     info.SetDefaultValue(viewer.GetPosition());
                     return true;
                 }) &&
             ok;
    }
    return ok;
}

bool CSkinUIElementsHandler::ExposePushedState(CPushableWidgetState& state, const Attributes& attributes)
{
    const char* id = IdOf(attributes);
    // Nothing can be exposed without an id, and that is not a failure.
    if (id == nullptr)
        return true;
    using CPushedParam = TConstParamPropertyWrapper<CPushableWidgetState, bool>;
    return ExposeProperty(
        *m_pModelFactory, PropertyPath(id, "pushed"),
        [&] {
            return new (std::nothrow)
                CPushedParam(&state, &CPushableWidgetState::IsPushed, &state.GetPushedChangedEvent());
        },
        [&](DataModel::Objects::CParamInfo& info) {
            // The texts follow the false-then-true order that the "loop" property also uses: "up"
            // for released, "down" for pushed.
            MakeSwitchPropertyInfo(info, "up;down", state.IsPushed());
            info.SetName("Pushed");
            return true;
        });
}

// Reports success in every case, so an image that did not load does not show in the result. The
// fit to the images has to come after loading and before the size is handed to LoadArt.
bool CSkinUIElementsHandler::ReadButtonImages(CPushableImageWidgetGraphics& graphics, const Attributes& attributes)
{
    LoadArt([&] {
        LoadStateImages(*this, attributes, "image", nullptr, kButtonStates,
                        [&](int state, const CImageWithMask& loaded) {
                            graphics.SetStateImage(state, loaded.image, loaded.mouseMask);
                        });
        graphics.FitToImages();
        return graphics.GetSize();
    });
    return true;
}

// ---------------------------------------------------------------- knobs and buttons

template <class Knob>
bool CSkinUIElementsHandler::StartParamKnob(const Attributes& attributes, bool image)
{
    // Shared by the image and the invisible knob. The type decides whether film strips are loaded
    // or the size is taken from attributes, while the image flag only reaches AttachWidget.
    PushInheritedStyle(attributes, false);
    auto* knob = new (std::nothrow) Knob(nullptr, GetModelTimers());
    if (knob == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = knob->GetControl();
    ReadFineEditDialog(*knob, attributes);
    ConnectParamControl("param_id", control, attributes, nullptr);
    ConnectActionControl("right_click_action_id", knob->GetRightClickActionControl(), attributes, nullptr);
    // Needs if constexpr: with a plain if, the call would have to compile for both knob types. The
    // frame count is set early because LoadFilmStrips depends on it.
    if constexpr (std::is_same_v<Knob, CGUIImageParamKnob>)
        knob->GetKnobGraphics().SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    bool ok = ReadParamControlOptions(control, attributes, nullptr);
    ok = m_pModelFactory->ExposeEnabledState(knob->GetKeyboardControl(), attributes, "default_keys_") && ok;
    // -1 leaves the knob's own range in place.
    const std::int32_t pixelRange = ReadScaledLength(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        knob->SetPixelRange(pixelRange);
    ReadMouseOptions(knob->GetMouseControl(), attributes);
    knob->SetOrientation(IsHorizontal(attributes, "orientation"));
    if constexpr (std::is_same_v<Knob, CGUIImageParamKnob>)
    {
        // The flag has the opposite sense to SetOrientation above: it is true when the strip is
        // not horizontal. It must be set before the strips are loaded.
        knob->GetKnobGraphics().SetImageOrientation(!IsHorizontal(attributes, "image_orientation"));
        LoadFilmStrips(*this, attributes, knob->GetKnobGraphics());
    }
    else
    {
        ApplySizeAttributes(*knob->GetGraphics(), attributes);
    }
    ok = ExposePushedState(knob->GetPushableState(), attributes) && ok;
    return AttachWidget(knob, attributes, true, !image, true, true, true) && ok;
}

// The flag has to agree with the type argument, here and in the similar wrappers below, because
// the template does not derive one from the other.
bool CSkinUIElementsHandler::StartImageParamKnob(const Attributes& attributes)
{
    return StartParamKnob<CGUIImageParamKnob>(attributes, true);
}

// Follows the same steps as the knob template and adds looping, both as an attribute and as a
// writable property.
template <class Button>
bool CSkinUIElementsHandler::StartParamButton(const Attributes& attributes, bool image)
{
    PushInheritedStyle(attributes, false);
    auto* button = new (std::nothrow) Button(nullptr);
    if (button == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = button->GetControl();
    ConnectParamControl("param_id", control, attributes, nullptr);
    ConnectActionControl("right_click_action_id", button->GetRightClickActionControl(), attributes, nullptr);
    if constexpr (std::is_same_v<Button, CGUIImageParamButton>)
    {
        // Frame count and strip direction come first, since LoadFilmStrips further down computes
        // the frame size from them.
        CParamKnobGraphics& graphics = button->GetButtonGraphics();
        graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
        graphics.SetImageOrientation(!IsHorizontal(attributes, "image_orientation"));
    }
    // Looping is on unless the attribute says false.
    button->SetLoop(!Containers::IsAttributeFalse(attributes, "loop"));
    if constexpr (std::is_same_v<Button, CGUIImageParamButton>)
        button->GetUserControl().SetResetModifierKey(ReadResetModifier(attributes));
    bool ok = ReadParamControlOptions(control, attributes, nullptr);
    ok = m_pModelFactory->ExposeEnabledState(button->GetUserControl(), attributes, "default_keys_") && ok;
    if constexpr (std::is_same_v<Button, CGUIImageParamButton>)
    {
        LoadFilmStrips(*this, attributes, button->GetButtonGraphics());
    }
    else
    {
        ApplySizeAttributes(*button->GetGraphics(), attributes);
    }
    ok = ExposePushedState(button->GetPushableState(), attributes) && ok;
    if (const char* id = IdOf(attributes))
    {
        using CLoopParam = TParamPropertyWrapper<Button, bool>;
        ok = ExposeProperty(
                 *m_pModelFactory, PropertyPath(id, "loop"),
                 [&] { return new (std::nothrow) CLoopParam(button, &Button::GetLoop, &Button::SetLoop); },
                 [&](DataModel::Objects::CParamInfo& info) {
                     // Reads the setting back after the attribute was applied, so with
                     // loop="false" the property's default is false too.
                     MakeSwitchPropertyInfo(info, "false;true", button->GetLoop());
                     info.SetName("Loop");
                     return m_pModelFactory->ReadObjectMetadataFor(info, attributes, "loop");
                 }) &&
             ok;
    }
    return AttachWidget(button, attributes, true, !image, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartImageParamButton(const Attributes& attributes)
{
    return StartParamButton<CGUIImageParamButton>(attributes, true);
}

// The options are read before the parameter is connected, the reverse of the knob and button. Both
// orders work because connecting only queues a command for link time.
template <class Switch>
bool CSkinUIElementsHandler::StartParamToggleSwitch(const Attributes& attributes, bool image)
{
    PushInheritedStyle(attributes, false);
    auto* toggle = new (std::nothrow) Switch(nullptr);
    if (toggle == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = toggle->GetControl();
    bool ok = ReadParamControlOptions(control, attributes, nullptr);
    ok = m_pModelFactory->ExposeEnabledState(toggle->GetUserControl(), attributes, "default_keys_") && ok;
    ConnectParamControl("param_id", control, attributes, nullptr);
    // The image switch takes its size from its pictures; the invisible one has none and depends on
    // the size attributes.
    if constexpr (std::is_same_v<Switch, CGUIImageParamToggleSwitch>)
        ok = ReadButtonImages(toggle->GetSwitchGraphics(), attributes) && ok;
    else
        ApplySizeAttributes(*toggle->GetGraphics(), attributes);
    ok = ExposePushedState(toggle->GetPushableState(), attributes) && ok;
    return AttachWidget(toggle, attributes, true, !image, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartImageParamToggleSwitch(const Attributes& attributes)
{
    return StartParamToggleSwitch<CGUIImageParamToggleSwitch>(attributes, true);
}

// ---------------------------------------------------------------- menu buttons

template <class Menu>
bool CSkinUIElementsHandler::StartParamMenuButton(const Attributes& attributes, bool image)
{
    // Shared by the image and the invisible menu button. It follows the toggle switch but adds
    // wheel settings, a right-click action and the text format of the menu.
    PushInheritedStyle(attributes, false);
    auto* menu = new (std::nothrow) Menu(nullptr, GetModelTimers());
    if (menu == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = menu->GetControl();
    bool ok = ReadParamControlOptions(control, attributes, nullptr);
    ok = m_pModelFactory->ExposeEnabledState(menu->GetMenuUserControl(), attributes, "default_keys_") && ok;
    // The format goes to the text viewer of the menu's action, not to the button itself, so it
    // governs how values are written there.
    ok = m_pModelFactory->ReadStringInfo(menu->GetMenuAction().GetTextViewer().GetDataToText(), attributes,
                                         nullptr) &&
         ok;
    menu->GetMenuUserControl().SetReverseMouseWheel(ReadReverseWheel(attributes));
    menu->GetMenuUserControl().SetWheelEndCaptureDelay(ReadWheelDelay(attributes));
    ConnectParamControl("param_id", control, attributes, nullptr);
    ConnectActionControl("right_click_action_id", menu->GetRightClickActionControl(), attributes, nullptr);
    if constexpr (std::is_same_v<Menu, CGUIImageParamDropDownList>)
        ok = ReadButtonImages(menu->GetButtonGraphics(), attributes) && ok;
    else
        ApplySizeAttributes(*menu->GetGraphics(), attributes);
    ok = ExposePushedState(menu->GetPushableState(), attributes) && ok;
    return AttachWidget(menu, attributes, true, !image, true, true, true) && ok;
}

bool CSkinUIElementsHandler::StartImageParamMenuButton(const Attributes& attributes)
{
    return StartParamMenuButton<CGUIImageParamDropDownList>(attributes, true);
}

// ---------------------------------------------------------------- meters

bool CSkinUIElementsHandler::StartImageParamMeter(const Attributes& attributes)
{
    // A meter only displays, so it binds a viewer and not a control, and it exposes no enabled or
    // pushed state.
    PushInheritedStyle(attributes, false);
    auto* meter = new (std::nothrow) CGUIImageParamMeter(nullptr);
    if (meter == nullptr)
        return AbandonWidget(attributes);
    ConnectParamViewer("param_id", meter->GetViewer(), attributes, nullptr);
    CGUIImageParamMeterGraphics& graphics = meter->GetMeterGraphics();
    // Count and direction are set before the art is loaded, because UpdateSize() below needs them
    // to find the size of one frame.
    graphics.SetImagesCount(Containers::GetIntAttribute(attributes, "images_count", 2));
    graphics.SetImageOrientation(!IsHorizontal(attributes, "image_orientation"));
    bool ok = ReadParamViewerOptions(meter->GetViewer(), attributes);
    LoadArt([&] {
        // Uses the meter's own table of states instead of the button states.
        LoadStateImages(*this, attributes, "image", nullptr, kMeterStates,
                        [&](int state, const CImageWithMask& loaded) {
                            graphics.SetImage(state, loaded.image, loaded.mouseMask);
                        });
        graphics.UpdateSize();
        return graphics.GetSize();
    });
    return AttachWidget(meter, attributes, false, false, true, true, true) && ok;
}

// There are no pictures to measure, so the template applies the element's size attributes instead.
bool CSkinUIElementsHandler::StartInvisibleParamKnob(const Attributes& attributes)
{
    return StartParamKnob<CGUIInvisibleParamKnob>(attributes, false);
}

bool CSkinUIElementsHandler::StartInvisibleParamButton(const Attributes& attributes)
{
    return StartParamButton<CGUIInvisibleParamButton>(attributes, false);
}

bool CSkinUIElementsHandler::StartInvisibleParamToggleSwitch(const Attributes& attributes)
{
    return StartParamToggleSwitch<CGUIInvisibleParamToggleSwitch>(attributes, false);
}

bool CSkinUIElementsHandler::StartInvisibleParamMenuButton(const Attributes& attributes)
{
    return StartParamMenuButton<CGUIInvisibleParamDropDownList>(attributes, false);
}

// ---------------------------------------------------------------- sliders and linear meters

namespace
{

// Pairs an ending of the attribute name with the widget state it supplies; the normal state has no
// ending. There is no row for a pushed slider, so no such picture is asked for.
constexpr CStateImage kSliderStates[] = {
    {nullptr, GUI::kWidgetStateNormal},
    {"_disabled", GUI::kWidgetStateDisabled},
    {"_hover", GUI::kWidgetStateMouseOver},
    {"_focus", GUI::kWidgetStateFocused},
};

// Track, selected track and thumb pictures, then the layout they make.
template <class Graphics, std::size_t kCount>
void LoadTrackImages(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                     Graphics& graphics, const CStateImage (&states)[kCount])
{
    using CImageWithMask = CSkinUIElementsHandler::CImageWithMask;
    // Serves sliders and linear meters alike, since it only needs graphics with a track, a thumb
    // and a size. The plain pictures go to the empty catalog of the track, and the "_selected"
    // ones below to the filled catalog.
    LoadStateImages(handler, attributes, "image", nullptr, states, [&](int state, const CImageWithMask& loaded) {
        graphics.GetTrack().GetEmptyCatalog().SetImage(state, loaded.image, loaded.mouseMask);
    });
    LoadStateImages(handler, attributes, "image", "_selected", states, [&](int state, const CImageWithMask& loaded) {
        graphics.GetTrack().GetFilledCatalog().SetImage(state, loaded.image, loaded.mouseMask);
    });
    LoadStateImages(handler, attributes, "thumb_image", nullptr, states,
                    [&](int state, const CImageWithMask& loaded) {
                        graphics.GetThumb().GetCatalog().SetImage(state, loaded.image, loaded.mouseMask);
                    });
    // Track and thumb are fitted to their pictures first, because the natural size taken next
    // depends on both. This overwrites any size set earlier, so callers apply the size attributes
    // afterwards.
    graphics.GetTrack().FitToImages();
    graphics.GetThumb().FitToImages();
    graphics.SetSize(graphics.GetNaturalSize());
}

} // namespace

// Unlike the knobs and buttons, the image slider has its own method and does not share a template
// with the invisible one.
bool CSkinUIElementsHandler::StartImageParamSlider(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* slider = new (std::nothrow) CSkinLinearParamSlider(nullptr, GetModelTimers());
    if (slider == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = slider->GetControl();
    ReadFineEditDialog(*slider, attributes);
    ConnectParamControl("param_id", control, attributes, nullptr);
    // Set even when absent, so that the control options start from a continuous slider.
    control.SetStepsCount(Containers::GetIntAttribute(attributes, "positions_count", -1));
    slider->SetOrientation(IsHorizontal(attributes, "orientation"));
    ReadMouseOptions(slider->GetMouseControl(), attributes);
    bool ok = m_pModelFactory->ExposeEnabledState(slider->GetKeyboardControl(), attributes, "default_keys_");
    // Looks at positions_count once more. If it is absent the call leaves the -1 set above, and if
    // it is present it sets the same count again.
    ok = ReadParamControlOptions(control, attributes, nullptr) && ok;
    CSkinParamLinearSliderGraphics& graphics = slider->GetSliderGraphics();
    graphics.GetTrack().SetStartMargin(ReadScaledLength(attributes, "margin_before", 0));
    graphics.GetTrack().SetEndMargin(ReadScaledLength(attributes, "margin_after", 0));
    graphics.SetTrackCenter(Containers::GetIntAttribute(attributes, "h_center", -1),
                            Containers::GetIntAttribute(attributes, "v_center", -1));
    // A centre that is not given stays -1, because ReadScaledLength does not scale that value.
    graphics.SetThumbCenter(ReadScaledLength(attributes, "thumb_h_center", -1),
                            ReadScaledLength(attributes, "thumb_v_center", -1));
    LoadTrackImages(*this, attributes, graphics, kSliderStates);
    // Must follow LoadTrackImages, which sets the size to the natural one; in the other order a
    // width or height given by the skin would be lost.
    ApplySizeAttributes(graphics, attributes);
    const std::int32_t pixelRange = ReadScaledLength(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        slider->SetPixelRange(pixelRange);
    ok = ExposePushedState(slider->GetPushableState(), attributes) && ok;
    return AttachWidget(slider, attributes, true, false, true, true, true) && ok;
}

// Has no track, thumb or margins to set up, so the size attributes alone decide the area that
// reacts to the mouse.
bool CSkinUIElementsHandler::StartInvisibleParamSlider(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* slider = new (std::nothrow) CGUIInvisibleParamLinearSlider(nullptr, GetModelTimers());
    if (slider == nullptr)
        return AbandonWidget(attributes);
    CParamControl& control = slider->GetControl();
    ReadFineEditDialog(*slider, attributes);
    ConnectParamControl("param_id", control, attributes, nullptr);
    slider->SetOrientation(IsHorizontal(attributes, "orientation"));
    ReadMouseOptions(slider->GetMouseControl(), attributes);
    bool ok = ReadParamControlOptions(control, attributes, nullptr);
    ok = m_pModelFactory->ExposeEnabledState(slider->GetKeyboardControl(), attributes, "default_keys_") && ok;
    ApplySizeAttributes(*slider->GetGraphics(), attributes);
    const std::int32_t pixelRange = ReadScaledLength(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        slider->SetPixelRange(pixelRange);
    ok = ExposePushedState(slider->GetPushableState(), attributes) && ok;
    return AttachWidget(slider, attributes, true, true, true, true, true) && ok;
}

// Reuses the slider's track and thumb loading with the meter states, but binds a read-only viewer.
bool CSkinUIElementsHandler::StartImageParamLinearMeter(const Attributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* meter = new (std::nothrow) CGUIImageParamLinearMeter(nullptr);
    if (meter == nullptr)
        return AbandonWidget(attributes);
    ConnectParamViewer("param_id", meter->GetViewer(), attributes, nullptr);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    // Set directly on the track, as this method deals with the graphics and not with a
    // widget-level orientation like the sliders.
    graphics.GetTrack().SetHorizontal(IsHorizontal(attributes, "orientation"));
    const bool ok = ReadParamViewerOptions(meter->GetViewer(), attributes);
    graphics.GetTrack().SetStartMargin(ReadScaledLength(attributes, "margin_before", 0));
    graphics.GetTrack().SetEndMargin(ReadScaledLength(attributes, "margin_after", 0));
    // Loaded before the size attributes are applied, for the same reason as in the image slider:
    // loading resets the size.
    LoadTrackImages(*this, attributes, graphics, kMeterStates);
    ApplySizeAttributes(graphics, attributes);
    return AttachWidget(meter, attributes, false, false, true, true, true) && ok;
}

} // namespace Corvel::AppEngine

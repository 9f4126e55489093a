#pragma once

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Graphics/ISharedImageResource.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The attribute readers that the parameter, pad and joystick elements share.
namespace Corvel::AppEngine::ParamWidgetAttributes
{

// One state's image suffix (none for the normal state) and the state it is drawn in.
struct CStateImage
{
    const char* suffix;
    int state;
};

// In the order the images are read.
inline constexpr CStateImage kButtonStates[] = {
    {nullptr, DataModel::GUIWidgets::PushableWidget::kStateNormal},
    {"_disabled", DataModel::GUIWidgets::PushableWidget::kStateDisabled},
    {"_hover", DataModel::GUIWidgets::PushableWidget::kStateMouseOver},
    {"_focus", DataModel::GUIWidgets::PushableWidget::kStateFocused},
    {"_pushed", DataModel::GUIWidgets::PushableWidget::kStatePushed},
};

inline constexpr CStateImage kMeterStates[] = {
    {nullptr, DataModel::GUIWidgets::InactiveWidget::kStateActive},
    {"_disabled", DataModel::GUIWidgets::InactiveWidget::kStateInactive},
};

// Each state's picture, named from the base, the optional part and the state suffix;
// a state whose picture is not found keeps none.
template <std::size_t kCount, class Set>
void LoadStateImages(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes,
                     const char* base, const char* part, const CStateImage (&states)[kCount], Set set)
{
    for (const CStateImage& entry : states)
    {
        const char* components[3] = {base, nullptr, nullptr};
        std::int32_t count = 1;
        if (part != nullptr)
            components[count++] = part;
        if (entry.suffix != nullptr)
            components[count++] = entry.suffix;
        const CSkinUIElementsHandler::CImageWithMask loaded = handler.LoadImageWithMasks(attributes, components, count);
        if (loaded.image != nullptr)
            set(entry.state, loaded);
        else
            delete loaded.mouseMask;
    }
}

inline std::string Prefixed(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + name;
}

// "ctrl" picks the Control key; anything else the default modifier.
inline int ReadResetModifier(const Containers::IConstNamedAttributes& attributes)
{
    return Containers::GetAttributeEquals(attributes, "reset_modifier_key", "ctrl") ? 3 : 0;
}

// Only the exact text "true" reverses the wheel.
inline bool ReadReverseWheel(const Containers::IConstNamedAttributes& attributes)
{
    return Containers::GetAttributeEquals(attributes, "reverse_mouse_wheel", "true");
}

inline unsigned int ReadWheelDelay(const Containers::IConstNamedAttributes& attributes)
{
    const int delay = Containers::GetIntAttribute(attributes, "mouse_wheel_end_capture_delay_ms", 200);
    return delay < 0 ? 0u : static_cast<unsigned int>(delay);
}

inline bool IsHorizontal(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return Containers::GetAttributeEquals(attributes, name, "horizontal");
}

// The reset modifier, the wheel's direction and the delay that ends a wheel gesture.
template <class Mouse>
void ReadMouseOptions(Mouse& mouse, const Containers::IConstNamedAttributes& attributes)
{
    mouse.SetResetModifierKey(ReadResetModifier(attributes));
    mouse.SetReverseMouseWheel(ReadReverseWheel(attributes));
    mouse.SetWheelEndCaptureDelay(ReadWheelDelay(attributes));
}

// The fine-edit dialog, which the mouse and the keys both open, is on unless switched off.
template <class Widget>
void ReadFineEditDialog(Widget& widget, const Containers::IConstNamedAttributes& attributes)
{
    const bool enabled = !Containers::IsAttributeFalse(attributes, "fine_edit_dialog_enabled");
    widget.GetMouseControl().SetFineEditDialogEnabled(enabled);
    widget.GetKeyboardControl().SetFineEditDialogEnabled(enabled);
}

// Null for an absent or empty "id".
inline const char* IdOf(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    return Core::IsEmptyString(id) ? nullptr : id;
}

} // namespace Corvel::AppEngine::ParamWidgetAttributes

// The last common step of every widget element: cursor, visibility, focus, mouse
// sensitivity, enabled state and opacity, and the widget's interaction state exposed
// as "<id>.<property>" objects.
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/SkinUI/CWidgetKeyEventsWrapper.h"
#include "AppEngine/SkinUI/CWidgetMouseButtonsState.h"
#include "AppEngine/SkinUI/CWidgetMouseDoubleClickEventWrapper.h"
#include "AppEngine/SkinUI/CWidgetMousePositionWrapper.h"
#include "AppEngine/SkinUI/CWidgetMouseWheelEventsWrapper.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "GUI/ICursor.h"
#include "GUI/IWidgetBase.h"

#include <cfloat>
#include <cstring>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IsAttributeFalse;
using Containers::IsAttributeTrue;
using DataModel::Objects::CParamInfo;

void MakeRange(CParamInfo& info, std::int32_t type, double min, double max, double current)
{
    info.SetValueType(type);
    info.SetMinValue(min);
    info.SetMaxValue(max);
    info.SetDefaultValue(current);
}

// The holders the exposed objects read: each made for the first object that needs it
// and handed to the model before its wrappers, so that the wrappers go first.
template <class Holder>
class TLazyHolder
{
public:
    template <class Make>
    Holder* Get(ISkinModel* model, Make make)
    {
        if (m_pHolder == nullptr && model != nullptr)
        {
            m_pHolder = make();
            if (m_pHolder != nullptr)
                model->AdoptObject(m_pHolder);
        }
        return m_pHolder;
    }

private:
    Holder* m_pHolder = nullptr;
};

} // namespace

bool CSkinUIElementsHandler::ApplyWidgetInteraction(GUI::IWidgetBase& widget, const Attributes& attributes,
                                                    bool mouseSensitiveByDefault, Graphics::I2DGraphics* dragImage)
{
    if (GUI::ICursor* cursor = ReadCursor(attributes))
    {
        widget.SetCursor(cursor);
        delete cursor;
    }
    widget.SetVisible(!IsAttributeFalse(attributes, "visible"));
    if (attributes.GetValue("auto_focus") != nullptr)
        widget.SetFocusOnMouseEnter(!IsAttributeFalse(attributes, "auto_focus"));
    if (attributes.GetValue("accept_focus") != nullptr)
        widget.SetFocusable(!IsAttributeFalse(attributes, "accept_focus"));
    // A drag source must see the mouse even where its element would not.
    if (mouseSensitiveByDefault || attributes.GetValue("drag_source_ids") != nullptr)
        widget.SetMouseSensitive(!IsAttributeFalse(attributes, "mouse_sensitive"));
    else
        widget.SetMouseSensitive(IsAttributeTrue(attributes, "mouse_sensitive"));

    CSkinModelFactory& factory = GetModelFactory();
    factory.ExposeEnabledState(widget, attributes, "");

    const char* opacityText = attributes.GetValue("opacity");
    if (!Core::IsEmptyString(opacityText))
    {
        float opacity = std::strchr(opacityText, '%') != nullptr
                            ? Containers::GetFloatAttribute(attributes, "opacity", 100.0f) * 0.01f
                            : Containers::GetFloatAttribute(attributes, "opacity", 1.0f);
        opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
        widget.SetOpacity(opacity);
    }

    bool dragDrop = SetUpDragSource(widget, attributes, dragImage);
    dragDrop = SetUpDropTarget(widget, attributes) && dragDrop;

    const char* id = attributes.GetValue("id");
    if (Core::IsEmptyString(id))
        return dragDrop;

    ISkinModel* model = factory.GetModel();
    const auto path = [id](const char* property) { return PropertyPath(id, property); };
    const auto noSettings = [](CParamInfo&) { return true; };
    const auto metadata = [&](const char* settings) {
        return [&factory, &attributes, settings](CParamInfo& info) {
            return factory.ReadObjectMetadataFor(info, attributes, settings);
        };
    };

    if (!ExposeProperty(
            factory, path("mouse_over"),
            [&] {
                return new (std::nothrow) TConstParamPropertyWrapper<GUI::IWidgetBase, bool>(
                    &widget, &GUI::IWidgetBase::IsMouseOver, &widget.GetMouseOverChangedEvent());
            },
            [&](CParamInfo& info) {
                MakeRange(info, DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
                return noSettings(info);
            }))
        return false;

    // One position holder serves the four position objects.
    {
        using Holder = CWidgetMousePositionWrapper;
        using Wrapper = TConstParamPropertyWrapper<Holder, double>;
        TLazyHolder<Holder> holder;
        const double divisor = m_Scaling * GetScaleInForce();
        struct SPosition
        {
            const char* property;
            double (Holder::*get)() const;
            Core::IEventProvider& (Holder::*changed)();
        };
        static constexpr SPosition kPositions[] = {
            {"mouse_position.x", &Holder::GetX, &Holder::GetXChangedEvent},
            {"mouse_position.y", &Holder::GetY, &Holder::GetYChangedEvent},
            {"mouse_screen_position.x", &Holder::GetScreenX, &Holder::GetXChangedEvent},
            {"mouse_screen_position.y", &Holder::GetScreenY, &Holder::GetYChangedEvent},
        };
        bool positionsOk = true;
        for (const SPosition& position : kPositions)
            positionsOk = ExposeProperty(
                              factory, path(position.property),
                              [&]() -> Wrapper* {
                                  Holder* h = holder.Get(model, [&] { return new (std::nothrow) Holder(widget, divisor); });
                                  return h != nullptr ? new (std::nothrow) Wrapper(h, position.get, &(h->*position.changed)())
                                                      : nullptr;
                              },
                              [&](CParamInfo& info) {
                                  MakeRange(info, DataModel::Objects::kParamReal, -DBL_MAX, DBL_MAX, 0.0);
                                  return metadata(position.property)(info);
                              }) &&
                          positionsOk;
        if (!positionsOk)
            return false;
    }

    {
        using Holder = CWidgetMouseButtonsState;
        using Wrapper = TConstParamPropertyWrapper<Holder, double>;
        if (!ExposeProperty(
                factory, path("mouse_down"),
                [&]() -> Wrapper* {
                    auto* h = new (std::nothrow) Holder(widget);
                    if (h == nullptr || model == nullptr)
                    {
                        delete h;
                        return nullptr;
                    }
                    model->AdoptObject(h);
                    return new (std::nothrow) Wrapper(h, &Holder::GetState, &h->GetChangedEvent());
                },
                [&](CParamInfo& info) {
                    // Three buttons sum up to 7.
                    MakeRange(info, DataModel::Objects::kParamReal, 0.0, 7.0, 0.0);
                    return metadata("mouse_down")(info);
                }))
            return false;
    }

    // Events: entered by reference, their holders kept by the model.
    const auto exposeEvent = [&](const std::string& name, auto getHolder, auto event) {
        if (!IsObjectRequired(factory, name.c_str()))
            return true;
        auto* holder = getHolder();
        return holder != nullptr && model->AddEventProvider(name.c_str(), &(holder->*event)(), nullptr, 0);
    };
    if (model == nullptr)
        return false;

    {
        TLazyHolder<CWidgetMouseWheelEventsWrapper> wheel;
        const auto getWheel = [&] {
            return wheel.Get(model, [&] { return new (std::nothrow) CWidgetMouseWheelEventsWrapper(widget); });
        };
        bool wheelOk = exposeEvent(path("mouse_wheel_up"), getWheel, &CWidgetMouseWheelEventsWrapper::GetUpEvent);
        wheelOk = exposeEvent(path("mouse_wheel_down"), getWheel, &CWidgetMouseWheelEventsWrapper::GetDownEvent) &&
                  wheelOk;
        if (!wheelOk)
            return false;
    }

    {
        TLazyHolder<CWidgetMouseDoubleClickEventWrapper> doubleClick;
        const auto getDoubleClick = [&] {
            return doubleClick.Get(model,
                                   [&] { return new (std::nothrow) CWidgetMouseDoubleClickEventWrapper(widget); });
        };
        if (!exposeEvent(path("mouse_double_clicked"), getDoubleClick, &CWidgetMouseDoubleClickEventWrapper::GetEvent))
            return false;
    }

    // ".key_pressed" and ".key_released", each with its ".characters" and ".key".
    const char* handledKeys = attributes.GetValue("handled_keys");
    const auto exposeKeys = [&](const char* property, auto make) {
        const std::string name = path(property);
        if (!IsObjectRequired(factory, name.c_str()))
            return true;
        CWidgetKeyEventsWrapper* holder = make();
        if (holder == nullptr)
            return false;
        model->AdoptObject(holder);
        if (!model->AddEventProvider(name.c_str(), &holder->GetKeyEvent(), nullptr, 0))
            return false;

        const std::string characters = name + ".characters";
        if (IsObjectRequired(factory, characters.c_str()))
        {
            using Text = DataModel::TConstCaptureValueWrapper<CWidgetKeyEventsWrapper,
                                                              DataModel::Objects::IConstStringInfo,
                                                              DataModel::Objects::CStringInfo, const char*>;
            auto* text = new (std::nothrow)
                Text(holder, &CWidgetKeyEventsWrapper::GetCharacters, &holder->GetCharactersChangedEvent());
            if (text == nullptr)
                return false;
            text->GetInfo().SetName(characters.c_str());
            if (!model->AddConstString(characters.c_str(), text, factory.GetRequiredObjects(), 1))
                return false;
        }

        // Made with its event, named or not, so that the key of an accepted event is always there.
        const std::string keyName = name + ".key";
        auto* key = new (std::nothrow) TConstParamPropertyWrapper<CWidgetKeyEventsWrapper, double>(
            holder, &CWidgetKeyEventsWrapper::GetKey, &holder->GetKeyChangedEvent());
        if (key == nullptr)
            return false;
        CParamInfo& info = key->GetInfo();
        info.SetName(keyName.c_str());
        MakeRange(info, DataModel::Objects::kParamInteger, 0.0, GUI::kKeyUnknown, 0.0);
        if (auto* names = new (std::nothrow) DataModel::Objects::CEnumToText(CWidgetKeyEventsWrapper::kKeyNames, 0))
            info.SetValueToText(names, true);
        const std::string settings = std::string(property) + ".key";
        const bool configured = factory.ReadObjectMetadataFor(info, attributes, settings.c_str());
        return model->AddConstParam(keyName.c_str(), key, nullptr, 1) && configured;
    };
    if (!exposeKeys("key_pressed", [&] { return new (std::nothrow) CWidgetKeyDownEventsWrapper(widget, handledKeys); }))
        return false;
    if (!exposeKeys("key_released", [&] { return new (std::nothrow) CWidgetKeyUpEventsWrapper(widget, handledKeys); }))
        return false;

    if (!ExposeProperty(
            factory, path("focus"),
            [&] {
                return new (std::nothrow) TParamPropertyWrapper<GUI::IWidgetBase, bool>(
                    &widget, &GUI::IWidgetBase::HasFocus, &GUI::IWidgetBase::SetFocus, &widget.GetFocusChangedEvent());
            },
            [&](CParamInfo& info) {
                MakeRange(info, DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
                return metadata("focus")(info);
            }))
        return false;

    const bool opacity = ExposeProperty(
        factory, path("opacity"),
        [&] {
            return new (std::nothrow) TParamPropertyWrapper<GUI::IWidgetBase, float>(
                &widget, &GUI::IWidgetBase::GetOpacity, &GUI::IWidgetBase::SetOpacity,
                &widget.GetOpacityChangedEvent());
        },
        [&](CParamInfo& info) {
            MakeRange(info, DataModel::Objects::kParamReal, 0.0, 1.0, widget.GetOpacity());
            return metadata("opacity")(info);
        });
    return opacity && dragDrop;
}

} // namespace Corvel::AppEngine

#include "AppEngine/ModelTagsParams.h"

#include "AppEngine/CEventConnector.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "AppEngine/FormulaBindings.h"
#include "AppEngine/ModelTagRegistration.h"
#include "AppEngine/TConnectByRefWithIdCommand.h"
#include "AppEngine/TSetObjectCommand.h"
#include "Core/CEventProvider.h"
#include "Core/NamedAttributesHelpers.h"
#include "Core/StringHelpers.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureCurveValueParam.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureParamAnimation.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureSurface.h"
#include "DataModel/CCaptureSurfaceFromCurveOverTime.h"
#include "DataModel/CCaptureSurfaceValueParam.h"
#include "DataModel/CCurveFromParamOverTime.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/ICustomPropertyInitFactory.h"
#include "DataModel/ICustomPropertyValueHandlerFactory.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TParametrizedCaptureObject.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Math/CParametrizedFunctionFormulaBuilder.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"

#include <functional>
#include <memory>
#include <new>
#include <string>

namespace Corvel::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
namespace Objects = DataModel::Objects;

// The identifier, or null after the tag's message when it is missing or empty.
const char* ReadIdentifier(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                           const char* message)
{
    const char* identifier = attributes.GetValue("id");
    if (!Core::IsEmptyString(identifier))
        return identifier;
    if (message != nullptr)
        factory.LogError(message);
    return nullptr;
}

// An axis of a curve or surface descriptor through the parameter description reader;
// the axes are plain parameter descriptors held by the descriptor.
bool ReadAxis(CSkinModelFactory& factory, DataModel::Objects::IParamInfo& axis,
              const IConstNamedAttributes& attributes, const char* prefix)
{
    auto* info = dynamic_cast<CParamInfo*>(&axis);
    if (info == nullptr)
        return false;
    return factory.ReadParamDescriptor(*info, attributes, prefix);
}

// ---- Formula objects ----------------------------------------------------------------

using IConstParam = Objects::CFormulaCaptureParam::IConstParam;

bool OnFormulaParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create param, id field is empty.");
    if (id == nullptr)
        return false;
    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> compiled(
        Math::ParseParametrizedConstantFormula(attributes.GetValue("formula")));
    if (!compiled)
    {
        factory.LogError("Cannot create param, invalid formula.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    auto* object = new (std::nothrow) Objects::CFormulaCaptureParam(compiled.get());
    if (object == nullptr)
        return false;
    compiled.release();
    CParamInfo& info = object->GetInfo();
    info.SetValueType(Objects::kParamReal);
    bool result = factory.ReadParamDescriptor(info, attributes, nullptr);
    if (!factory.GetModel()->AddDisconnectableConstParam(id, object, factory.GetRequiredObjects(), 1))
        return false;
    ReadPersistentAndExposed(factory, attributes, id);
    QueueFormulaBindings(factory, *object);
    return result;
}

bool OnFormulaCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create curve, id field is empty.");
    if (id == nullptr)
        return false;
    const char* variable = attributes.GetValue("variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> compiled(
        Math::ParseParametrizedFunctionFormula(attributes.GetValue("formula"),
                                               variable != nullptr ? variable : "x"));
    if (!compiled)
    {
        factory.LogError("Cannot create curve, invalid formula.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    auto* object = new (std::nothrow) Objects::CFormulaCaptureCurve(compiled.get());
    if (object == nullptr)
        return false;
    compiled.release();
    Objects::CCurveInfo& info = object->GetInfo();
    bool result = ReadAxis(factory, info.GetXAxisInfo(), attributes, "x_");
    if (!factory.GetModel()->AddDisconnectableConstCurve(id, object, factory.GetRequiredObjects(), 1))
        return false;
    result = ReadAxis(factory, info.GetYAxisInfo(), attributes, "y_") && result;
    ReadPersistentAndExposed(factory, attributes, id);
    QueueFormulaBindings(factory, *object);
    return result;
}

bool OnFormulaSurface(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create surface, id field is empty.");
    if (id == nullptr)
        return false;
    const char* xVariable = attributes.GetValue("x_variable");
    const char* yVariable = attributes.GetValue("y_variable");
    std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> compiled(
        Math::ParseParametrizedBinaryFunctionFormula(attributes.GetValue("formula"),
                                                     xVariable != nullptr ? xVariable : "x",
                                                     yVariable != nullptr ? yVariable : "y"));
    if (!compiled)
    {
        factory.LogError("Cannot create surface, invalid formula.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    auto* object = new (std::nothrow) Objects::CFormulaCaptureSurface(compiled.get());
    if (object == nullptr)
        return false;
    compiled.release();
    Objects::CSurfaceInfo& info = object->GetInfo();
    bool result = ReadAxis(factory, info.GetXAxisInfo(), attributes, "x_");
    result = ReadAxis(factory, info.GetYAxisInfo(), attributes, "y_") && result;
    if (!factory.GetModel()->AddDisconnectableConstSurface(id, object, factory.GetRequiredObjects(), 1))
        return false;
    result = ReadAxis(factory, info.GetZAxisInfo(), attributes, "z_") && result;
    ReadPersistentAndExposed(factory, attributes, id);
    QueueFormulaBindings(factory, *object);
    return result;
}

// ---- Plain value objects --------------------------------------------------------------

// A skin's parameter, whose clamping to its range the skin may switch off.
class CSkinCaptureParam : public Objects::CCaptureParam
{
public:
    void SetClamp(bool clamp) { m_Clamp = clamp; }
};

// Runs a script command on each value change; owned by the model.
bool ConnectValueChangedScript(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                               const char* id, Core::IEventProvider& event)
{
    const char* script = attributes.GetValue("on_value_changed_script");
    ISkinModel* model = factory.GetModel();
    if (script == nullptr || factory.IsItemBuild())
        return true;
    IAppScriptEngine* engine = factory.GetScriptEngine();
    if (engine == nullptr)
        return true;
    CSkinParser* parser = factory.GetParser();
    const char* document = parser != nullptr ? parser->GetCurrentDocumentPath() : nullptr;
    const int line = parser != nullptr ? parser->GetCurrentLineNumber() - 1 : 0;
    Core::ICommand* command = engine->CreateCommand(script, id, document, line);
    if (command == nullptr)
        return true;
    model->AdoptObject(new (std::nothrow) CoreUtilities::TDestroyAdapter<Core::ICommand>(command));
    event.Connect(command);
    model->AddDisconnectable(new (std::nothrow) CEventConnector(&event, command), 1);
    return true;
}

bool OnParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create parameter, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* param = new (std::nothrow) CSkinCaptureParam;
    if (param == nullptr)
        return false;
    // Only the exact text "false" switches clamping off.
    const char* clip = attributes.GetValue("clip_value");
    param->SetClamp(clip == nullptr || std::string(clip) != "false");
    const bool described = factory.ReadParamDescriptor(param->GetInfo(), attributes, nullptr);
    param->SetValue(param->GetInfo().GetDefaultValue());
    if (!factory.GetModel()->AddCaptureParam(id, param, factory.GetRequiredObjects(), 1))
        return false;
    ReadPersistentAndExposed(factory, attributes, id);
    if (!described)
        return false;
    return ConnectValueChangedScript(factory, attributes, id, param->GetValueChangedEvent());
}

bool OnCurve(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create curve, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* curve = new (std::nothrow) Objects::CCaptureCurve;
    if (curve == nullptr)
        return false;
    Objects::CCurveInfo& info = curve->GetInfo();
    bool result = factory.ReadObjectMetadata(info, attributes, nullptr);
    result = ReadAxis(factory, info.GetXAxisInfo(), attributes, "x_") && result;
    result = ReadAxis(factory, info.GetYAxisInfo(), attributes, "y_") && result;
    curve->SetValue(Math::CConstantFunction(info.GetYAxisInfo().GetDefaultValue()));
    result = factory.GetModel()->AddCurve(id, curve, factory.GetRequiredObjects(), 1) && result;
    ReadPersistentAndExposed(factory, attributes, id);
    return result;
}

bool OnSurface(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create surface, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* surface = new (std::nothrow) Objects::CCaptureSurface;
    if (surface == nullptr)
        return false;
    Objects::CSurfaceInfo& info = surface->GetInfo();
    bool result = factory.ReadObjectMetadata(info, attributes, nullptr);
    result = ReadAxis(factory, info.GetXAxisInfo(), attributes, "x_") && result;
    result = ReadAxis(factory, info.GetYAxisInfo(), attributes, "y_") && result;
    result = ReadAxis(factory, info.GetZAxisInfo(), attributes, "z_") && result;
    surface->SetValue(Math::CConstantBinaryFunction(info.GetZAxisInfo().GetDefaultValue()));
    result = factory.GetModel()->AddSurface(id, surface, factory.GetRequiredObjects(), 1) && result;
    ReadPersistentAndExposed(factory, attributes, id);
    return result;
}

bool OnString(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create string, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* string = new (std::nothrow) Objects::CCaptureString;
    if (string == nullptr)
        return false;
    const bool result = factory.ReadObjectMetadata(string->GetInfo(), attributes, nullptr);
    if (const char* text = attributes.GetValue("default"))
        string->GetInfo().SetDefaultText(text);
    string->SetValue(string->GetInfo().GetDefaultText());
    factory.GetModel()->AddString(id, string, factory.GetRequiredObjects(), 1);
    ReadPersistentAndExposed(factory, attributes, id);
    return result;
}

bool OnProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create property, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    ISkinModel* model = factory.GetModel();
    // The model's value factory serves as the property's handler factory when it is one.
    auto* handlers =
        dynamic_cast<Objects::ICustomPropertyValueHandlerFactory*>(model->GetCustomPropertyValueFactory());
    auto* property = new (std::nothrow) Objects::CCaptureCustomProperty(handlers);
    if (property == nullptr)
        return false;
    const bool result = factory.ReadObjectMetadata(property->GetInfo(), attributes, nullptr);
    model->AddCustomProperty(id, property, factory.GetRequiredObjects(), 1);
    ReadPersistentAndExposed(factory, attributes, id);
    return result;
}

// ---- Objects derived from other objects -------------------------------------------------

template <class Object>
void QueueSetSource(CSkinModelFactory& factory, const char* identifier, std::function<void(Object*)> set)
{
    if (auto* command = new (std::nothrow)
            TSetObjectCommand<Object>(factory.GetLookupDictionary(), identifier, std::move(set)))
        factory.GetLinkCommands().emplace_back(command);
}

// The steps shared by the curve and surface recorders: window, refresh time, texts,
// paused state, add, persistence, source, then the "paused" sub-object.
template <class Recorder, class Source, class Add>
bool CreateRecorder(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, const char* id,
                    const char* sourceAttribute, Add add)
{
    ISkinModel* model = factory.GetModel();
    auto* recorder = new (std::nothrow) Recorder(nullptr, model->GetTimerProvider());
    if (recorder == nullptr)
        return false;
    recorder->SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
    const bool refreshed = factory.ExposeRefreshTime(*recorder, attributes, nullptr);
    // The descriptor is the recorder's own; only its texts are the skin's.
    auto& info =
        const_cast<DataModel::CObjectInfo&>(dynamic_cast<const DataModel::CObjectInfo&>(recorder->GetInfo()));
    const char* comment = attributes.GetValue("comment");
    const char* name = attributes.GetValue("name");
    info.SetComment(comment != nullptr ? comment : "");
    info.SetName(name != nullptr ? name : "");
    recorder->SetPaused(Containers::IsAttributeTrue(attributes, "paused"));
    if (!(model->*add)(id, recorder, factory.GetRequiredObjects(), 1))
        return false;
    ReadPersistentAndExposed(factory, attributes, id);
    QueueSetSource<Source>(factory, attributes.GetValue(sourceAttribute),
                           [recorder](Source* source) { recorder->SetSource(source); });
    if (!refreshed)
        return false;

    using CPausedParam = TParamPropertyWrapper<Recorder, bool>;
    return ExposeProperty(
        factory, PropertyPath(id, "paused"),
        [recorder] { return new (std::nothrow) CPausedParam(recorder, &Recorder::IsPaused, &Recorder::SetPaused); },
        [&](CParamInfo& info)
        {
            MakeSwitchPropertyInfo(info, "running;paused", recorder->IsPaused());
            return factory.ReadObjectMetadataFor(info, attributes, "paused");
        });
}

bool OnCurveFromParamOverTime(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create curve, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    return CreateRecorder<Objects::CCurveFromParamOverTime, IConstParam>(
        factory, attributes, id, "param_id", &ISkinModel::AddDisconnectableConstCurve);
}

bool OnSurfaceFromCurveOverTime(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    // A failure says why, as the other surface tags do.
    const char* id = ReadIdentifier(factory, attributes, "Cannot create surface, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    return CreateRecorder<Objects::CCaptureSurfaceFromCurveOverTime, Objects::IConstCaptureCurve>(
        factory, attributes, id, "curve_id", &ISkinModel::AddDisconnectableConstSurface);
}

bool OnCurveValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create curve, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* param = new (std::nothrow) Objects::CCaptureCurveValueParam;
    if (param == nullptr)
        return false;
    if (!factory.GetModel()->AddDisconnectableConstParam(id, param, factory.GetRequiredObjects(), 1))
        return false;
    const char* curve = attributes.GetValue("curve_id");
    if (curve != nullptr)
        QueueSetSource<Objects::IConstCaptureCurve>(
            factory, curve, [param](Objects::IConstCaptureCurve* object) { param->SetCurve(object); });
    const char* x = attributes.GetValue("x_param_id");
    if (curve == nullptr || x == nullptr)
    {
        factory.LogError("Cannot create curve, an id field is missing.");
        return false;
    }
    QueueSetSource<IConstParam>(factory, x, [param](IConstParam* object) { param->SetParam(object); });
    return true;
}

bool OnSurfaceValueParam(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = ReadIdentifier(factory, attributes, "Cannot create surface, id field is empty.");
    if (id == nullptr)
        return false;
    if (!IsObjectRequired(factory, id))
        return true;
    auto* param = new (std::nothrow) Objects::CCaptureSurfaceValueParam;
    if (param == nullptr)
        return false;
    if (!factory.GetModel()->AddDisconnectableConstParam(id, param, factory.GetRequiredObjects(), 1))
        return false;
    const char* surface = attributes.GetValue("surface_id");
    const char* x = attributes.GetValue("x_param_id");
    const char* y = attributes.GetValue("y_param_id");
    if (surface == nullptr || x == nullptr || y == nullptr)
    {
        factory.LogError("Cannot create surface, an id field is missing.");
        return false;
    }
    QueueSetSource<Objects::IConstCaptureSurface>(
        factory, surface, [param](Objects::IConstCaptureSurface* object) { param->SetSurface(object); });
    QueueSetSource<IConstParam>(factory, x, [param](IConstParam* object) { param->SetXParam(object); });
    QueueSetSource<IConstParam>(factory, y, [param](IConstParam* object) { param->SetYParam(object); });
    return true;
}

bool OnParamAnimator(CSkinModelFactory& factory, const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    const char* paramId = attributes.GetValue("param_id");
    if (Core::IsEmptyString(id) || Core::IsEmptyString(paramId))
    {
        factory.LogError("Cannot create parameter animator, id or param_id field is empty.");
        return false;
    }
    if (!IsObjectRequired(factory, id))
        return true;
    ISkinModel* model = factory.GetModel();
    auto* animation = new (std::nothrow) Objects::CCaptureParamAnimation(model->GetTimerProvider());
    if (animation == nullptr)
        return false;
    // The descriptor is the animation's own copy of its parameter's; the skin names it.
    auto& info = const_cast<CParamInfo&>(dynamic_cast<const CParamInfo&>(animation->GetInfo()));
    factory.ReadObjectMetadata(info, attributes, nullptr);
    std::int32_t type = Objects::kParamReal;
    if (Containers::GetAttributeEquals(attributes, "type", "boolean"))
        type = Objects::kParamBoolean;
    else if (Containers::GetAttributeEquals(attributes, "type", "integer") ||
             Containers::GetAttributeEquals(attributes, "type", "enumeration"))
        type = Objects::kParamInteger;
    animation->SetValueType(type);
    if (!model->AddDisconnectableParam(id, animation, factory.GetRequiredObjects(), 1))
        return false;
    ReadPersistentAndExposed(factory, attributes, id);
    // Paused with the model; the model owns it as a parameter already.
    model->AddLink(animation, 0);
    QueueSetSource<LookupKinds::IParam>(
        factory, paramId, [animation](LookupKinds::IParam* param) { animation->Connect(param); });
    bool result = factory.ExposeRefreshTime(*animation, attributes, nullptr);
    result = factory.ExposeEnabledState(*animation, attributes, nullptr) && result;
    const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        animation->SetDuration(duration);
    return result;
}

constexpr SModelTag kParamTags[] = {
    {"PARAM", &OnParam},
    {"FORMULA_PARAM", &OnFormulaParam},
    {"PARAM_ANIMATOR", &OnParamAnimator},
    {"CURVE", &OnCurve},
    {"FORMULA_CURVE", &OnFormulaCurve},
    {"CURVE_FROM_PARAM_OVER_TIME", &OnCurveFromParamOverTime},
    {"CURVE_VALUE_PARAM", &OnCurveValueParam},
    {"SURFACE", &OnSurface},
    {"FORMULA_SURFACE", &OnFormulaSurface},
    {"SURFACE_FROM_CURVE_OVER_TIME", &OnSurfaceFromCurveOverTime},
    {"SURFACE_VALUE_PARAM", &OnSurfaceValueParam},
    {"STRING", &OnString},
    {"PROPERTY", &OnProperty},
};

} // namespace

void RegisterValueObjectTags(CSkinModelFactory& factory, CSkinParser& parser)
{
    RegisterModelTagHandlers(factory, parser, kParamTags, sizeof(kParamTags) / sizeof(kParamTags[0]));
}

} // namespace Corvel::AppEngine

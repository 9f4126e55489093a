/*
 * Carries one parameter between the data model's plain values and the controller's normalised
 * ones, asking the controller for each conversion. A write is converted, clamped, left in the
 * cache slot, sent to the controller and, through SetValue, announced to listeners. The counter
 * m_NotificationGuard is shared by the sending and notifying methods, so that an echo from the
 * plug-in stays silent. Attach has to come first, since it supplies the controller and the m_Info
 * record whose id the conversions use; after Detach reads fall back to 0.0 and writes are ignored.
 */
#include "Audio/VST3Host/CVST3HostParamAdapter.h"

#include <new>
#include <string>

#include "Audio/PluginHost/HostedParameterMetadata.h"
#include "Core/StringHelpers.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/ParamValueFunctions.h"
#include "Platform/VST3/VST3Text.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

bool IsNaN(double value)
{
    // NaN is the one value that compares unequal to itself.
    return value != value;
}

// A plain value outside the plug-in's range must not reach it as a normalised value
// outside 0..1: list parameters index with it.
double ClampNormalized(double value)
{
    // 1.2 becomes 1.0 and -0.1 becomes 0.0. NaN fails both comparisons and would pass through
    // unchanged, so the setters turn away a NaN plain value before converting.
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace

// ---- CVST3PositionMapper ----

double CVST3HostParamAdapter::CVST3PositionMapper::ValueToPosition(double value) const
{
    // Goes through the owner instead of holding a controller, so a mapper used after the owner's
    // Detach gives 0.0.
    return m_pOwner->ToNormalized(value);
}

double CVST3HostParamAdapter::CVST3PositionMapper::PositionToValue(double position) const
{
    return m_pOwner->ToPlain(position);
}

DataModel::Objects::IParamPositionMapper* CVST3HostParamAdapter::CVST3PositionMapper::Clone() const
{
    // Null when the allocation fails.
    return new (std::nothrow) CVST3PositionMapper(*m_pOwner);
}

// ---- CVST3ParamInfoAdapter ----

CVST3HostParamAdapter::CVST3ParamInfoAdapter::CVST3ParamInfoAdapter(CVST3HostParamAdapter& owner)
    : m_pOwner(&owner), m_Mapper(owner)
{
}

CVST3HostParamAdapter::CVST3ParamInfoAdapter::~CVST3ParamInfoAdapter() = default;

void CVST3HostParamAdapter::CVST3ParamInfoAdapter::Init()
{
    // Fills the owner's m_Info, not a copy: ids, flags, steps and the default value are later read
    // from there. The owner's controller and m_Index must therefore be set before this runs.
    if (VST3::IEditController* controller = m_pOwner->GetController())
        controller->getParameterInfo(m_pOwner->m_Index, m_pOwner->m_Info);
    // The fields are bounded: a plug-in that leaves out the terminator is cut at 128 units.
    const std::string name = VST3::ToUTF8(m_pOwner->m_Info.title, VST3::kString128Units);
    const std::string unit = VST3::ToUTF8(m_pOwner->m_Info.units, VST3::kString128Units);
    m_Name.SetText(name.c_str());
    m_Unit.SetText(unit.c_str());
    // The title serves as the comment too.
    m_Comment.SetText(name.c_str());
}

const char* CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetName() const
{
    return Core::NonNullString(m_Name.GetString());
}

const char* CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetComment() const
{
    return Core::NonNullString(m_Comment.GetString());
}

const Runtime::IClonableNamedObjectsFactory* CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMetadata() const
{
    // Only what the plug-in lets hosts automate and write is offered to mapping and learn.
    const VST3::int32 flags = m_pOwner->m_Info.flags;
    const bool readOnly = m_pOwner->IsReadOnly();
    // Null is the answer for a parameter that is automatable, visible and writable. Missing one of
    // the three is enough for the metadata: kCanAutomate together with kIsHidden still gets it.
    if ((flags & VST3::ParameterInfo::kCanAutomate) != 0 && (flags & VST3::ParameterInfo::kIsHidden) == 0 && !readOnly)
        return nullptr;
    return &PluginHost::GetNotAutomatableParameterMetadata(readOnly);
}

Core::IEventProvider& CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetEventProvider() const
{
    return m_InfoChanged;
}

std::int32_t CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetValueType() const
{
    // stepCount counts the steps between values, not the values: 1 means two states, 3 means four
    // values, and 0 means a continuous parameter, which ends up as real.
    const VST3::int32 steps = m_pOwner->m_Info.stepCount;
    if (steps == 1)
        return DataModel::Objects::kParamBoolean;
    if (steps > 1)
        return DataModel::Objects::kParamInteger;
    return DataModel::Objects::kParamReal;
}

const char* CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetUnit() const
{
    return Core::NonNullString(m_Unit.GetString());
}

const DataModel::Objects::IParamValueToText*
CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetValueToText() const
{
    return this;
}

const DataModel::Objects::IParamPositionMapper*
CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetPositionMapper() const
{
    return &m_Mapper;
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMinValue() const
{
    // The range is not stored. Both ends are the controller's plain values for normalised 0.0 and
    // 1.0, so without a controller minimum, default and maximum are all 0.0.
    return m_pOwner->ToPlain(0.0);
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetDefaultValue() const
{
    return m_pOwner->ToPlain(m_pOwner->m_Info.defaultNormalizedValue);
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMaxValue() const
{
    return m_pOwner->ToPlain(1.0);
}

void CVST3HostParamAdapter::CVST3ParamInfoAdapter::ValueToText(char*& text, double value) const
{
    // Set first, so that the return without a controller leaves the caller a null pointer and not
    // an old one.
    text = nullptr;
    VST3::IEditController* controller = m_pOwner->GetController();
    if (controller == nullptr)
        return;
    // The plug-in formats normalised values only, so the plain value is converted back before
    // asking.
    const double normalized = controller->plainParamToNormalized(m_pOwner->m_Info.id, value);
    // Zero-filled, so that a short text written without its terminator still ends where the
    // plug-in stopped.
    VST3::String128 buffer{};
    if (controller->getParamStringByValue(m_pOwner->m_Info.id, normalized, buffer) == VST3::kResultOk)
    {
        const std::string converted = VST3::ToUTF8(buffer, VST3::kString128Units);
        // The converted string dies at the end of this block, so the caller is handed a copy.
        text = Core::DuplicateString(converted.c_str());
        return;
    }
    // Reached when the plug-in declines to format: the number is then written according to the
    // boolean, integer or real type derived from stepCount.
    DataModel::Objects::FormatValueByType(text, GetValueType(), value);
}

bool CVST3HostParamAdapter::CVST3ParamInfoAdapter::TextToValue(const char* text, double& value) const
{
    VST3::IEditController* controller = m_pOwner->GetController();
    if (controller == nullptr || text == nullptr)
        return false;
    VST3::String128 buffer{};
    if (!VST3::CopyToString128(text, buffer))
        return false;
    double normalized = 0.0;
    if (controller->getParamValueByString(m_pOwner->m_Info.id, buffer, normalized) != VST3::kResultOk)
        return false;
    // The output is written only here, after the plug-in has accepted the text; on each false
    // return the caller's value is untouched.
    value = controller->normalizedParamToPlain(m_pOwner->m_Info.id, normalized);
    return true;
}

DataModel::Objects::IParamValueToText* CVST3HostParamAdapter::CVST3ParamInfoAdapter::Clone() const
{
    // Init is not run on the copy. Conversions work all the same, because they take the id and
    // step count from the owner's m_Info.
    return new (std::nothrow) CVST3ParamInfoAdapter(*m_pOwner);
}

// ---- CVST3HostParamAdapter ----

CVST3HostParamAdapter::CVST3HostParamAdapter() : m_Descriptor(*this) {}

CVST3HostParamAdapter::~CVST3HostParamAdapter() = default;

Core::IEventProvider& CVST3HostParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CVST3HostParamAdapter::GetValue() const
{
    VST3::IEditController* controller = GetController();
    if (controller == nullptr)
        return 0.0;
    // Reads the controller and not the cache slot, which is there for the audio processor.
    return controller->normalizedParamToPlain(m_Info.id, controller->getParamNormalized(m_Info.id));
}

const CVST3HostParamAdapter::IConstParamInfo& CVST3HostParamAdapter::GetInfo() const
{
    return m_Descriptor;
}

const DataModel::IConstObjectInfo& CVST3HostParamAdapter::GetObjectInfo() const
{
    return m_Descriptor;
}

char* CVST3HostParamAdapter::GetValueAsText() const
{
    return DataModel::FormatValueWithUnit(m_Descriptor, GetValue());
}

bool CVST3HostParamAdapter::SetValueFromText(const char* text)
{
    // A read-only parameter answers false before the text is parsed.
    return !IsReadOnly() && DataModel::SetValueFromText(*this, text);
}

void CVST3HostParamAdapter::SetValue(double plain)
{
    VST3::IEditController* controller = GetController();
    // Not a number has no place in the plug-in's value range; what the plug-in reports
    // read-only only it sets.
    if (controller == nullptr || IsNaN(plain) || IsReadOnly())
        return;
    // With a linear range of 0 to 10, a plain 12 may come back as 1.2 and is sent as 1.0.
    const double normalized = ClampNormalized(controller->plainParamToNormalized(m_Info.id, plain));
    // Compared after clamping, so pushing further past the end of the range counts as no change:
    // nothing is cached, sent or announced.
    if (normalized == controller->getParamNormalized(m_Info.id))
        return;
    // The cache goes first. If the plug-in answers setParamNormalized with an edit of its own,
    // that later value stays in the cache instead of being overwritten by ours.
    StoreInCache(normalized);
    SendToController(controller, normalized);
    // A performEdit echoed from inside setParamNormalized did not notify; this is the one
    // notification, unless the plug-in is notifying on another thread right now.
    if (m_NotificationGuard.fetch_add(1, std::memory_order_acq_rel) == 0)
        m_ValueChanged.Notify();
    // Lowered only after the listeners have run. A listener that calls SetValue on this parameter
    // finds the guard at 1, so its value is stored and sent but starts no nested notification.
    m_NotificationGuard.fetch_sub(1, std::memory_order_acq_rel);
}

void CVST3HostParamAdapter::SetValueWithoutNotify(double plain)
{
    VST3::IEditController* controller = GetController();
    if (controller == nullptr || IsNaN(plain) || IsReadOnly())
        return;
    // Unlike SetValue, there is no comparison with the current value: an equal value is cached and
    // sent again, which also marks the slot as edited since the last restore.
    const double normalized = ClampNormalized(controller->plainParamToNormalized(m_Info.id, plain));
    StoreInCache(normalized);
    SendToController(controller, normalized);
}

void CVST3HostParamAdapter::BeginCapture()
{
    // A flag, not a count: begin, begin, end announces one begin and one end, and the first
    // EndCapture ends the capture.
    if (m_Captured.exchange(1, std::memory_order_acq_rel) == 0)
        m_CaptureBegun.Notify();
}

void CVST3HostParamAdapter::EndCapture()
{
    // An end without a begin finds 0 and announces nothing.
    if (m_Captured.exchange(0, std::memory_order_acq_rel) == 1)
        m_CaptureEnded.Notify();
}

bool CVST3HostParamAdapter::IsCaptured() const
{
    return m_Captured.load(std::memory_order_acquire) == 1;
}

Core::IEventProvider& CVST3HostParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Core::IEventProvider& CVST3HostParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

void CVST3HostParamAdapter::Attach(VST3::IEditController* controller, std::int32_t index,
                                   CVST3CachedValue* valueSlot)
{
    // The controller must be in place before Init, which reads the parameter record through it at
    // m_Index.
    m_pController.store(controller, std::memory_order_release);
    m_Index = index;
    m_Descriptor.Init();
    m_pValueSlot.store(valueSlot, std::memory_order_release);
}

void CVST3HostParamAdapter::Detach()
{
    // Only the two pointers are cleared. The texts and m_Info remain, so name, id and flags can
    // still be read afterwards.
    m_pValueSlot.store(nullptr, std::memory_order_release);
    m_pController.store(nullptr, std::memory_order_release);
}

void CVST3HostParamAdapter::NotifyValueChangedByPlugin()
{
    // During a SendToController the guard is already 1, so an echo raises it to 2 and stays
    // silent. For a change of the plug-in's own it is 0 and the listeners are told.
    if (m_NotificationGuard.fetch_add(1, std::memory_order_acq_rel) == 0)
        m_ValueChanged.Notify();
    m_NotificationGuard.fetch_sub(1, std::memory_order_acq_rel);
}

VST3::IEditController* CVST3HostParamAdapter::GetController() const
{
    // Callers keep the result in a local, so that the null test and the calls after it use the
    // same pointer.
    return m_pController.load(std::memory_order_acquire);
}

double CVST3HostParamAdapter::ToPlain(double normalized) const
{
    VST3::IEditController* controller = GetController();
    return controller != nullptr ? controller->normalizedParamToPlain(m_Info.id, normalized) : 0.0;
}

double CVST3HostParamAdapter::ToNormalized(double plain) const
{
    VST3::IEditController* controller = GetController();
    return controller != nullptr ? controller->plainParamToNormalized(m_Info.id, plain) : 0.0;
}

void CVST3HostParamAdapter::StoreInCache(double normalized)
{
    // Before Attach and after Detach there is no slot, and the value is dropped.
    if (CVST3CachedValue* slot = m_pValueSlot.load(std::memory_order_acquire))
        slot->Edit(normalized);
}

void CVST3HostParamAdapter::SendToController(VST3::IEditController* controller, double normalized)
{
    // A counter rather than a flag, so that overlapping sends on several threads keep the guard up
    // until the last one returns.
    m_NotificationGuard.fetch_add(1, std::memory_order_acq_rel);
    controller->setParamNormalized(m_Info.id, normalized);
    m_NotificationGuard.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace Corvel::Audio::VST3Host

/*
 * Presents one parameter of a hosted Audio Unit to the data model without caching its value:
 * GetValue and SetValue work on the unit itself. AttachAUParameter binds instance and id,
 * registers an event listener on the main run loop, then has the descriptor read name, range and
 * type. A change made here is written to the unit and posted as an event; AUParameterEventCallback
 * turns that event, like one from the unit's own view, into the notification data-model listeners
 * hear. The descriptor asks its owner for the instance, so detaching the adapter also stops the
 * descriptor from calling the unit.
 */
#include "Audio/AUHost/CAUHostParamAdapter.h"

#include "Audio/AUHost/AUStringConversion.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "DataModel/ParamValueFunctions.h"
#include "Platform/CoreFoundation/CFRunLoop.h"

#include <cstring>
#include <new>

namespace Corvel::Audio::AUHost
{

namespace Objects = DataModel::Objects;

namespace
{

// In seconds: the callback is called at most about every 50 ms, so that dense automation does not
// flood the main run loop.
constexpr Float32 kNotificationInterval = 0.05f;
// Also in seconds: of two value changes closer together than this, the listener is told only of
// the later one. A notification therefore means that the value has changed, not how many times.
constexpr Float32 kValueChangeGranularity = 0.05f;

struct UnitDisplay
{
    const char* text;       // null: the unit text is left empty
    std::int32_t valueType; // -1: the type is left as it is
};

// By AudioUnitParameterUnit, Generic (0) to Ratio (25); CustomUnit and unknown units are
// handled by the caller.
constexpr UnitDisplay kUnitDisplays[] = {
    {"", -1},
    {"", Objects::kParamInteger},
    {nullptr, Objects::kParamBoolean},
    {"%", -1},
    {"s", -1},
    {"Samps", -1},
    {"Degr.", -1},
    {"", -1},
    {"Hz", -1},
    {"Cents", -1},
    {"S-T", -1},
    {"MIDI", Objects::kParamInteger},
    {"MIDI", Objects::kParamInteger},
    {"dB", -1},
    {"Gain", -1},
    {"Degr.", -1},
    {"%", -1},
    {"Gain", -1},
    {"L/R", -1},
    {"Mtrs", -1},
    {"Cents", -1},
    {"8ve", -1},
    {"BPM", -1},
    {"Beats", -1},
    {"ms", -1},
    {"Ratio", -1},
};
// RefreshAUParamInfo indexes the table after checking only that the unit is below CustomUnit, so
// there must be a row for each value from 0 to 25. The count is checked here but the order is not:
// index 13 is decibels and finds "dB", and swapping that row with the next would label decibels
// "Gain".
static_assert(sizeof(kUnitDisplays) / sizeof(kUnitDisplays[0]) == kAudioUnitParameterUnit_CustomUnit);

// AttachAUParameter registers for events and NotifyEvent sends them with the address built here.
// Both must name the same instance, id, scope and element, or the adapter would not hear its own
// changes.
AudioUnitParameter MakeParameter(AudioUnit instance, AudioUnitParameterID id)
{
    return AudioUnitParameter{instance, id, kAudioUnitScope_Global, 0};
}

} // namespace

// ---- CAUParamInfoAdapter ----

CAUHostParamAdapter::CAUParamInfoAdapter::CAUParamInfoAdapter(CAUHostParamAdapter& owner) : m_pOwner(&owner)
{
}

// The mapper is cloned because each descriptor deletes its own in the destructor. The event
// provider is not in the list, so a copy starts with a fresh one.
CAUHostParamAdapter::CAUParamInfoAdapter::CAUParamInfoAdapter(const CAUParamInfoAdapter& other)
    : IConstObjectInfo(), IConstParamInfo(), IParamValueToText(), m_pOwner(other.m_pOwner),
      m_Name(other.m_Name), m_Unit(other.m_Unit), m_Comment(other.m_Comment), m_MinValue(other.m_MinValue),
      m_MaxValue(other.m_MaxValue), m_DefaultValue(other.m_DefaultValue),
      m_pPositionMapper(other.m_pPositionMapper != nullptr ? other.m_pPositionMapper->Clone() : nullptr),
      m_ValueType(other.m_ValueType), m_ValueStrings(static_cast<CFArrayRef>(CFRetain(other.m_ValueStrings)))
{
}

CAUHostParamAdapter::CAUParamInfoAdapter::~CAUParamInfoAdapter()
{
    ReleaseValueStrings();
    delete m_pPositionMapper;
}

const char* CAUHostParamAdapter::CAUParamInfoAdapter::GetName() const
{
    return m_Name.GetString();
}

const char* CAUHostParamAdapter::CAUParamInfoAdapter::GetComment() const
{
    return m_Comment.GetString();
}

const Runtime::IClonableNamedObjectsFactory* CAUHostParamAdapter::CAUParamInfoAdapter::GetMetadata() const
{
    return nullptr;
}

Core::IEventProvider& CAUHostParamAdapter::CAUParamInfoAdapter::GetEventProvider() const
{
    return m_InfoChanged;
}

std::int32_t CAUHostParamAdapter::CAUParamInfoAdapter::GetValueType() const
{
    return m_ValueType;
}

const char* CAUHostParamAdapter::CAUParamInfoAdapter::GetUnit() const
{
    return m_Unit.GetString();
}

const Objects::IParamValueToText* CAUHostParamAdapter::CAUParamInfoAdapter::GetValueToText() const
{
    return this;
}

const Objects::IParamPositionMapper* CAUHostParamAdapter::CAUParamInfoAdapter::GetPositionMapper() const
{
    // Callers map positions without checking: a descriptor whose info could not be read
    // still answers a mapper, over its (empty) range.
    static const Objects::CLinearPositionMapper kNoRangeMapper(Objects::kParamReal, 0.0, 0.0);
    return m_pPositionMapper != nullptr ? m_pPositionMapper : &kNoRangeMapper;
}

double CAUHostParamAdapter::CAUParamInfoAdapter::GetMinValue() const
{
    return m_MinValue;
}

double CAUHostParamAdapter::CAUParamInfoAdapter::GetDefaultValue() const
{
    return m_DefaultValue;
}

double CAUHostParamAdapter::CAUParamInfoAdapter::GetMaxValue() const
{
    return m_MaxValue;
}

// Each step runs only while text is still null, so one that fails leaves the work to the next.
// Without an instance the value strings are passed over too, even if the descriptor still holds
// them from an earlier attach.
void CAUHostParamAdapter::CAUParamInfoAdapter::ValueToText(char*& text, double value) const
{
    text = nullptr;
    const AudioUnit instance = m_pOwner->GetInstance();
    if (instance != nullptr)
    {
        const AudioUnitParameterID id = m_pOwner->GetParameterID();
        if (m_ValueStrings != nullptr)
        {
            // Checked before truncating: a value below the minimum (or not a number) names
            // no entry, and a huge one must not overflow the index.
            const double offset = value - m_MinValue;
            // With a minimum of 1 and three names, 2.7 gives offset 1.7 and the entry at index 1.
            // A value of 4.0 gives offset 3.0, which is not below the count, so the unit is asked
            // instead.
            const CFIndex count = CFArrayGetCount(m_ValueStrings);
            if (offset >= 0.0 && offset < static_cast<double>(count))
            {
                // The array keeps its reference to the entry, so nothing is released here. The
                // type is checked before use because the contents come from the unit.
                const auto* entry = static_cast<CFStringRef>(
                    CFArrayGetValueAtIndex(m_ValueStrings, static_cast<CFIndex>(offset)));
                if (entry != nullptr && CFGetTypeID(entry) == kCFStringTypeID)
                    text = NewUTF8Text(entry);
            }
        }
        if (text == nullptr)
        {
            // The request holds a pointer to the value, not the value, so this copy has to stay
            // alive until the property call returns.
            const auto single = static_cast<AudioUnitParameterValue>(value);
            AudioUnitParameterStringFromValue request{id, &single, nullptr};
            UInt32 size = sizeof(request);
            if (AudioUnitGetProperty(instance, kAudioUnitProperty_ParameterStringFromValue,
                                     kAudioUnitScope_Global, id, &request, &size) == noErr &&
                request.outString != nullptr)
            {
                text = NewUTF8Text(request.outString);
                // The unit hands over a new string.
                CFRelease(request.outString);
            }
        }
    }
    if (text == nullptr)
        Objects::FormatValueByType(text, m_ValueType, value);
}

bool CAUHostParamAdapter::CAUParamInfoAdapter::TextToValue(const char* text, double& value) const
{
    const AudioUnit instance = m_pOwner->GetInstance();
    if (text == nullptr || instance == nullptr)
        return false;
    const AudioUnitParameterID id = m_pOwner->GetParameterID();
    // Creation gives null for text that is not valid UTF-8; such text goes straight to the parser
    // by type.
    if (CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8))
    {
        AudioUnitParameterValueFromString request{id, string, 0.0f};
        UInt32 size = sizeof(request);
        const OSStatus status = AudioUnitGetProperty(instance, kAudioUnitProperty_ParameterValueFromString,
                                                     kAudioUnitScope_Global, id, &request, &size);
        // The unit only borrows the string for the call. Releasing it before the status is looked
        // at covers both outcomes.
        CFRelease(string);
        if (status == noErr)
        {
            value = request.outValue;
            return true;
        }
    }
    return Objects::ParseValue(text, value, m_ValueType);
}

Objects::IParamValueToText* CAUHostParamAdapter::CAUParamInfoAdapter::Clone() const
{
    return new (std::nothrow) CAUParamInfoAdapter(*this);
}

// Both early returns come before the first member is written, so a failed read leaves the old
// name, range, type and mapper matching each other. A successful read rewrites them in place: text
// and mapper pointers obtained earlier must not be used after another attach.
void CAUHostParamAdapter::CAUParamInfoAdapter::RefreshAUParamInfo()
{
    const AudioUnit instance = m_pOwner->GetInstance();
    if (instance == nullptr)
        return;
    const AudioUnitParameterID id = m_pOwner->GetParameterID();
    AudioUnitParameterInfo info;
    std::memset(&info, 0, sizeof(info));
    UInt32 size = sizeof(info);
    if (AudioUnitGetProperty(instance, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info,
                             &size) != noErr)
        return;

    // With this flag the unit passes its references to the name, and to a custom unit's name, on
    // to the host, which has to release them once their text is copied. Without it they still
    // belong to the unit.
    const bool ownsNames = (info.flags & kAudioUnitParameterFlag_CFNameRelease) != 0;
    const bool hasCFName = (info.flags & kAudioUnitParameterFlag_HasCFNameString) != 0;
    if (hasCFName && info.cfNameString != nullptr)
        m_Name = ToUTF8String(info.cfNameString);
    else
    {
        // The C name fills its field without a terminator when it is exactly that long.
        char name[kAudioUnitParameterNameSize + 1] = {};
        std::memcpy(name, info.name, kAudioUnitParameterNameSize);
        m_Name.SetText(name);
    }
    if (hasCFName && ownsNames)
        CFRelease(info.cfNameString);

    // Each read starts over, so that nothing of an earlier parameter survives.
    m_Unit.SetText("");
    m_ValueType = Objects::kParamReal;
    ReleaseValueStrings();
    // The unitName field has a meaning only for custom units, so it is neither read nor released
    // for others.
    if (info.unit == kAudioUnitParameterUnit_CustomUnit)
    {
        m_Unit = ToUTF8String(info.unitName);
        if (ownsNames && info.unitName != nullptr)
            CFRelease(info.unitName);
    }
    else if (info.unit < kAudioUnitParameterUnit_CustomUnit)
    {
        // The unit number is unsigned, so the one upper bound is a complete range check. Numbers
        // above CustomUnit skip both branches and keep the type set by the reset, kParamReal.
        const UnitDisplay& display = kUnitDisplays[info.unit];
        if (display.text != nullptr)
            m_Unit.SetText(display.text);
        if (display.valueType >= 0)
            m_ValueType = display.valueType;
    }
    // The previous array was released above; storing a new one over it without that would leak its
    // reference.
    if (info.unit == kAudioUnitParameterUnit_Indexed)
    {
        CFArrayRef strings = nullptr;
        UInt32 stringsSize = sizeof(strings);
        if (AudioUnitGetProperty(instance, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global,
                                 id, &strings, &stringsSize) == noErr &&
            strings != nullptr)
        {
            // The unit hands over its reference; anything but an array is not kept.
            if (CFGetTypeID(strings) == kCFArrayTypeID)
                m_ValueStrings = strings;
            else
                CFRelease(strings);
        }
    }

    m_MinValue = info.minValue;
    m_MaxValue = info.maxValue;
    m_DefaultValue = info.defaultValue;

    // The mapper is built last because it takes the type and range just stored. If the allocation
    // fails the pointer becomes null, and GetPositionMapper falls back to its static mapper.
    delete m_pPositionMapper;
    if ((info.flags & kAudioUnitParameterFlag_DisplayLogarithmic) != 0)
        m_pPositionMapper =
            new (std::nothrow) Objects::CLogPositionMapper(m_ValueType, m_MinValue, m_MaxValue);
    else
        m_pPositionMapper =
            new (std::nothrow) Objects::CLinearPositionMapper(m_ValueType, m_MinValue, m_MaxValue);
}

// The null check is needed because CFRelease must not be given null. Clearing the member lets a
// refresh and the destructor both call this without releasing the array twice.
void CAUHostParamAdapter::CAUParamInfoAdapter::ReleaseValueStrings()
{
    if (m_ValueStrings != nullptr)
        CFRelease(m_ValueStrings);
    m_ValueStrings = nullptr;
}

// ---- CAUHostParamAdapter ----

CAUHostParamAdapter::CAUHostParamAdapter() : m_Descriptor(*this) {}

// The listener holds a raw pointer to this object and its callback uses the event providers, so it
// has to go before the members are destroyed.
CAUHostParamAdapter::~CAUHostParamAdapter()
{
    DisposeListener();
}

// Also serves to bind the adapter again: the old listener goes first, so that events of the
// previous parameter are not reported as changes of the new one. Call it on the main thread, where
// the listener is created and disposed.
void CAUHostParamAdapter::AttachAUParameter(AudioUnit instance, AudioUnitParameterID id)
{
    DisposeListener();
    // The id first: whoever sees the instance sees its id.
    m_ParameterID.store(id, std::memory_order_release);
    m_Instance.store(instance, std::memory_order_release);
    if (instance == nullptr)
        return;
    // A listener that cannot be created does not fail the attach. Values can still be read and set
    // and the info is still read, but no change or gesture is reported back; HasListener tells the
    // difference.
    AUEventListenerRef listener = nullptr;
    if (AUEventListenerCreate(&AUParameterEventCallback, this, CFRunLoopGetMain(), kCFRunLoopDefaultMode,
                              kNotificationInterval, kValueChangeGranularity, &listener) == noErr &&
        listener != nullptr)
    {
        m_Listener = listener;
        AudioUnitEvent event{};
        event.mArgument.mParameter = MakeParameter(instance, id);
        for (AudioUnitEventType type :
             {kAudioUnitEvent_ParameterValueChange, kAudioUnitEvent_BeginParameterChangeGesture,
              kAudioUnitEvent_EndParameterChangeGesture})
        {
            event.mEventType = type;
            // The listener takes one event type at a time, so the same description is registered
            // three times with only its type changed.
            AUEventListenerAddEventType(listener, this, &event);
        }
    }
    m_Descriptor.RefreshAUParamInfo();
}

// Runs on the main run loop for changes made through this adapter and for those made elsewhere.
// The value passed in is ignored: listeners call GetValue and so get what the unit holds by then.
void CAUHostParamAdapter::AUParameterEventCallback(void* userData, void* /*object*/,
                                                   const AudioUnitEvent* event, UInt64 /*eventHostTime*/,
                                                   AudioUnitParameterValue /*parameterValue*/)
{
    // The pointer was given to AUEventListenerCreate as this same class, so casting back to it is
    // exact. Registering a pointer to a base instead would break the cast.
    auto* self = static_cast<CAUHostParamAdapter*>(userData);
    if (self == nullptr || event == nullptr)
        return;
    switch (event->mEventType)
    {
    case kAudioUnitEvent_ParameterValueChange:
        self->m_ValueChanged.Notify();
        break;
    case kAudioUnitEvent_BeginParameterChangeGesture:
        // The flag is stored before the notification, so that a handler asking IsCaptured sees the
        // new state. For a gesture begun in BeginCapture it is already set; for one begun in the
        // unit's own view it is set here.
        self->m_bCaptured.store(true, std::memory_order_release);
        self->m_CaptureBegun.Notify();
        break;
    case kAudioUnitEvent_EndParameterChangeGesture:
        self->m_bCaptured.store(false, std::memory_order_release);
        self->m_CaptureEnded.Notify();
        break;
    default:
        break;
    }
}

// Does nothing without a listener, so the destructor may call it after a detach has already done
// the work.
void CAUHostParamAdapter::DisposeListener()
{
    if (m_Listener == nullptr)
        return;
    AUListenerDispose(m_Listener);
    m_Listener = nullptr;
}

void CAUHostParamAdapter::NotifyEvent(AudioUnitEventType type) const // audio thread
{
    const AudioUnit instance = GetInstance();
    if (instance == nullptr)
        return;
    AudioUnitEvent event{};
    event.mEventType = type;
    event.mArgument.mParameter = MakeParameter(instance, GetParameterID());
    // The first null names no sending listener, so none is left out of the delivery. This
    // adapter's own listener depends on that to hear the changes made here.
    AUEventListenerNotify(nullptr, nullptr, &event);
}

Core::IEventProvider& CAUHostParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CAUHostParamAdapter::GetValue() const // audio thread
{
    const AudioUnit instance = GetInstance();
    if (instance == nullptr)
        return 0.0;
    AudioUnitParameterValue value = 0.0f;
    if (AudioUnitGetParameter(instance, GetParameterID(), kAudioUnitScope_Global, 0, &value) != noErr)
        return 0.0;
    // The single-precision value is widened, so a parameter set to 0.1 reads back as about
    // 0.10000000149.
    return value;
}

const CAUHostParamAdapter::IConstParamInfo& CAUHostParamAdapter::GetInfo() const
{
    return m_Descriptor;
}

// The same object as GetInfo returns, seen through another interface. It is a member, so the
// reference stays good for the adapter's life and a later attach changes what it answers.
const DataModel::IConstObjectInfo& CAUHostParamAdapter::GetObjectInfo() const
{
    return m_Descriptor;
}

char* CAUHostParamAdapter::GetValueAsText() const
{
    return DataModel::FormatValueWithUnit(m_Descriptor, GetValue());
}

bool CAUHostParamAdapter::SetValueFromText(const char* text)
{
    return DataModel::SetValueFromText(*this, text);
}

void CAUHostParamAdapter::SetValue(double value) // audio thread
{
    const AudioUnit instance = GetInstance();
    // Not a number has no place in any range.
    if (instance == nullptr || value != value)
        return;
    // The unit holds single precision: compared as such, so that setting the value it
    // holds again makes no call and no event.
    const auto single = static_cast<AudioUnitParameterValue>(value);
    // For 0.1 the unit holds about 0.10000000149. Compared as doubles the two would differ and
    // each repeated call would post an event; narrowed to single precision they are equal.
    if (static_cast<AudioUnitParameterValue>(GetValue()) == single)
        return;
    AudioUnitSetParameter(instance, GetParameterID(), kAudioUnitScope_Global, 0, single, 0);
    // Setting the parameter does not by itself tell event listeners, so the change is posted here.
    // ValueChanged is not raised directly; it follows from the callback on the main run loop.
    NotifyEvent(kAudioUnitEvent_ParameterValueChange);
}

// The exchange lets only the call that turns the flag from false to true announce the gesture.
// Calls do not nest: after two begins, the first EndCapture ends the gesture and a second one
// posts nothing.
void CAUHostParamAdapter::BeginCapture()
{
    if (!m_bCaptured.exchange(true, std::memory_order_acq_rel))
        NotifyEvent(kAudioUnitEvent_BeginParameterChangeGesture);
}

void CAUHostParamAdapter::EndCapture()
{
    if (m_bCaptured.exchange(false, std::memory_order_acq_rel))
        NotifyEvent(kAudioUnitEvent_EndParameterChangeGesture);
}

bool CAUHostParamAdapter::IsCaptured() const
{
    return m_bCaptured.load(std::memory_order_acquire);
}

Core::IEventProvider& CAUHostParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Core::IEventProvider& CAUHostParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

} // namespace Corvel::Audio::AUHost

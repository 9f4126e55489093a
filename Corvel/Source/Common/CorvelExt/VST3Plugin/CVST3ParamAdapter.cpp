/*
 * Keeps one parameter's value in two forms, plain for the core and normalized for the host, and
 * carries changes between the two sides. A core edit enters through SetValue, which stores both
 * forms and reports the new value by one route: the current block's output changes, the handler
 * itself on the UI thread, or the notifier's queue. Host values enter through SetFromHost and end
 * at the core's change event, so they do not echo back. Gestures go to the handler or the queue,
 * and both of these routes need a handler set by SetComponentHandler first.
 */
#include "CorvelExt/VST3Plugin/CVST3ParamAdapter.h"

#include "Audio/Plugin/ParamNormalization.h"
#include "CorvelExt/VST3Plugin/CVST3HostNotifier.h"
#include "DataModel/CaptureObjectHelpers.h"
#include "System/IThreadInvoker.h"

namespace CorvelExt::VST3Plugin
{

namespace
{

// Set by the component around each block on the thread that processes it. Initial-exec:
// a dlopen'ed module's dynamic thread storage would be allocated on a thread's first
// block; one pointer fits the static reserve the loader keeps for such modules.
thread_local VST3::IParameterChanges* t_BlockOutputChanges __attribute__((tls_model("initial-exec"))) = nullptr;

bool IsNaN(double value)
{
    // NaN is unequal even to itself; once stored, it would make the next equality check see a
    // change whatever the new value was.
    return value != value;
}

} // namespace

CVST3ParamAdapter::CVST3ParamAdapter(const IConstParamInfo& description, const IMIDICCSetting& setting,
                                     VST3::ParamID id, CVST3HostNotifier* notifier)
    : m_ID(id), m_pNotifier(notifier), m_pSetting(&setting)
{
    m_Info.CopyPropertiesFrom(description);
    m_Info.AttachMetadata(description.GetMetadata(), false);
    const double value = description.GetDefaultValue();
    m_Plain.store(value);
    // ToNormalized reads m_Info, so the description has to be copied before the default is
    // converted.
    m_Normalized.store(ToNormalized(value));
}

CVST3ParamAdapter::~CVST3ParamAdapter() = default;

Corvel::Core::IEventProvider& CVST3ParamAdapter::GetValueChangedEvent() const
{
    return m_ValueChanged;
}

double CVST3ParamAdapter::GetValue() const
{
    return m_Plain.load(std::memory_order_acquire);
}

const Corvel::DataModel::IConstObjectInfo& CVST3ParamAdapter::GetObjectInfo() const
{
    return m_Info;
}

const CVST3ParamAdapter::IConstParamInfo& CVST3ParamAdapter::GetInfo() const
{
    return m_Info;
}

char* CVST3ParamAdapter::GetValueAsText() const
{
    return Corvel::DataModel::FormatValueWithUnit(m_Info, GetValue());
}

bool CVST3ParamAdapter::SetValueFromText(const char* text)
{
    return Corvel::DataModel::SetValueFromText(*this, text);
}

void CVST3ParamAdapter::SetValue(double plain) // audio thread
{
    if (IsNaN(plain))
        return;
    const double normalized = ToNormalized(plain);
    m_Normalized.store(normalized, std::memory_order_release);
    // The exchange stores and fetches the old value in one step, so when two threads set the same
    // new value, just one of them goes on to report it.
    const double old = m_Plain.exchange(plain, std::memory_order_acq_rel);
    if (plain == old)
        return;

    // Inside a block the host takes the value from the block's output changes.
    if (!AddToBlockOutputChanges(normalized) && m_pHandler.load(std::memory_order_acquire) != nullptr)
    {
        if (IsUIThread())
        {
            if (VST3::IComponentHandler* handler = PrepareDirectCall())
                handler->performEdit(m_ID, normalized);
        }
        else if (m_pNotifier != nullptr)
        {
            // The result can be ignored: a full queue is remembered as an overflow, and the next
            // delivery asks the host to read the values again.
            m_pNotifier->Push(CVST3HostNotifier::Kind::PerformEdit, m_ID, normalized);
        }
    }
    // The core's listeners hear of the change whichever route it took, also when no handler is
    // set.
    m_ValueChanged.Notify();
}

void CVST3ParamAdapter::BeginCapture() // audio thread
{
    if (m_Captured.exchange(1, std::memory_order_acq_rel) == 1)
        return;
    ReportGesture(true);
    m_CaptureBegun.Notify();
}

void CVST3ParamAdapter::EndCapture() // audio thread
{
    // Captures are a flag, not a count: after two BeginCapture calls the first EndCapture ends the
    // gesture and the second returns here.
    if (m_Captured.exchange(0, std::memory_order_acq_rel) != 1)
        return;
    ReportGesture(false);
    m_CaptureEnded.Notify();
}

bool CVST3ParamAdapter::IsCaptured() const
{
    return m_Captured.load(std::memory_order_acquire) == 1;
}

Corvel::Core::IEventProvider& CVST3ParamAdapter::GetCaptureBegunEvent() const
{
    return m_CaptureBegun;
}

Corvel::Core::IEventProvider& CVST3ParamAdapter::GetCaptureEndedEvent() const
{
    return m_CaptureEnded;
}

void CVST3ParamAdapter::SetFromHost(double normalized) // audio thread
{
    if (IsNaN(normalized))
        return;
    // Both forms must match. They are separate atomics, so while SetValue on another thread is
    // between its two stores, m_Normalized can already equal the host's value with m_Plain still
    // old.
    if (normalized == m_Normalized.load(std::memory_order_acquire) &&
        normalized == ToNormalized(m_Plain.load(std::memory_order_acquire)))
        return;
    m_Normalized.store(normalized, std::memory_order_release);
    const double plain = ToPlain(normalized);
    // When the plain value comes out the same, m_Normalized still keeps exactly what the host
    // sent, but no event is raised.
    if (IsNaN(plain) || m_Plain.exchange(plain, std::memory_order_acq_rel) == plain)
        return;
    m_ValueChanged.Notify();
}

void CVST3ParamAdapter::SetValueWithoutHost(double plain) // audio thread
{
    if (IsNaN(plain))
        return;
    m_Normalized.store(ToNormalized(plain), std::memory_order_release);
    if (m_Plain.exchange(plain, std::memory_order_acq_rel) != plain)
        m_ValueChanged.Notify();
}

double CVST3ParamAdapter::ToPlain(double normalized) const // audio thread
{
    return Corvel::Audio::Plugin::ParamValueFromNormalized(m_Info, *m_pSetting, normalized);
}

double CVST3ParamAdapter::ToNormalized(double plain) const // audio thread
{
    return Corvel::Audio::Plugin::NormalizedFromParamValue(m_Info, *m_pSetting, plain);
}

double CVST3ParamAdapter::GetNormalized() const
{
    return m_Normalized.load(std::memory_order_acquire);
}

void CVST3ParamAdapter::SetComponentHandler(VST3::IComponentHandler* handler,
                                            Corvel::System::IThreadInvoker* invoker)
{
    // The invoker goes in before the handler: a thread that sees the new handler then also sees
    // its invoker. In the other order it could find a null invoker, take itself for the UI thread
    // and call the host directly.
    m_pInvoker.store(invoker, std::memory_order_release);
    m_pHandler.store(handler, std::memory_order_release);
}

void CVST3ParamAdapter::SetBlockOutputChanges(VST3::IParameterChanges* changes) // audio thread
{
    // Changes the calling thread's pointer only, for every adapter used on that thread, so it must
    // be set and cleared on the thread that processes the block.
    t_BlockOutputChanges = changes;
}

VST3::IParameterChanges* CVST3ParamAdapter::GetBlockOutputChanges() // audio thread
{
    return t_BlockOutputChanges;
}

bool CVST3ParamAdapter::AddToBlockOutputChanges(double normalized) const // audio thread
{
    VST3::IParameterChanges* changes = t_BlockOutputChanges;
    if (changes == nullptr)
        return false;
    // A host whose changes are full still learns of the value, through the notifier.
    VST3::int32 queueIndex = 0;
    VST3::IParamValueQueue* queue = changes->addParameterData(m_ID, queueIndex);
    VST3::int32 pointIndex = 0;
    // The point sits at sample offset 0, so the value counts from the block's start, whenever
    // during the block it was set.
    return queue != nullptr && queue->addPoint(0, normalized, pointIndex) == VST3::kResultOk;
}

bool CVST3ParamAdapter::IsUIThread() const
{
    Corvel::System::IThreadInvoker* invoker = m_pInvoker.load(std::memory_order_acquire);
    return invoker == nullptr || invoker->IsCurrentThread();
}

VST3::IComponentHandler* CVST3ParamAdapter::PrepareDirectCall() const
{
    if (m_pNotifier != nullptr)
        m_pNotifier->Deliver();
    // Loaded after Deliver, since the host calls made there may lead to a different handler or
    // none.
    return m_pHandler.load(std::memory_order_acquire);
}

void CVST3ParamAdapter::ReportGesture(bool begin) // audio thread
{
    if (m_pHandler.load(std::memory_order_acquire) == nullptr)
        return;
    // Gestures have no place in a block's output changes, so even inside a block a begin or end
    // from a foreign thread is queued.
    if (IsUIThread())
    {
        if (VST3::IComponentHandler* handler = PrepareDirectCall())
        {
            if (begin)
                handler->beginEdit(m_ID);
            else
                handler->endEdit(m_ID);
        }
        return;
    }
    if (m_pNotifier != nullptr)
        m_pNotifier->Push(begin ? CVST3HostNotifier::Kind::BeginEdit : CVST3HostNotifier::Kind::EndEdit, m_ID,
                          0.0);
}

} // namespace CorvelExt::VST3Plugin

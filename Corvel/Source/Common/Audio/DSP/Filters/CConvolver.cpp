/*
 * Convolves each channel with an impulse response that is shaped and partitioned away from the
 * audio thread. Posted property changes trigger PrepareImpulseResponse on a pool; it builds one
 * convolver per channel plus two display curves and publishes them under the job's swap lock.
 * ProcessBlock sees the new version number, moves the convolvers into the idle one of two banks
 * and crossfades from the old bank. Objects the audio thread replaces are queued, and a later
 * preparation pass deletes them. OnSetup must run before convolution can start, since it sizes the
 * banks, commands and tasks. A channel without a convolver passes its input through.
 */
#include "Audio/DSP/Filters/CConvolver.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/CBgPartitionedConvolver.h"
#include "Audio/DSP/Filters/CMixFunction.h"
#include "Audio/DSP/Filters/ConvolutionBufferHelpers.h"
#include "Audio/DSP/Filters/IConvolverAudioDataServices.h"
#include "Audio/DSP/Filters/RealFFTFloat.h"
#include "Audio/DSP/Filters/TwoStagePartitionedConvolver.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "Math/CFunctionMTRefCountProxy.h"
#include "Math/LookupTableFunctions.h"
#include "System/CScopedLock.h"
#include "System/CWorkerThreadsPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::CLinearPositionMapper;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using partconv::NextPowerOfTwo;
using partconv::TwoStagePartitionedConvolver;

using CParamInfos = CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;
using CCurveInfos = CoreUtilities::TDynamicCollection<CCurveInfo, IConstCurveInfo>;

// This is -200 dB relative to 1.0. Samples at or below it at the end of a response are trimmed,
// which shortens the convolution.
constexpr float kAudibleThreshold = 1e-10f;
// Stands in wherever a set-up gives no positive block size.
constexpr std::int32_t kDefaultBlockSize = 512;
constexpr std::int32_t kMaxTailBlock = 16384;
// Upper edge of the spectrum curve in Hz; it has to agree with the maximum of the frequency
// description in GetCurveInfos.
constexpr double kSpectrumTop = 22000.0;
// 1 / 0.04 s: the crossfade to a new impulse response lasts 40 ms.
constexpr double kCrossfadeRate = 25.0;

// Null means that no audio data can be read: Shape then gives up and the audio passes through. It
// is atomic because preparations read it on pool threads.
std::atomic<const IConvolverAudioDataServices*> g_pAudioDataServices{nullptr};

const CParamInfos& GetConvolverParamInfos()
{
    static const CParamInfos infos = [] {
        CParamInfos params;
        auto& v = params.GetVector();
        // The entries are placed by their enumerators, so the collection has its full size before
        // the first assignment, and the order of the lines below does not matter.
        v.SetSize(CConvolver::kParamCount);
        const auto real = [](const char* name, const char* unit, const char* format, double minimum, double maximum,
                             double defaultValue) {
            return CParamInfo(kParamReal, name, unit, "", new CParamValueToText(format, false), minimum, maximum,
                              defaultValue);
        };
        v[CConvolver::kMixParam] = real("IR Mix", "%", "%.0f", 0.0, 100.0, 100.0);
        v[CConvolver::kShiftParam] = real("IR Shift", "Oct", "%+.2f", -2.0, 2.0, 0.0);
        v[CConvolver::kNormalizeParam] = CParamInfo(kParamInteger, "IR Normalize", "", "",
                                                    new CEnumToText("None;Energy;Amplitude"), 0.0, 2.0, 1.0);
        v[CConvolver::kGainParam] = real("IR Gain", "dB", "%+.1f", -20.0, 20.0, 0.0);
        v[CConvolver::kReverseParam] =
            CParamInfo(kParamBoolean, "IR Reverse", "", "", new CEnumToText("No;Yes"), 0.0, 1.0, 0.0);
        v[CConvolver::kStartParam] = real("IR Start", "%", "%.1f", 0.0, 100.0, 0.0);
        v[CConvolver::kLengthParam] = real("IR Length", "%", "%.1f", 0.0, 100.0, 100.0);
        v[CConvolver::kFadeInParam] = real("IR Fade In", "%", "%.1f", 0.0, 100.0, 0.0);
        v[CConvolver::kFadeInRateParam] = real("IR Fade In Rate", "%", "%.0f", -100.0, 100.0, 0.0);
        // Shown inverted: position 0 reads 100.
        v[CConvolver::kFadeOutParam] =
            CParamInfo(kParamReal, "IR Fade Out", "%", "", new CParamValueToText("%.0f", false), 0.0, 100.0, 0.0,
                       new CLinearPositionMapper(kParamReal, 100.0, 0.0));
        v[CConvolver::kFadeOutRateParam] = real("IR Fade Out Rate", "%", "%.0f", -100.0, 100.0, 0.0);
        return params;
    }();
    return infos;
}

const CParamInfos& GetOutputParamInfos()
{
    static const CParamInfos infos = [] {
        CParamInfos params;
        params.GetVector().SetSize(1);
        params.GetVector()[0] = CParamInfo(kParamReal, "IR Length", "s", "", new CParamValueToText("%.3f", false),
                                           0.0, 9999999.0, 0.0);
        return params;
    }();
    return infos;
}

const CCurveInfos& GetCurveInfos()
{
    static const CCurveInfos infos = [] {
        CCurveInfos curves;
        curves.GetVector().SetSize(2);
        const CParamInfo time(kParamReal, "time", "", "", nullptr, 0.0, 1.0, 0.0);
        const CParamInfo waveValue(kParamReal, "value", "", "", nullptr, -1.0, 1.0, 0.0);
        const CParamInfo frequency(kParamReal, "frequency", "", "", nullptr, 20.0, 22000.0, 0.0);
        const CParamInfo spectrumValue(kParamReal, "value", "", "", nullptr, 0.0, 1.0, 1.0);
        curves.GetVector()[CConvolver::kWaveformCurve] = CCurveInfo("Waveform", "", time, waveValue, nullptr);
        curves.GetVector()[CConvolver::kSpectrumCurve] =
            CCurveInfo("Spectrum", "", frequency, spectrumValue, nullptr);
        return curves;
    }();
    return infos;
}

const CCustomPropertyInfo& GetImpulseResponseInfo()
{
    // Runs once, on the first call. The loaders are therefore taken from the services registered
    // at that moment; services set after the first convolver has been constructed add none to this
    // description.
    static const CCustomPropertyInfo info = [] {
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddIsReferenceParam();
        // The audio-file loaders belong to the layer that defines audio data.
        if (const IConvolverAudioDataServices* services = g_pAudioDataServices.load())
            services->AddAudioFileLoaders(metadata);
        metadata.AddLockedParam(false);
        return CCustomPropertyInfo("", "", &metadata);
    }();
    return info;
}

const CFilterProductInfo& GetConvolverProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Convolver", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

float FlushToZero(float value)
{
    // Subnormal numbers can slow arithmetic down a great deal on common processors. A value of
    // 1e-40 becomes 0, while 1e-30 is still a normal float and stays.
    return std::fpclassify(value) == FP_SUBNORMAL ? 0.0f : value;
}

// Values arrive from hosts and presets: anything outside the description's range is
// brought back into it, and a NaN reads as the default.
double GetParam(const CFilterProperties& properties, std::int32_t index)
{
    const IConstParamInfo& info = GetConvolverParamInfos().GetAt(index);
    const auto& values = properties.GetParamsValues();
    if (index < values.GetCount())
    {
        const double value = values.GetValue(index);
        // The test comes before the clamp because std::clamp compares, and every comparison with a
        // NaN is false, so the NaN would come straight back out.
        if (!std::isnan(value))
            return std::clamp(value, info.GetMinValue(), info.GetMaxValue());
    }
    return info.GetDefaultValue();
}

std::int64_t TruncateLength(double value)
{
    // Written as a negated comparison so that a NaN gives 0 as well as zero and negative values.
    if (!(value > 0.0))
        return 0;
    // The cap lies just below the largest 64-bit integer, about 9.22e18; converting a double
    // beyond that range is undefined.
    return static_cast<std::int64_t>(std::min(value, 9.0e18));
}

// Index of the last sample louder than the threshold, plus one.
std::int64_t GetAudibleLength(const float* samples, std::int64_t length, std::int32_t stride)
{
    if (samples == nullptr)
        return 0;
    // Searches from the end, so gaps inside the response are kept and only the quiet end is
    // dropped: 0.5, 0, 0.2, 0 gives 3. A response with nothing audible gives 0.
    for (std::int64_t i = length; i > 0; --i)
        if (std::fabs(samples[(i - 1) * stride]) > kAudibleThreshold)
            return i;
    return 0;
}

// Samples of a channel that lie within the data's length; a shared-sample stream has them all.
std::int64_t GetAvailable(const IAudioStream& stream, std::int64_t length)
{
    return stream.GetStride() != 0 ? std::min<std::int64_t>(length, std::max(stream.GetLength(), 0)) : length;
}

// A reference-counted proxy over function, so that readers on other threads may keep it.
Math::IFunction* WrapShared(std::unique_ptr<Math::IFunction> function)
{
    // If this allocation throws, function still owns the curve and frees it; only afterwards does
    // ownership pass to the proxy.
    auto proxy = std::make_unique<Math::CFunctionMTRefCountProxy>(function.get());
    function.release(); // the proxy's now, also when it could not hold it
    // An empty proxy is freed on return, and the null result lets the caller fall back to a
    // constant curve.
    if (proxy->GetItem() == nullptr)
        return nullptr;
    return proxy.release();
}

} // namespace

// The impulse response a preparation shapes: the property's own data, or channels of
// its own (resampled, copied or both).
struct CConvolver::CPreparedIR
{
    // Stays false until the response has passed every check in Shape. While it is false no
    // convolver is built, so the audio passes through.
    bool present = false;
    // Set while the data is the property value's own.
    const DataModel::Objects::IDynamicPropertyValue* ownerValue = nullptr;
    // Its channels point either into the property's data or at the collection below, so it is only
    // usable while that source lives.
    CConvolverAudioDataView view;
    // The streams hold raw pointers into these buffers. Replacing a buffer makes them stale until
    // ViewOwned is called again.
    std::vector<std::vector<float>> owned;
    std::vector<CAudioStream> streams;
    std::unique_ptr<CAudioStreams> collection;

    std::int32_t GetChannelCount() const { return view.channels ? view.channels->GetCount() : 0; }
    const IAudioStream& GetChannel(std::int32_t c) const { return view.channels->GetAt(c); }

    // Views of the owned channels over their first `length` samples.
    void ViewOwned(double sampleRate, std::int64_t length)
    {
        // Streams and collection are rebuilt from scratch, because both the buffers and the length
        // may have changed since the last call. The collection is made last, as it is given the
        // address of the finished stream array.
        streams.clear();
        streams.reserve(owned.size());
        for (auto& channel : owned)
            streams.emplace_back(channel.data(), static_cast<std::int32_t>(length), 0, 1);
        collection = std::make_unique<CAudioStreams>(static_cast<std::int32_t>(streams.size()), streams.data(),
                                                     false);
        view.channels = collection.get();
        view.sampleRate = sampleRate;
        view.length = length;
        // The view no longer shows the property's own data, so BuildWaveform must not pass that
        // value on as its owner.
        ownerValue = nullptr;
    }
};

namespace {

// Fills the contiguous samples of destination with the convolver's input. A stride-0
// input (a constant stream, as silent streams are) carries no signal to convolve: it
// goes in as silence, so its value never rings through the response.
void GatherConvolverInput(const IAudioStream& input, IAudioStream& destination, float* samples,
                          std::int32_t count) // audio thread
{
    if (input.GetStride() == 0)
    {
        if (count > 0)
            std::fill_n(samples, count, 0.0f);
    }
    else
    {
        CopyAudioStream(input, destination, count);
    }
}

} // namespace

void CConvolverProcessCommand::Execute() // audio thread
{
    if (input == nullptr || output == nullptr)
        return;
    // The shortest of command, output and input decides the count: a command of 512 on an output
    // of 256 handles 256. A stride-0 input has one sample for every position, so its length sets
    // no limit.
    std::int32_t n = std::min(length, output->GetLength());
    if (input->GetStride() != 0)
        n = std::min(n, input->GetLength());
    if (n < 0)
        n = 0;
    // A missing convolver means pass-through, which is also how a failed preparation or a missing
    // response sounds.
    if (convolver == nullptr)
    {
        CopyAudioStream(*input, *output, n);
        return;
    }
    // Contiguous output can be written without a detour, and an equally contiguous input is read
    // where it lies. Other inputs are first gathered into the output, and a strided output takes
    // the scratch route further down.
    if (output->GetStride() == 1 && output->GetData() != nullptr)
    {
        float* out = output->GetData();
        if (input->GetStride() == 1 && input->GetConstData() != nullptr)
        {
            convolver->Process(input->GetConstData(), out, static_cast<std::size_t>(n));
        }
        else
        {
            // An interleaved input is gathered into the output and convolved there in
            // place; a constant one goes in as silence.
            GatherConvolverInput(*input, *output, out, n);
            convolver->Process(out, out, static_cast<std::size_t>(n));
        }
        // The response can ring on after its input has fallen silent, so the output counts as
        // sounding once the convolver has written to it.
        output->SetSilent(false);
        return;
    }
    // Commands for a crossfade carry no scratch, since they write to the temporary streams
    // themselves.
    if (scratch == nullptr)
        return;
    // An output the convolver cannot write directly goes through contiguous room.
    scratch->SetLength(n);
    float* room = scratch->GetData();
    if (room == nullptr && n > 0)
        return;
    GatherConvolverInput(*input, *scratch, room, n);
    convolver->Process(room, room, static_cast<std::size_t>(n));
    CopyAudioStream(*scratch, *output, n);
}

// The prepare command is bound to this object, which is why the copy constructor binds a new one
// instead of copying it. A channel limit of zero or less is raised to 1.
CConvolver::CConvolver(std::int32_t maxChannels)
    : m_ProcessInfo(maxChannels > 0 ? maxChannels : 1), m_PrepareCommand(this, &CConvolver::PrepareImpulseResponse)
{
    try
    {
        SetInputParamsInfo(GetConvolverParamInfos());
        m_InputCustomPropertiesInfo.GetVector().SetSize(1);
        m_InputCustomPropertiesInfo.GetVector()[0] = GetImpulseResponseInfo();
        m_OutputParamsInfo.GetVector().SetSize(1);
        m_OutputParamsInfo.GetVector()[0] = GetOutputParamInfos().GetAt(0);
        SetOutputCurvesInfo(GetCurveInfos());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory for the descriptions the filter describes fewer of them.
    }
    // Stands outside the try block, so the output curves are set up even when the descriptions
    // could not all be stored.
    InitOutputs();
}

// Convolvers, curves, commands and tasks are not taken over from the other filter. The copy begins
// with constant curves and has no response to convolve with until OnSetup and a preparation have
// run on it.
CConvolver::CConvolver(const CConvolver& other)
    : CBaseCoreDSPFilter(other), m_ProcessInfo(other.m_ProcessInfo),
      m_PrepareCommand(this, &CConvolver::PrepareImpulseResponse), m_ActiveBank(other.m_ActiveBank),
      m_OutputValues(other.m_OutputValues)
{
    InitOutputs();
    // A curve change that is still flagged on the source is flagged on the copy too.
    for (std::int32_t i = 0; i < 2; ++i)
        if (other.m_OutputCurveDirtyFlags.GetAt(i).IsDirty())
            m_OutputCurveDirtyFlags.GetAt(i).SetDirty();
}

CConvolver::~CConvolver()
{
    // The job stops first, because a preparation writes the pending convolvers and curves deleted
    // below. The tasks go next, since their commands point at convolvers. The release queue is
    // emptied last.
    m_Job.Stop();
    DeleteTasks();
    DestroyConvolvers(m_Banks[0]);
    DestroyConvolvers(m_Banks[1]);
    DestroyConvolvers(m_Pending);
    delete m_pPendingWaveform;
    delete m_pPendingSpectrum;
    for (Math::IFunction*& function : m_OutputCurveFunctions)
    {
        delete function;
        function = nullptr;
    }
    m_Job.RunDeferredReleases();
}

void CConvolver::InitOutputs()
{
    m_OutputCurveDirtyFlags.GetVector().SetSize(2);
    m_OutputCurves.SetCount(2);
    // Without a response the waveform is a flat 0 and the spectrum a flat 1, which matches audio
    // that passes through unchanged.
    m_OutputCurveFunctions[kWaveformCurve] = Math::CConstantFunction(0.0).Clone();
    m_OutputCurveFunctions[kSpectrumCurve] = Math::CConstantFunction(1.0).Clone();
    // Used when a clone could not be made. They are static, so a reference to one outlives the
    // filter.
    static const Math::CConstantFunction fallback[2] = {Math::CConstantFunction(0.0), Math::CConstantFunction(1.0)};
    for (std::int32_t i = 0; i < 2; ++i)
    {
        const Math::IFunction& fallbackCurve = fallback[i];
        m_OutputCurves.SetValue(i, m_OutputCurveFunctions[i] ? *m_OutputCurveFunctions[i] : fallbackCurve);
    }
}

IFilter* CConvolver::Clone() const
{
    // Gives null instead of an exception when there is no room for the new object.
    return new (std::nothrow) CConvolver(*this);
}

const IConstFilterProductInfo& CConvolver::GetProductInfo() const
{
    return GetConvolverProductInfo();
}

void CConvolver::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    if (m_Job.PostProperties(properties))
        m_Job.Trigger();
}

const IProcessInfo& CConvolver::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

std::int32_t CConvolver::GetTailLength() const // audio thread
{
    // Relaxed order is enough for a single number that no other data depends on.
    return m_ActiveTailLength.load(std::memory_order_relaxed);
}

void CConvolver::UpdateOutputs() // audio thread
{
    const double length = static_cast<double>(m_PendingIRLength.load(std::memory_order_relaxed));
    // Turns samples into seconds: 96000 samples at 48000 Hz read as 2. Without a sample rate it
    // shows 0 instead of dividing by zero.
    m_OutputValues.SetValue(0, m_SampleRate > 0.0 ? length / m_SampleRate : 0.0);
}

const ParamsInfo& CConvolver::GetOutputParamsInfo() const
{
    return m_OutputParamsInfo;
}

const OutputParamsValues& CConvolver::GetOutputParamsValues() const // audio thread
{
    return m_OutputValues;
}

const OutputCurvesValues& CConvolver::GetOutputCurvesValues() const
{
    return m_OutputCurves;
}

OutputChanges& CConvolver::GetOutputCurvesChanges()
{
    return m_OutputCurveDirtyFlags;
}

void CConvolver::SetAudioDataServices(const IConvolverAudioDataServices* services)
{
    g_pAudioDataServices.store(services);
}

const IConvolverAudioDataServices* CConvolver::GetAudioDataServices()
{
    return g_pAudioDataServices.load();
}

void CConvolver::SetMessageLog(Core::IMessageLog* log)
{
    m_pLog.store(log);
}

void CConvolver::Log(const char* text)
{
    // The pointer is loaded once, so a SetMessageLog call on another thread cannot turn it into
    // null between the test and the call.
    if (Core::IMessageLog* log = m_pLog.load())
        log->Log(0, text, 0);
}

// Picks the two partition sizes from the audible length and the block size. With rounded at 512, a
// response of 24000 samples uses shift 3 and a tail block of 4096; one of 100000 uses shift 5, and
// its tail block is 16384, exactly the cap.
CConvolver::CPartitioning CConvolver::ChoosePartitioning(std::int64_t effectiveLength, std::int32_t blockSize)
{
    CPartitioning result;
    const std::int32_t block = blockSize > 0 ? blockSize : kDefaultBlockSize;
    const auto rounded = static_cast<std::int64_t>(std::max<std::size_t>(NextPowerOfTwo(block), 2));
    std::int32_t shift;
    // Small blocks are shifted further so that the tail block does not become tiny. For a long
    // response, rounded at 16 gives 2048 and at 64 gives 4096.
    if (effectiveLength <= 32000)
        shift = rounded < 32 ? 4 : 3;
    else
        shift = rounded < 32 ? 7 : (rounded < 128 ? 6 : 5);
    const std::int64_t tail = std::min<std::int64_t>(rounded << shift, kMaxTailBlock);
    result.headBlock = block;
    result.tailBlock = static_cast<std::int32_t>(tail);
    // Past the first two tail blocks there must remain at least two more, and no fewer than 1024
    // samples. A tail block of 4096 thus needs 16384 samples or more, and one of 256 needs 1536.
    result.background =
        effectiveLength > 2 * tail && effectiveLength - 2 * tail >= std::max<std::int64_t>(2 * tail, 1024);
    return result;
}

// --- audio thread -------------------------------------------------------------------

void CConvolver::OnSilentBlock(std::int32_t) {} // audio thread

// Call it with the swap lock held and no crossfade running. It turns the idle bank into the active
// one, and the bank that was active becomes the one to fade out. The result tells whether anything
// was queued for release.
bool CConvolver::InstallPending(bool crossfade) // audio thread
{
    bool deferred = false;
    // Position 1 means no fade is in progress, so without a crossfade the new response takes over
    // at once.
    m_CrossfadePosition = crossfade ? 0.0f : 1.0f;
    m_AppliedVersion = m_PendingVersion.load(std::memory_order_relaxed);
    m_ActiveBank ^= 1;
    Convolvers& bank = m_Banks[m_ActiveBank];
    for (std::size_t c = 0; c < bank.size(); ++c)
    {
        // The slot still holds the response before the one fading out.
        if (bank[c] != nullptr)
        {
            // Nothing is deleted on the audio thread. The queue is emptied by the next preparation
            // pass, which the caller triggers when this function returns true.
            m_Job.DeferRelease(bank[c], &CConvolver::DestroyConvolver);
            deferred = true;
        }
        // Ownership moves to the bank. The pending slot is then cleared, or the next
        // PublishConvolvers would release the same convolver. Slots beyond the pending list become
        // null and pass audio through.
        bank[c] = c < m_Pending.size() ? m_Pending[c] : nullptr;
        if (c < m_Pending.size())
            m_Pending[c] = nullptr;
    }
    UpdateActiveTailLength();
    return deferred;
}

void CConvolver::UpdateActiveTailLength() // audio thread
{
    std::size_t longest = 0;
    for (const TwoStagePartitionedConvolver* convolver : m_Banks[m_ActiveBank])
        if (convolver != nullptr)
            longest = std::max(longest, convolver->GetIRLength());
    // The longest active response sets the tail, capped at the largest 32-bit value before the
    // cast.
    m_ActiveTailLength.store(static_cast<std::int32_t>(std::min<std::size_t>(longest, 0x7fffffff)),
                             std::memory_order_relaxed);
}

void CConvolver::RunCommands(std::int32_t count, bool onPool) // audio thread
{
    if (!onPool)
    {
        for (std::int32_t i = 0; i < count; ++i)
            m_Commands[i].Execute();
        return;
    }
    // A command without a convolver is a mere copy and is done on this thread, as is one that got
    // no task. All three loops below rely on the same answer, so the commands must not change
    // until the last wait is over.
    const auto pooled = [this](std::int32_t i) {
        return m_Commands[i].convolver != nullptr && m_Tasks[i] != nullptr;
    };
    // Every task is offered to the workers before this thread takes on any work, so that the
    // channels can run side by side.
    for (std::int32_t i = 0; i < count; ++i)
        if (pooled(i))
            m_Tasks[i]->Trigger();
    // Whatever no worker has started runs here, so progress never waits for a free worker.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (pooled(i))
            m_Tasks[i]->RunIfPending();
        else
            m_Commands[i].Execute();
    }
    // The tasks use the streams of this block, and a crossfade reads their output next, so none
    // may still be running on return.
    for (std::int32_t i = 0; i < count; ++i)
        if (pooled(i))
            m_Tasks[i]->Wait();
}

void CConvolver::ProcessBlock(const CProcessData& data) // audio thread
{
    bool changed = false;
    if (data.variations != nullptr)
    {
        changed = m_Job.PostProperties(data.variations->GetStartValues());
        // The call stands before the || so that it is made even when the start values have already
        // changed something; the other way round, the end values would be skipped.
        changed = m_Job.PostProperties(data.variations->GetEndValues()) || changed;
    }
    // OnSetup leaves this mark when the response must be rebuilt, so the job is triggered even if
    // no property differs.
    if (m_TriggerAfterSetup)
    {
        m_TriggerAfterSetup = false;
        changed = true;
    }
    bool deferred = false;
    // While a fade is running both banks are in use, so a newer response waits until it ends. The
    // acquire load pairs with the release in PublishConvolvers, and testing here first keeps
    // ordinary blocks free of the lock.
    if (m_CrossfadePosition >= 1.0f &&
        m_PendingVersion.load(std::memory_order_acquire) != m_AppliedVersion)
    {
        System::CScopedLock lock(m_Job.GetSwapLock());
        if (m_PendingVersion != m_AppliedVersion)
            deferred = InstallPending(m_LastBlockNonEmpty);
    }
    // Triggered after the lock is released. A queued release is reason enough, because only a
    // preparation pass deletes the old convolvers.
    if (changed || deferred)
        m_Job.Trigger();

    const std::int32_t n = data.sampleCount;
    if (data.inputs != nullptr && data.outputs != nullptr)
    {
        const std::int32_t channels = m_ChannelCount;
        // A channel the host does not supply becomes a null pointer, and Execute returns at once
        // for it.
        const auto input = [&](std::int32_t c) -> const IAudioStream* {
            return c < data.inputs->GetCount() ? &data.inputs->GetAt(c) : nullptr;
        };
        const auto output = [&](std::int32_t c) -> IAudioStream* {
            return c < data.outputs->GetCount() ? &data.outputs->GetAt(c) : nullptr;
        };
        // Taken after a possible InstallPending, which swaps the roles of the two banks.
        const Convolvers& active = m_Banks[m_ActiveBank];
        const Convolvers& previous = m_Banks[m_ActiveBank ^ 1];
        const auto slot = [](const Convolvers& bank, std::int32_t c) {
            return static_cast<std::size_t>(c) < bank.size() ? bank[c] : nullptr;
        };
        if (m_CrossfadePosition >= 1.0f)
        {
            for (std::int32_t c = 0; c < channels; ++c)
                m_Commands[c] = {};
            for (std::int32_t c = 0; c < channels; ++c)
            {
                CConvolverProcessCommand& command = m_Commands[c];
                command.input = input(c);
                command.output = output(c);
                command.convolver = slot(active, c);
                command.length = n;
                // Outside a crossfade the temporary streams are free to serve as scratch. Each
                // channel gets its own, because the commands may run at the same time.
                command.scratch = &m_TempStreams[2 * c];
            }
            RunCommands(channels, channels >= 2);
        }
        else
        {
            // During a crossfade each channel is convolved twice from the same input: command 2c
            // uses the old response and command 2c + 1 the new one. Channel 1 therefore owns
            // commands and streams 2 and 3.
            for (std::int32_t c = 0; c < channels; ++c)
            {
                CDynamicAudioStream& oldOut = m_TempStreams[2 * c];
                CDynamicAudioStream& newOut = m_TempStreams[2 * c + 1];
                oldOut.SetLength(std::max(n, 0));
                newOut.SetLength(std::max(n, 0));
                m_Commands[2 * c] = {};
                m_Commands[2 * c + 1] = {};
                m_Commands[2 * c].input = input(c);
                m_Commands[2 * c].output = &oldOut;
                m_Commands[2 * c].convolver = slot(previous, c);
                m_Commands[2 * c].length = n;
                m_Commands[2 * c + 1].input = input(c);
                m_Commands[2 * c + 1].output = &newOut;
                m_Commands[2 * c + 1].convolver = slot(active, c);
                m_Commands[2 * c + 1].length = n;
            }
            // Even a single channel goes to the pool here, since it brings two commands.
            RunCommands(2 * channels, true);
            float reached = m_CrossfadePosition;
            for (std::int32_t c = 0; c < channels; ++c)
            {
                IAudioStream* out = output(c);
                if (out == nullptr)
                    continue;
                // Each channel starts from the same position and advances its own copy. Advancing
                // the member inside the loop would start the second channel where the first one
                // ended.
                float position = m_CrossfadePosition;
                CrossfadeAudioStream(m_TempStreams[2 * c], m_TempStreams[2 * c + 1], *out, std::max(n, 0), position,
                                     m_CrossfadeStep);
                reached = position;
            }
            m_CrossfadePosition = reached;
        }
    }
    // After an empty block, as after a set-up, the next response is installed without a crossfade.
    m_LastBlockNonEmpty = n != 0;
}

// Collects the curves left by PublishCurves. Ownership moves to m_OutputCurveFunctions, and
// clearing the pending pointers keeps a later publication from releasing curves that are now on
// display.
void CConvolver::RefreshOutputObjects() // audio thread
{
    bool replaced = false;
    {
        System::CScopedLock lock(m_Job.GetSwapLock());
        if (m_pPendingWaveform != nullptr)
        {
            SetOutputCurve(kWaveformCurve, m_pPendingWaveform);
            m_pPendingWaveform = nullptr;
            replaced = true;
        }
        if (m_pPendingSpectrum != nullptr)
        {
            SetOutputCurve(kSpectrumCurve, m_pPendingSpectrum);
            m_pPendingSpectrum = nullptr;
            replaced = true;
        }
    }
    // The replaced curves wait in the release queue, so a pass of the job is needed to delete
    // them.
    if (replaced)
        m_Job.Trigger();
}

// The function must not be null, as it is dereferenced below. The curve it replaces is queued, not
// deleted, because this runs on the audio thread.
void CConvolver::SetOutputCurve(std::int32_t index, Math::IFunction* function) // audio thread
{
    if (m_OutputCurveFunctions[index] != nullptr)
        m_Job.DeferRelease(m_OutputCurveFunctions[index], &CConvolver::DeleteFunction);
    m_OutputCurveFunctions[index] = function;
    m_OutputCurves.SetValue(index, *function);
    m_OutputCurveDirtyFlags.GetAt(index).SetDirty();
}

// --- set-up ---------------------------------------------------------------------------

void CConvolver::DeleteTasks()
{
    // The tasks refer to elements of m_Commands, so they have to go before that vector is refilled
    // or destroyed.
    for (System::IWaitablePoolWorkerTask*& task : m_Tasks)
    {
        delete task;
        task = nullptr;
    }
    m_Tasks.clear();
}

void CConvolver::OnSetup(const CProcessSetup& setup, bool)
{
    // What follows changes banks, commands and pending objects without the swap lock, so the job
    // must be stopped first.
    m_Job.Stop();
    DeleteTasks();

    const std::int32_t channels = std::max({m_MaxInputChannels, m_MaxOutputChannels, 0});
    // Channel count, sample rate and block size all shape the built convolvers, so a change in one
    // of them makes the present set unusable. A move from 44100 to 48000 Hz, for example, gives
    // Shape a new target rate.
    bool changed = static_cast<std::size_t>(channels) != m_Banks[m_ActiveBank].size() ||
                   m_SampleRate != m_IRSampleRate;
    m_IRSampleRate = m_SampleRate;
    const std::int32_t blockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultBlockSize;
    changed = changed || blockSize != m_BlockSize;
    m_BlockSize = blockSize;

    // The idle bank is dropped in every case, so no crossfade carries on across a set-up.
    DestroyConvolvers(m_Banks[m_ActiveBank ^ 1]);
    if (changed || m_Job.HasPendingProperties())
    {
        DestroyConvolvers(m_Banks[m_ActiveBank]);
        m_Banks[0].assign(static_cast<std::size_t>(channels), nullptr);
        m_Banks[1].assign(static_cast<std::size_t>(channels), nullptr);
        delete m_pPendingWaveform;
        delete m_pPendingSpectrum;
        m_pPendingWaveform = m_pPendingSpectrum = nullptr;
        // The response must be rebuilt for the new set-up even when no value changes.
        m_RebuildRequested.store(true);
        m_TriggerAfterSetup = true;
    }
    else if (m_PendingVersion != m_AppliedVersion)
    {
        // The set-up is unchanged, but a finished response was still waiting. It replaces the
        // active one directly, with no crossfade.
        DestroyConvolvers(m_Banks[m_ActiveBank]);
        m_Banks[m_ActiveBank].assign(static_cast<std::size_t>(channels), nullptr);
        for (std::size_t c = 0; c < m_Banks[m_ActiveBank].size() && c < m_Pending.size(); ++c)
        {
            m_Banks[m_ActiveBank][c] = m_Pending[c];
            m_Pending[c] = nullptr;
        }
    }
    m_Banks[m_ActiveBank ^ 1].assign(static_cast<std::size_t>(channels), nullptr);
    UpdateActiveTailLength();

    m_LastBlockNonEmpty = false;
    m_CrossfadePosition = 1.0f;
    // The advance per sample: at 48000 Hz it is 25 / 48000, so the position goes from 0 to 1 in
    // 1920 samples. Without a sample rate, a single sample completes the fade.
    m_CrossfadeStep = m_SampleRate > 0.0 ? static_cast<float>(kCrossfadeRate / m_SampleRate) : 1.0f;
    // Matches the zero stored in m_PendingVersion below, so nothing counts as new until the next
    // publication.
    m_AppliedVersion = 0;

    // Two for each channel, since a crossfade runs the old and the new response together.
    const std::size_t commandCount = 2 * static_cast<std::size_t>(channels);
    try
    {
        m_TempStreams.resize(commandCount);
        // Sized for the largest block now, ahead of the SetLength calls on the audio thread.
        for (CDynamicAudioStream& stream : m_TempStreams)
            stream.SetLength(blockSize);
        m_Commands.assign(commandCount, CConvolverProcessCommand());
        m_Tasks.assign(commandCount, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        // All or nothing: with every list empty, the channel count below becomes 0 and
        // ProcessBlock issues no commands.
        m_TempStreams.clear();
        m_Commands.clear();
        m_Tasks.clear();
        m_Banks[0].clear();
        m_Banks[1].clear();
        Log("Convolver: not enough memory for the set-up; the audio passes through.");
    }
    // Too little memory for the streams leaves no channel to convolve.
    m_ChannelCount = m_Commands.size() == commandCount ? channels : 0;
    System::CWorkerThreadsPool& pool = System::CWorkerThreadsPool::GetSharedInstance();
    // Each task keeps a pointer to its command, so m_Commands must not be resized again until
    // DeleteTasks has run.
    for (std::size_t i = 0; i < m_Tasks.size(); ++i)
        m_Tasks[i] = pool.AddWaitableTask(&m_Commands[i], 0); // null runs the command inline

    DestroyConvolvers(m_Pending);
    try
    {
        m_Pending.assign(static_cast<std::size_t>(m_ChannelCount), nullptr);
    }
    catch (const std::bad_alloc&)
    {
        // An empty list is valid, because the loops over m_Pending are bounded by its size.
        m_Pending.clear();
    }
    m_PendingVersion.store(0, std::memory_order_relaxed);

    m_Job.RunDeferredReleases();
    // The reserve grows with the channels: stereo has 4 commands and gets 128 + 64 = 192 entries,
    // while 32 channels have 64 commands and get 320 + 64 = 384.
    m_Job.ReserveDeferred(std::max(5 * static_cast<std::int32_t>(commandCount), 128) + 64);
    m_Job.Attach(*this);
    // Started last, because a preparation reads the channel count, block size, sample rate and
    // pending list set above.
    m_Job.Start(&m_PrepareCommand, &System::CWorkerThreadsPool::GetDefaultInstance());
}

void CConvolver::OnReset()
{
    // Both banks are cleared, since during a crossfade the old response still holds past input as
    // well.
    for (Convolvers& bank : m_Banks)
        for (TwoStagePartitionedConvolver* convolver : bank)
            if (convolver != nullptr)
                convolver->ClearState(); // waits for tail work in flight
}

void CConvolver::DestroyConvolvers(Convolvers& convolvers)
{
    for (TwoStagePartitionedConvolver*& convolver : convolvers)
    {
        delete convolver;
        // The slots stay in place as nulls, so the vector keeps its size and a second call does no
        // harm.
        convolver = nullptr;
    }
}

void CConvolver::DestroyConvolver(void* convolver)
{
    delete static_cast<TwoStagePartitionedConvolver*>(convolver);
}

void CConvolver::DeleteFunction(void* function)
{
    delete static_cast<Math::IFunction*>(function);
}

// --- preparation (default pool) -------------------------------------------------------

bool CConvolver::ReadIRSettings(const CFilterProperties& snapshot, IRSettings& settings)
{
    const auto& custom = snapshot.GetCustomProperties();
    settings.irValue = nullptr;
    // The first custom property holds the response. The pointer leads into the snapshot, so it may
    // only be used until ReleaseSnapshot.
    if (custom.GetCount() > 0 && custom.GetItem(0) != nullptr)
        settings.irValue = &custom.GetItem(0)->Get();
    // An upward shift lowers the rate the response is resampled to: +1 octave gives 0.5, so the
    // response has half as many samples and plays twice as fast.
    settings.rateFactor = std::pow(2.0, -GetParam(snapshot, kShiftParam));
    settings.mix = GetParam(snapshot, kMixParam) * 0.01;
    settings.start = GetParam(snapshot, kStartParam) * 0.01;
    settings.length = GetParam(snapshot, kLengthParam) * 0.01;
    settings.fadeIn = GetParam(snapshot, kFadeInParam) * 0.01;
    // Maps -100 to 100 onto -9 to 9, the range from which the fade in Shape derives its curve
    // value.
    settings.fadeInShape = GetParam(snapshot, kFadeInRateParam) * 0.09;
    settings.fadeOut = GetParam(snapshot, kFadeOutParam) * 0.01;
    settings.fadeOutShape = GetParam(snapshot, kFadeOutRateParam) * 0.09;
    settings.normalization = static_cast<std::int32_t>(std::round(GetParam(snapshot, kNormalizeParam)));
    // The constant is log2(10) / 20, so this turns decibels into a factor: +20 dB gives 10, 0 dB
    // gives 1 and -20 dB gives 0.1.
    settings.gain = static_cast<float>(std::pow(2.0, GetParam(snapshot, kGainParam) * 0.16609640474436813));
    settings.reverse = GetParam(snapshot, kReverseParam) > 0.5;
    return CFilterProperties::AnyDirty(snapshot);
}

void CConvolver::PrepareImpulseResponse()
{
    m_Job.TakeSnapshot(0);
    IRSettings settings;
    const bool dirty = ReadIRSettings(m_Job.GetSnapshotProperties(), settings);
    // Read and cleared in a statement of its own, so a rebuild request is used up even when dirty
    // alone would have caused the rebuild.
    const bool rebuild = m_RebuildRequested.exchange(false);
    if (dirty || rebuild)
    {
        // These are declared outside the try block so that the handler can free whatever had been
        // built when memory ran out.
        Convolvers convolvers;
        Math::IFunction* waveform = nullptr;
        Math::IFunction* spectrum = nullptr;
        std::int64_t irLength = 0;
        try
        {
            CPreparedIR ir;
            // The result is not needed here, because ir.present tells the same. Without a usable
            // response, a list of nulls is published and the audio passes through.
            Shape(settings, ir);
            std::int64_t maxLength = 0;
            convolvers.assign(static_cast<std::size_t>(m_ChannelCount), nullptr);
            if (ir.present)
                BuildConvolvers(ir, convolvers, maxLength);
            // Comes before the curves, so the new sound does not wait for them. The slots are null
            // afterwards, and the handler cannot delete published convolvers a second time.
            PublishConvolvers(&convolvers);
            waveform = BuildWaveform(ir);
            spectrum = BuildSpectrum(ir, maxLength);
            irLength = ir.present ? ir.view.length : 0;
        }
        catch (const std::bad_alloc&)
        {
            DestroyConvolvers(convolvers);
            delete waveform;
            delete spectrum;
            waveform = spectrum = nullptr;
            Log("Convolver: not enough memory to prepare the impulse response; the audio passes through.");
            // Replaces the pending response with nothing, including one that was published just
            // before a curve ran out of memory.
            PublishConvolvers(nullptr);
        }
        if (waveform == nullptr)
            waveform = Math::CConstantFunction(0.0).Clone();
        if (spectrum == nullptr)
            spectrum = Math::CConstantFunction(1.0).Clone();
        PublishCurves(waveform, spectrum, irLength);
        m_Job.ReleaseSnapshot();
    }
    // Runs on every pass, since the audio thread also triggers the job merely to have its replaced
    // objects deleted.
    m_Job.RunDeferredReleases();
}

// Applies the settings in a fixed order: resample, find the gain, reverse, cut, scale, fade, then
// add the direct signal. When it returns false, ir.present is still false. The property's data is
// used in place as long as nothing has to be altered.
bool CConvolver::Shape(const IRSettings& settings, CPreparedIR& ir)
{
    const IConvolverAudioDataServices* services = GetAudioDataServices();
    CConvolverAudioDataView source;
    if (services == nullptr || settings.irValue == nullptr || !services->GetAudioData(*settings.irValue, source) ||
        source.channels == nullptr)
        return false;
    const std::int32_t channelCount = source.channels->GetCount();
    source.length = std::max<std::int64_t>(source.length, 0);

    // Largest channel energy, summed in single precision.
    float energy = channelCount > 0 ? 0.0f : 1.0f;
    for (std::int32_t c = 0; c < channelCount; ++c)
    {
        const IAudioStream& stream = source.channels->GetAt(c);
        const float* samples = stream.GetConstData();
        if (samples == nullptr)
            continue;
        const std::int64_t n = GetAvailable(stream, source.length);
        float sum = 0.0f;
        for (std::int64_t i = 0; i < n; ++i)
        {
            const float s = samples[i * stream.GetStride()];
            sum += s * s;
        }
        energy = std::max(energy, sum);
    }

    // To begin with, the view shares the property's data without copying it.
    ir.view = source;
    ir.ownerValue = settings.irValue;
    double ratio = 1.0;
    // At 48000 Hz with no shift, data recorded at 44100 Hz is resampled to 48000, a ratio of about
    // 1.088. With +1 octave the target is 24000.
    const double target = settings.rateFactor * m_IRSampleRate;
    bool resampled = false;
    // Data without a rate of its own is taken as it is.
    if (target != 0.0 && source.sampleRate > 0.0 && target != source.sampleRate)
    {
        ratio = target / source.sampleRate;
        if (!services->Resample(*settings.irValue, 1, target, ir.owned) || ir.owned.empty())
            return false;
        // The shortest channel sets the length, so each index below it is valid in all of them.
        std::size_t length = ir.owned[0].size();
        for (const auto& channel : ir.owned)
            length = std::min(length, channel.size());
        ir.ViewOwned(target, static_cast<std::int64_t>(length));
        resampled = true;
    }
    // Streams count their samples in 32 bits, so a longer response cannot be represented.
    if (ir.view.length > 0x7fffffff)
    {
        Log("Convolver: the impulse response is too long; the audio passes through.");
        return false;
    }
    ir.present = true;

    float g = 1.0f;
    if (settings.normalization == kNormalizeEnergy)
    {
        // The energy was summed before resampling, so the ratio allows for the changed number of
        // samples. Energies below 1 count as 1. An energy of 4 at a ratio of 2 gives 1/8.
        g = FlushToZero(static_cast<float>(1.0 / (std::max(static_cast<double>(energy), 1.0) * ratio)));
    }
    else if (settings.normalization == kNormalizeAmplitude)
    {
        float peak = 0.0f;
        for (std::int32_t c = 0; c < ir.GetChannelCount(); ++c)
        {
            const IAudioStream& stream = ir.GetChannel(c);
            const float* samples = stream.GetConstData();
            if (samples == nullptr)
                continue;
            const std::int64_t available = GetAvailable(stream, ir.view.length);
            for (std::int64_t i = 0; i < available; ++i)
                peak = std::max(peak, std::fabs(samples[i * stream.GetStride()]));
        }
        // One gain serves all channels and so keeps their balance: a peak of 0.5 gives 2. A silent
        // response keeps 1, which avoids a division by zero.
        g = peak != 0.0f ? FlushToZero(static_cast<float>(1.0 / peak)) : 1.0f;
    }
    g *= settings.gain;

    // Nothing would change any sample, so the copy is skipped and the view stays as it is.
    const bool neutral = g == 1.0f && settings.start == 0.0 && settings.fadeIn == 0.0 && settings.length == 1.0 &&
                         settings.fadeOut == 0.0 && settings.mix == 1.0 && !settings.reverse;
    if (neutral)
        return true;

    std::int64_t n = ir.view.length;
    // Resampled channels are already private and can be changed in place. Reversing them still
    // needs a second buffer, because it reads from the far end while it writes from the front.
    if (!resampled || settings.reverse)
    {
        // The property's data is never changed: shaping works on a private copy.
        std::vector<std::vector<float>> copy(static_cast<std::size_t>(ir.GetChannelCount()));
        for (std::int32_t c = 0; c < ir.GetChannelCount(); ++c)
        {
            const IAudioStream& stream = ir.GetChannel(c);
            const float* samples = stream.GetConstData();
            std::vector<float>& channel = copy[static_cast<std::size_t>(c)];
            channel.assign(static_cast<std::size_t>(n), 0.0f);
            if (samples == nullptr)
                continue;
            const std::int32_t stride = stream.GetStride();
            // A channel shorter than the data's length reads as zeros beyond its end.
            const std::int64_t available = GetAvailable(stream, n);
            for (std::int64_t i = 0; i < n; ++i)
            {
                // With n at 5, output 0 reads sample 4 and output 4 reads sample 0. This happens
                // before the cuts, so start, length and fades apply to the reversed response.
                const std::int64_t from = settings.reverse ? n - 1 - i : i;
                channel[static_cast<std::size_t>(i)] = from < available ? samples[from * stride] : 0.0f;
            }
        }
        // From here until ViewOwned is called, ir.view may refer to old buffers, so the steps in
        // between work on ir.owned.
        ir.owned.swap(copy);
    }

    // Start cut, then length cut.
    const std::int64_t cut = TruncateLength(settings.start * static_cast<double>(n));
    if (cut != 0)
    {
        const std::int64_t kept = std::max<std::int64_t>(n - cut, 0);
        for (auto& channel : ir.owned)
            if (kept > 0)
                std::memmove(channel.data(), channel.data() + cut, static_cast<std::size_t>(kept) * sizeof(float));
        n = kept;
    }
    if (settings.length < 1.0)
        n = std::min(n, TruncateLength(settings.length * static_cast<double>(n)));

    // Mix scales the response itself; the unprocessed share is added as a single sample at the
    // end.
    const double scale = static_cast<double>(g) * settings.mix;
    for (auto& channel : ir.owned)
        for (std::int64_t i = 0; i < n; ++i)
        {
            float& s = channel[static_cast<std::size_t>(i)];
            s = FlushToZero(static_cast<float>(static_cast<double>(s) * scale));
        }
    // Must follow the cuts and precede the fades, which work through ir.collection and need the
    // new buffers and length.
    ir.ViewOwned(ir.view.sampleRate, n);

    const auto fade = [&](double amount, double shape, bool reversed) {
        if (amount == 0.0 || n == 0)
            return;
        // The amount is a share of the shortened response: 0.1 of 48000 samples makes a fade of
        // 4800, advancing by 1/4800 per sample.
        const double fadeLength = amount * static_cast<double>(n);
        // The two branches meet at 4 for shape 0 and reach a tenth and ten times that at the ends:
        // -9 gives 0.4 and 9 gives 40.
        const CMixFunction curve(shape <= 0.0 ? 4.0 / (1.0 - shape) : 4.0 * shape + 4.0);
        const float step = fadeLength > 0.0 ? static_cast<float>(1.0 / fadeLength) : 1.0f;
        float position = 0.0f;
        if (reversed)
            FadeAudioStreamsReversed(*ir.collection, *ir.collection, static_cast<std::int32_t>(n), position, &curve,
                                     step);
        else
            FadeAudioStreams(*ir.collection, *ir.collection, static_cast<std::int32_t>(n), position, &curve, step);
    };
    fade(settings.fadeIn, settings.fadeInShape, false);
    fade(settings.fadeOut, settings.fadeOutShape, true);

    // Convolving with a single sample at position 0 reproduces the input, so this adds the direct
    // signal: a mix of 0.3 leaves 0.7 here. It comes after the fades, or a fade-in would weaken
    // it.
    if (n > 0)
        for (auto& channel : ir.owned)
            channel[0] += static_cast<float>(1.0 - settings.mix);
    return true;
}

// Fills one slot per channel from the response channel of the same index. A slot stays null, and
// its audio passes through, when preparing it fails or a response of several channels has none for
// it.
void CConvolver::BuildConvolvers(const CPreparedIR& ir, Convolvers& convolvers, std::int64_t& maxLength)
{
    const std::int32_t irChannels = ir.GetChannelCount();
    bool failed = false;
    for (std::int32_t c = 0; c < m_ChannelCount && c < irChannels; ++c)
    {
        const IAudioStream& stream = ir.GetChannel(c);
        const std::int32_t stride = stream.GetStride();
        const std::int64_t available = GetAvailable(stream, ir.view.length);
        // Only the audible part is partitioned, so a long silent end costs nothing.
        const std::int64_t effective = GetAudibleLength(stream.GetConstData(), available, stride);
        const CPartitioning partitioning = ChoosePartitioning(effective, m_BlockSize);

        TwoStagePartitionedConvolver* convolver = nullptr;
        if (partitioning.background)
        {
            auto* background = new CBgPartitionedConvolver();
            // Without a task the tail is computed inline, which is still correct.
            background->CreateTask(System::CWorkerThreadsPool::GetSharedInstance());
            convolver = background;
        }
        else
        {
            convolver = new TwoStagePartitionedConvolver();
        }
        static const float kNoSample = 0.0f;
        // Gives Prepare a valid address even for a channel without data, whose effective length is
        // 0.
        const float* samples = stream.GetConstData() != nullptr ? stream.GetConstData() : &kNoSample;
        if (!convolver->Prepare(static_cast<std::size_t>(partitioning.headBlock),
                                static_cast<std::size_t>(partitioning.tailBlock), samples,
                                static_cast<std::size_t>(effective), static_cast<std::size_t>(stride)))
        {
            delete convolver;
            failed = true;
            continue;
        }
        convolvers[static_cast<std::size_t>(c)] = convolver;
        // The longest audible channel later sets the transform size in BuildSpectrum.
        maxLength = std::max(maxLength, effective);
    }

    // A mono response is transformed once and copied to every further channel.
    if (irChannels == 1 && m_ChannelCount >= 2 && convolvers[0] != nullptr)
        for (std::size_t c = 1; c < convolvers.size(); ++c)
        {
            // Each channel needs an object of its own, because a convolver keeps the past input of
            // its channel.
            auto* copy = new TwoStagePartitionedConvolver();
            if (!copy->CopyFrom(*convolvers[0]))
            {
                delete copy;
                failed = true;
                continue;
            }
            convolvers[c] = copy;
        }
    if (failed)
        Log("Convolver: the impulse response could not be prepared (too long or not enough memory); "
            "the audio passes through.");
}

// Hands the convolvers over to the audio thread; null hands over none, so all channels pass
// through. The argument's slots are null afterwards.
void CConvolver::PublishConvolvers(Convolvers* convolvers)
{
    System::CScopedLock lock(m_Job.GetSwapLock());
    for (std::size_t c = 0; c < m_Pending.size(); ++c)
    {
        // The audio thread never picked this one up, so it is still owned here and goes to the
        // release queue.
        if (m_Pending[c] != nullptr)
            m_Job.DeferRelease(m_Pending[c], &CConvolver::DestroyConvolver);
        m_Pending[c] = nullptr;
        if (convolvers != nullptr && c < convolvers->size())
        {
            m_Pending[c] = (*convolvers)[c];
            (*convolvers)[c] = nullptr;
        }
    }
    if (convolvers != nullptr)
        DestroyConvolvers(*convolvers); // channels the set-up no longer has
    // Counted up even when nothing was handed over, so that the audio thread also installs the
    // empty state. The release order makes the new slots visible to whoever sees the new number.
    m_PendingVersion.fetch_add(1, std::memory_order_release);
}

Math::IFunction* CConvolver::BuildWaveform(const CPreparedIR& ir)
{
    const IConvolverAudioDataServices* services = GetAudioDataServices();
    if (!ir.present || services == nullptr)
        return nullptr;
    // Held by a unique_ptr because WrapShared can throw while it allocates its proxy.
    std::unique_ptr<Math::IFunction> curve(services->CreateWaveform(ir.ownerValue, ir.view, ir.view.length));
    return curve ? WrapShared(std::move(curve)) : nullptr;
}

// Averages the channels into one signal and tabulates the magnitude of its transform from 0 to
// 22000 Hz. When there is nothing audible it returns null, and the caller shows a constant curve.
Math::IFunction* CConvolver::BuildSpectrum(const CPreparedIR& ir, std::int64_t maxLength)
{
    const std::int32_t channels = ir.GetChannelCount();
    if (!ir.present || maxLength < 1 || channels < 1)
        return nullptr;
    const auto n = static_cast<std::int64_t>(std::max<std::size_t>(NextPowerOfTwo(static_cast<std::size_t>(maxLength)), 2));
    std::vector<float> buffer(static_cast<std::size_t>(n), 0.0f);
    const float weight = 1.0f / static_cast<float>(channels);
    for (std::int32_t c = 0; c < channels; ++c)
    {
        const IAudioStream& stream = ir.GetChannel(c);
        const float* samples = stream.GetConstData();
        if (samples == nullptr)
            continue;
        const std::int64_t available = GetAvailable(stream, ir.view.length);
        const std::int64_t count = std::min(available, maxLength);
        for (std::int64_t i = 0; i < count; ++i)
            buffer[static_cast<std::size_t>(i)] += samples[i * stream.GetStride()] * weight;
    }
    Algorithm::RealFFTFloat(static_cast<std::int32_t>(n), +1, buffer.data());

    auto table = std::make_unique<Math::TLUTFunction<Math::CDoubleSplineTable>>();
    Math::CDoubleSplineTable& points = table->GetTable();
    const double rate = m_IRSampleRate;
    // Bins are rate / n apart, so this counts those up to 22000 Hz. With n at 65536 and 48000 Hz
    // that is 30037 + 1 points. The cap keeps the added 1 within 32 bits.
    const std::int32_t count =
        rate > 0.0 ? static_cast<std::int32_t>(
                         std::min(static_cast<double>(n) * kSpectrumTop / rate + 0.5, 2147483646.0)) + 1
                   : 0;
    points.SetCount(count);
    points.SetMin(0.0);
    points.SetMax(kSpectrumTop);
    const std::int64_t half = n / 2;
    // The transform packs its result: element 0 holds bin 0, element 1 holds bin n / 2, and each
    // bin between them has two elements. Points above n / 2 stay 0, which happens when the rate is
    // below 44000 Hz.
    for (std::int32_t k = 0; k < points.GetCount(); ++k)
    {
        double magnitude = 0.0;
        if (k == 0)
            magnitude = std::fabs(static_cast<double>(buffer[0]));
        else if (k == half)
            magnitude = std::fabs(static_cast<double>(buffer[1]));
        else if (k < half)
            magnitude = std::hypot(static_cast<double>(buffer[2 * static_cast<std::size_t>(k)]),
                                   static_cast<double>(buffer[2 * static_cast<std::size_t>(k) + 1]));
        points.GetData()[k + Math::CDoubleSplineTable::kLeadingGuards] = magnitude;
    }
    // Has to follow the loop, which fills only the points between the guards.
    points.RefreshGuards();
    return WrapShared(std::move(table));
}

// Takes ownership of both curves and leaves them for RefreshOutputObjects. Earlier ones that were
// never collected are queued for release.
void CConvolver::PublishCurves(Math::IFunction* waveform, Math::IFunction* spectrum, std::int64_t irLength)
{
    System::CScopedLock lock(m_Job.GetSwapLock());
    if (m_pPendingSpectrum != nullptr)
        m_Job.DeferRelease(m_pPendingSpectrum, &CConvolver::DeleteFunction);
    if (m_pPendingWaveform != nullptr)
        m_Job.DeferRelease(m_pPendingWaveform, &CConvolver::DeleteFunction);
    m_pPendingWaveform = waveform;
    m_pPendingSpectrum = spectrum;
    // Atomic because UpdateOutputs reads it without the lock. It is the length after resampling
    // and cuts, in samples.
    m_PendingIRLength.store(irLength, std::memory_order_relaxed);
}

} // namespace Corvel::Audio::DSP::Filters

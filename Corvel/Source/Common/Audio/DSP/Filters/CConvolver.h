#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDSPBackgroundJob.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Containers/TPointersValueVector.h"
#include "Core/ICommand.h"
#include "Core/IMessageLog.h"
#include "Core/TCommand.h"
#include "DataModel/CParamsValues.h"
#include "Math/CConstantFunction.h"
#include "Math/IFunction.h"
#include "System/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace partconv {
class TwoStagePartitionedConvolver;
}

namespace Corvel::Audio::DSP::Filters {

class IConvolverAudioDataServices;
struct CConvolverAudioDataView;

// Convolves one channel of one block; run inline or as a real-time pool task.
class CConvolverProcessCommand : public Core::ICommand
{
public:
    void Execute() override; // audio thread

    const IAudioStream* input = nullptr;
    IAudioStream* output = nullptr;
    partconv::TwoStagePartitionedConvolver* convolver = nullptr; // not owned
    std::int32_t length = 0;
    // Contiguous room for a channel whose streams the convolver cannot read or write
    // in place (interleaved or shared-sample streams).
    CDynamicAudioStream* scratch = nullptr;
};

// Filters every channel with the impulse response of custom property 0, shaped by the
// "IR ..." parameters. The preparation runs on the default worker pool; the audio
// thread only installs finished convolvers (crossfading over 40 ms) and runs the
// channels in parallel on the real-time pool. A channel without a convolver passes
// its input through.
class CConvolver : public CBaseCoreDSPFilter
{
public:
    enum
    {
        kMixParam = 0,
        kShiftParam,
        kNormalizeParam,
        kGainParam,
        kReverseParam,
        kStartParam,
        kLengthParam,
        kFadeInParam,
        kFadeInRateParam,
        kFadeOutParam,
        kFadeOutRateParam,
        kParamCount
    };
    enum
    {
        kNormalizeNone = 0,
        kNormalizeEnergy = 1,
        kNormalizeAmplitude = 2
    };
    enum
    {
        kWaveformCurve = 0,
        kSpectrumCurve = 1
    };

    // The preparation's reading of the snapshot.
    struct IRSettings
    {
        const DataModel::Objects::IDynamicPropertyValue* irValue = nullptr;
        double rateFactor = 1.0;
        double mix = 1.0;
        double start = 0.0;
        double length = 1.0;
        double fadeIn = 0.0;
        double fadeInShape = 0.0;
        double fadeOut = 0.0;
        double fadeOutShape = 0.0;
        std::int32_t normalization = kNormalizeEnergy;
        float gain = 1.0f;
        bool reverse = false;
    };

    explicit CConvolver(std::int32_t maxChannels = 2);
    CConvolver(const CConvolver& other);
    CConvolver& operator=(const CConvolver&) = delete;
    ~CConvolver() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread
    const IProcessInfo& GetIOConfigurations() const override;
    std::int32_t GetTailLength() const override; // audio thread
    void UpdateOutputs() override;               // audio thread
    void RefreshOutputObjects() override;        // audio thread
    const ParamsInfo& GetOutputParamsInfo() const override;
    const OutputParamsValues& GetOutputParamsValues() const override; // audio thread
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;

    // The body of the preparation task.
    void PrepareImpulseResponse();
    // Fills settings from the snapshot; true when any of its values is dirty.
    static bool ReadIRSettings(const CFilterProperties& snapshot, IRSettings& settings);

    // Process-wide; not owned. Registered by the layer that defines audio data.
    static void SetAudioDataServices(const IConvolverAudioDataServices* services);
    static const IConvolverAudioDataServices* GetAudioDataServices();
    // Receives the preparation's failures (memory, refused lengths); not owned.
    void SetMessageLog(Core::IMessageLog* log);

    // The head and tail block sizes and whether the tail runs on the pool, for an
    // effective IR length and the filter's block size.
    struct CPartitioning
    {
        std::int32_t headBlock = 0;
        std::int32_t tailBlock = 0;
        bool background = false;
    };
    static CPartitioning ChoosePartitioning(std::int64_t effectiveLength, std::int32_t blockSize);

protected:
    void OnSilentBlock(std::int32_t sampleCount) override; // audio thread
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void OnReset() override;
    void ProcessBlock(const CProcessData& data) override; // audio thread

private:
    using Convolvers = std::vector<partconv::TwoStagePartitionedConvolver*>;
    struct CPreparedIR;

    void InitOutputs();
    void DescribeIO();
    // Under the swap lock: moves the pending convolvers into the new active bank.
    bool InstallPending(bool crossfade); // audio thread
    void RunCommands(std::int32_t count, bool onPool); // audio thread
    void DeleteTasks();
    void Log(const char* text);
    // Fills ir from the property value and the settings; false leaves it without a response.
    bool Shape(const IRSettings& settings, CPreparedIR& ir);
    void BuildConvolvers(const CPreparedIR& ir, Convolvers& convolvers, std::int64_t& maxLength);
    Math::IFunction* BuildWaveform(const CPreparedIR& ir);
    Math::IFunction* BuildSpectrum(const CPreparedIR& ir, std::int64_t maxLength);
    void PublishCurves(Math::IFunction* waveform, Math::IFunction* spectrum, std::int64_t irLength);
    void PublishConvolvers(Convolvers* convolvers);
    void SetOutputCurve(std::int32_t index, Math::IFunction* function); // audio thread
    void UpdateActiveTailLength(); // audio thread
    static void DestroyConvolvers(Convolvers& convolvers);
    static void DestroyConvolver(void* convolver);
    static void DeleteFunction(void* function);

    CProcessInfo m_ProcessInfo;
    CDSPBackgroundJob m_Job;
    Core::TCommand<CConvolver> m_PrepareCommand;
    std::atomic<Core::IMessageLog*> m_pLog{nullptr};

    // Set while the job is stopped; the job reads them.
    double m_IRSampleRate = 0.0;
    std::int32_t m_BlockSize = 512;
    std::int32_t m_ChannelCount = 0;

    // Under the job's swap lock; the version is also read without it, so that a block
    // with nothing published need not take the lock.
    Convolvers m_Pending;
    std::atomic<std::int32_t> m_PendingVersion{0};
    Math::IFunction* m_pPendingWaveform = nullptr;
    Math::IFunction* m_pPendingSpectrum = nullptr;
    std::atomic<std::int64_t> m_PendingIRLength{0};

    // The audio thread's.
    Convolvers m_Banks[2];
    std::int32_t m_ActiveBank = 0;
    std::int32_t m_AppliedVersion = 0;
    float m_CrossfadePosition = 1.0f;
    float m_CrossfadeStep = 0.0f;
    bool m_LastBlockNonEmpty = false;
    std::vector<CDynamicAudioStream> m_TempStreams;
    std::vector<CConvolverProcessCommand> m_Commands;
    std::vector<System::IWaitablePoolWorkerTask*> m_Tasks;
    // Largest IR length of the active bank, for hosts asking from other threads.
    std::atomic<std::int32_t> m_ActiveTailLength{0};
    // A set-up dropped the convolvers: the first block asks for a new preparation, which
    // rebuilds from the values already handed over even when none changed since.
    bool m_TriggerAfterSetup = false;
    std::atomic<bool> m_RebuildRequested{false};

    CParamsValues m_OutputValues{1};
    CDirtyFlags m_OutputCurveDirtyFlags;
    Math::IFunction* m_OutputCurveFunctions[2] = {nullptr, nullptr};
    Containers::TPointersValueVector<const Math::IFunction> m_OutputCurves;
};

} // namespace Corvel::Audio::DSP::Filters

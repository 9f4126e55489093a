#pragma once

#include "Audio/DSP/IFilter.h"
#include "Containers/TDynamicCollection.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CSurfaceInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The common part of every leaf filter: set-up bookkeeping, descriptor collections,
// empty outputs and the tail rule that decides whether a block of silent input runs.
// A subclass supplies Clone, GetProductInfo and GetIOConfigurations, fills its
// descriptors in its constructor and processes in ProcessBlock.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    template <class Info, class IInfo>
    using TInfoCollection = CoreUtilities::TDynamicCollection<Info, IInfo>;
    using CParamInfoCollection = TInfoCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
    using CStringInfoCollection =
        TInfoCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>;
    using CCurveInfoCollection = TInfoCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
    using CSurfaceInfoCollection =
        TInfoCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo>;
    using CCustomPropertyInfoCollection =
        TInfoCollection<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>;

    CBaseCoreDSPFilter();
    // A clone starts in its source's set-up state, descriptors included.
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other);
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override;

    void Setup(const CProcessSetup& setup, double sampleRate) override;
    void Release() override;

    const ParamsInfo& GetInputParamsInfo() const override;
    const StringsInfo& GetInputStringsInfo() const override;
    const CurvesInfo& GetInputCurvesInfo() const override;
    const SurfacesInfo& GetInputSurfacesInfo() const override;
    const CustomPropertiesInfo& GetInputCustomPropertiesInfo() const override;
    // Only parameters reach the base's hook, and only when one of them is flagged.
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread

    // The chosen list entry when the set-up index names one, else the main configuration.
    const IIOConfiguration& GetCurrentIOConfiguration() const override;
    std::int32_t GetTailLength() const override; // audio thread
    std::int32_t GetLatency() const override;    // audio thread

    bool NeedsProcessing(const CProcessData& data) override;      // audio thread
    void ProcessNoSilenceCheck(const CProcessData& data) override; // audio thread
    // Never reads the record's inputs: a filter that must still run sees silent ones.
    bool Process(const CProcessData& data) override; // audio thread
    // The silence bookkeeping stays, so a reset does not restart the tail.
    void Reset() override;

    bool HandlesBypassItself() const override;
    void SetBypassed(bool bypassed) override;
    bool KeepsTailWhenBypassed() const override;
    bool BypassesMIDI() const override;

    Serialization::ISerializable* GetDSPState() override;
    void UpdateDSPState() override;
    void ApplyDSPState() override;

    IOutputDataSync* GetOutputDataSync() override;
    void UpdateOutputs() override; // audio thread
    void RefreshOutputObjects() override;

    // Without overrides every value and flag getter answers a process-wide empty
    // object, the same for every filter.
    const ParamsInfo& GetOutputParamsInfo() const override;
    const OutputParamsValues& GetOutputParamsValues() const override; // audio thread
    const ParamsInfo& GetPrivateOutputParamsInfo() const override;
    const OutputParamsValues& GetPrivateOutputParamsValues() const override; // audio thread
    const StringsInfo& GetOutputStringsInfo() const override;
    const OutputStringsValues& GetOutputStringsValues() const override;
    OutputChanges& GetOutputStringsChanges() override;
    const CurvesInfo& GetOutputCurvesInfo() const override;
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;
    const SurfacesInfo& GetOutputSurfacesInfo() const override;
    const OutputSurfacesValues& GetOutputSurfacesValues() const override;
    OutputChanges& GetOutputSurfacesChanges() override;
    const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const override;
    const OutputCustomPropertiesValues& GetOutputCustomPropertiesValues() const override;
    OutputChanges& GetOutputCustomPropertiesChanges() override;

    bool GetReservedFlag() const override;
    std::int32_t GetReservedValue() const override;

protected:
    virtual void OnInputParamsChanged(const Containers::IConstValueVector<double>& values); // audio thread
    // A skipped silent block: filters clear their memories or count the samples here.
    virtual void OnSilentBlock(std::int32_t sampleCount); // audio thread
    virtual void OnUpdateOutputs();                       // audio thread
    virtual void OnOutputsUpdated();                      // audio thread
    virtual std::int32_t GetSelectedIOConfigIndex() const;
    // Whether the last block came through the silent path.
    virtual bool IsInputSilent() const;
    virtual void DoSetup(const CProcessSetup& setup, bool changed);
    // changed: sample rate, configuration index, a channel count or the block size
    // differs from the previous set-up.
    virtual void OnSetup(const CProcessSetup& setup, bool changed);
    virtual void OnReset();
    virtual void ProcessBlock(const CProcessData& data); // audio thread
    // True makes every silent block run.
    virtual bool GeneratesSound() const; // audio thread
    // True makes a silent block that carries MIDI events run.
    virtual bool ConsumesMIDI() const; // audio thread
    // Runs before ProcessBlock: on the signal path when the record has inputs and
    // outputs, on the silent path whenever the block runs.
    virtual void PrepareStreams(const Containers::IConstVector<IAudioStream>* inputs,
                                Containers::IVector<IAudioStream>* outputs, std::int32_t sampleCount,
                                const IConstFilterPropertiesVariations* variations); // audio thread

    // Replace the collection by copies of the given descriptors. False when memory ran
    // out; the collection is then left empty.
    bool SetInputParamsInfo(const ParamsInfo& infos);
    bool SetOutputCurvesInfo(const CurvesInfo& infos);

    double m_SampleRate = 0.0;
    std::int32_t m_TailLength = 0;
    std::int32_t m_Latency = 0;
    bool m_Bypassed = false;
    // Channel counts resolved by the last set-up.
    std::int32_t m_MaxInputChannels = 0;
    std::int32_t m_MaxOutputChannels = 0;
    std::int32_t m_MaxBlockSize = 0;

    CParamInfoCollection m_InputParamsInfo;
    CStringInfoCollection m_InputStringsInfo;
    CCurveInfoCollection m_InputCurvesInfo;
    CSurfaceInfoCollection m_InputSurfacesInfo;
    CCustomPropertyInfoCollection m_InputCustomPropertiesInfo;
    CParamInfoCollection m_OutputParamsInfo;
    CParamInfoCollection m_PrivateOutputParamsInfo;
    CStringInfoCollection m_OutputStringsInfo;
    CCurveInfoCollection m_OutputCurvesInfo;
    CSurfaceInfoCollection m_OutputSurfacesInfo;
    CCustomPropertyInfoCollection m_OutputCustomPropertiesInfo;

private:
    // Samples of silent blocks since the last block with signal; saturates below the
    // largest int64.
    std::int64_t m_SilentSampleCount = 0;
    bool m_InputSilent = false;
    // A block with signal and samples ran since the last set-up.
    bool m_HadSignal = false;
    std::int32_t m_IOConfigurationIndex = -1;
};

} // namespace Corvel::Audio::DSP

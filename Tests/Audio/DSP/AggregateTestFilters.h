/*
 * Supplies the filters and parameter-set helpers with which aggregate behaviour can be observed
 * from tests. CRecordingFilter is the leaf: each SetInputParams call is logged and then passed to
 * the base class, OnInputParamsChanged stores value 0 as the gain, and ProcessBlock multiplies
 * samples by it. CSeriesAggregate holds such leaves and chains them through the output buffers,
 * lending each one the shared m_ItemVariations for the length of its call. MakeInput and SetParam
 * build the input: first a set without flags, then one flagged value at a time.
 */
#pragma once

#include "Audio/DSP/CAggregateFilter.h"
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Containers/TCollection.h"
#include "Containers/TPointersValueVector.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "Math/CConstantFunction.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

// Written as a braced row and turned into a real-valued CParamInfo by the constructor below:
// {"Gain", 0.0, 1.0, 1.0} is a range of 0 to 1 with default 1.
struct CParamDefinition
{
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;
};

// A leaf filter whose output is its input times its parameter 0, recording every set of
// values it is handed and every bypass state it is told.
class CRecordingFilter : public CBaseCoreDSPFilter
{
public:
    // Snapshot of one SetInputParams call. Entry i of each flag vector tells whether item i of
    // that kind was dirty in the set; only parameters also have their values kept.
    struct CReceived
    {
        std::vector<double> values;
        std::vector<bool> flags;
        std::vector<bool> stringFlags;
        std::vector<bool> curveFlags;
        std::vector<bool> customFlags;
        // Addresses only, good for checking which object was passed; they own nothing and say
        // nothing about how long that object lives.
        std::vector<const void*> customItems;
    };

    CRecordingFilter(std::initializer_list<CParamDefinition> params, std::int32_t channels = 2, std::int32_t strings = 0,
                     std::int32_t outputCurves = 0, std::int32_t customProperties = 0)
        : m_ProcessInfo(channels)
    {
        m_InputCustomPropertiesInfo.GetVector().SetSize(customProperties);
        for (std::int32_t i = 0; i < customProperties; ++i)
            m_InputCustomPropertiesInfo.GetVector()[i].SetName("Preset");
        CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo> infos;
        for (const CParamDefinition& p : params)
            infos.Add(new DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, p.name, nullptr, nullptr,
                                                         nullptr, p.minimum, p.maximum, p.defaultValue));
        SetInputParamsInfo(infos);
        m_InputStringsInfo.GetVector().SetSize(strings);
        for (std::int32_t i = 0; i < strings; ++i)
            m_InputStringsInfo.GetVector()[i] = DataModel::Objects::CStringInfo("Text", nullptr, "default");
        m_OutputCurvesInfo.GetVector().SetSize(outputCurves);
        curveValues.SetCount(outputCurves);
        curveChanges.GetVector().SetSize(outputCurves);
        // Every output curve starts as the same firstCurve, which is initialised before this body
        // runs because it is a member.
        for (std::int32_t i = 0; i < outputCurves; ++i)
            curveValues.SetValue(i, firstCurve);
    }
    // IFilter is a virtual base, so the most derived class has to initialise it; without the entry
    // it would be default-constructed instead of copied. The log, bypassCalls and lastBypassed are
    // left out, so a clone starts with an empty history but the same gain.
    CRecordingFilter(const CRecordingFilter& other)
        : IFilter(other)
        , CBaseCoreDSPFilter(other)
        , record(other.record)
        , gain(other.gain)
        , m_ProcessInfo(other.m_ProcessInfo)
    {
        const std::int32_t curves = other.curveValues.GetCount();
        curveValues.SetCount(curves);
        curveChanges.GetVector().SetSize(curves);
        // The copy refers to its own firstCurve rather than taking over the entries of other, so
        // it does not depend on the lifetime of the filter it was cloned from.
        for (std::int32_t i = 0; i < curves; ++i)
            curveValues.SetValue(i, firstCurve);
    }

    IFilter* Clone() const override { return new CRecordingFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        // One object serves all instances and lives until the program ends, so the returned
        // reference outlives the filter.
        static const CFilterProductInfo info("Ferrand Audio", "Recorder");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

    void SetInputParams(const IConstFilterProperties& properties) override
    {
        // With record off, this override pushes nothing and so adds no allocations of its own to
        // the call.
        if (record)
        {
            CReceived r;
            const auto& values = properties.GetParamsValues();
            for (std::int32_t i = 0; i < values.GetCount(); ++i)
            {
                r.values.push_back(values.GetValue(i));
                r.flags.push_back(properties.GetDirtyFlags(kParamsKind).GetAt(i).IsDirty());
            }
            for (std::int32_t i = 0; i < properties.GetStrings().GetCount(); ++i)
                r.stringFlags.push_back(properties.GetDirtyFlags(kStringsKind).GetAt(i).IsDirty());
            for (std::int32_t i = 0; i < properties.GetCurves().GetCount(); ++i)
                r.curveFlags.push_back(properties.GetDirtyFlags(kCurvesKind).GetAt(i).IsDirty());
            for (std::int32_t i = 0; i < properties.GetCustomProperties().GetCount(); ++i)
            {
                r.customFlags.push_back(properties.GetDirtyFlags(kCustomPropertiesKind).GetAt(i).IsDirty());
                r.customItems.push_back(&properties.GetCustomProperties().GetValue(i));
            }
            received.push_back(r);
        }
        // The base call comes last and is made whether or not the set was recorded, so switching
        // the log off does not change how parameters take effect.
        CBaseCoreDSPFilter::SetInputParams(properties);
    }
    void SetBypassed(bool bypassed) override
    {
        // Counts calls, not changes: being told the same state twice adds two.
        ++bypassCalls;
        lastBypassed = bypassed;
        CBaseCoreDSPFilter::SetBypassed(bypassed);
    }

    const OutputCurvesValues& GetOutputCurvesValues() const override { return curveValues; }
    OutputChanges& GetOutputCurvesChanges() override { return curveChanges; }

    DataModel::Objects::CParamInfo& ParamInfo(std::int32_t i) { return m_InputParamsInfo.GetVector()[i]; }
    std::int32_t InputChannels() const { return m_MaxInputChannels; }
    std::int32_t OutputChannels() const { return m_MaxOutputChannels; }

    bool record = true;
    double gain = 1.0;
    std::vector<CReceived> received;
    int bypassCalls = 0;
    bool lastBypassed = false;
    Math::CConstantFunction firstCurve{1.0};
    Containers::TPointersValueVector<const Math::IFunction> curveValues;
    CDirtyFlags curveChanges;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override
    {
        // A filter without parameters gets an empty set and keeps its present gain.
        if (values.GetCount() > 0)
            gain = values.GetValue(0);
    }
    void ProcessBlock(const CProcessData& data) override
    {
        if (data.inputs == nullptr || data.outputs == nullptr)
            return;
        // Only channel pairs are processed: with 2 inputs and 3 outputs the third output is left
        // as it was.
        const std::int32_t channels = std::min(data.inputs->GetCount(), data.outputs->GetCount());
        for (std::int32_t c = 0; c < channels; ++c)
        {
            const IAudioStream& in = data.inputs->GetAt(c);
            IAudioStream& out = data.outputs->GetAt(c);
            // Each sample is read before the same position is written, so input and output may be
            // the same stream. The product is computed in double and then narrowed to float.
            for (std::int32_t t = 0; t < data.sampleCount; ++t)
                out.GetData()[t * out.GetStride()] =
                    static_cast<float>(in.GetConstData()[t * in.GetStride()] * gain);
            out.SetSilent(false);
        }
    }

private:
    CProcessInfo m_ProcessInfo;
};

// An aggregate that runs its items in series in place, enough to drive items through
// their bypass managers and mapped variations.
class CSeriesAggregate : public CAggregateFilter
{
public:
    explicit CSeriesAggregate(std::int32_t expectedItems = 4)
        : CAggregateFilter(expectedItems)
    {
    }
    CSeriesAggregate(const CSeriesAggregate& other)
        : IFilter(other)
        , CAggregateFilter(other)
    {
    }

    IFilter* Clone() const override { return new CSeriesAggregate(*this); }
    std::int32_t GetTailLength() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }

    void ProcessNoSilenceCheck(const CProcessData& data) override // audio thread
    {
        for (std::int32_t k = 0; k < GetItemCount(); ++k)
        {
            // A copy per item, so redirecting inputs and variations never alters the caller's
            // data.
            CProcessData itemData = data;
            // Later items read what the one before them wrote. With gains 0.5 and 4, a sample of 1
            // becomes 0.5 and then 2.
            if (k > 0)
                itemData.inputs = data.outputs;
            // Reset first, so an item for which MapVariations returns false gets no variations
            // instead of the aggregate's own set.
            itemData.variations = nullptr;
            if (data.variations != nullptr && GetItem(k).MapVariations(*data.variations, m_ItemVariations))
                itemData.variations = &m_ItemVariations;
            GetItem(k).ProcessNoSilenceCheck(itemData);
            // Must follow the item's processing, which reads m_ItemVariations through a pointer,
            // and precede the next item, which maps into the same object.
            if (data.variations != nullptr)
                m_ItemVariations.ReleaseObjects();
        }
        m_LastBlockActive = true;
    }
    bool Process(const CProcessData& data) override // audio thread
    {
        bool produced = false;
        // The |= operator does not short-circuit, so every item is called even after one has
        // returned true; without items the result is false.
        for (std::int32_t k = 0; k < GetItemCount(); ++k)
            produced |= GetItem(k).Process(data);
        return produced;
    }

    using CAggregateFilter::GetItem;
    using CAggregateFilter::GetItemCount;
    CFilterPropertiesVariations& Scratch() { return m_ItemVariations; }
    std::int32_t MaxInputChannels() const { return m_MaxInputChannels; }
    std::int32_t MaxOutputChannels() const { return m_MaxOutputChannels; }
    void SetLastBlockActive(bool active) { m_LastBlockActive = active; }
};

// A set shaped like filter's inputs with every flag clear.
inline std::unique_ptr<CFilterProperties> MakeInput(const IFilter& filter)
{
    auto set = std::make_unique<CFilterProperties>();
    set->InitFromFilter(filter);
    // Clearing comes after the initialisation, so no flag that InitFromFilter may set is left to
    // look like a change.
    set->ClearDirty();
    return set;
}

// Sets parameter index and flags it, as a changed value arrives.
inline void SetParam(CFilterProperties& set, std::int32_t index, double value)
{
    // Value and flag go together: an aggregate uses the flags to decide which items to notify. The
    // index must be below the set's parameter count.
    set.GetParamsValues().SetValue(index, value);
    set.GetDirtyFlags(kParamsKind).GetAt(index).SetDirty();
}

} // namespace Corvel::Audio::DSP::TestSupport

#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Audio/VST3Host/CVST3HostParamAdapter.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TICaptureObject.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host
{

// All parameters of one hosted VST3 plug-in as data-model parameters, plus a cache of
// their normalised values that the audio processor forwards to the plug-in. The model
// sees the parameters up to the last automatable one; the cache holds every controller
// parameter. Adapters and cache are allocated once, at construction, and never move.
//
// The cache entries are atomics (relaxed): the processor's timer and Process read them
// with GetCachedValue while the model's and the plug-in's threads write them. There is no
// raw array access. A restore of the plug-in's state (or its word that its values changed)
// reads the cache back from the controller and hands those values to the processor as
// already sent; no block forwards cached values while a restore runs.
class CVST3HostParamsAdapter
    : public CoreUtilities::TDynamicCollection<
          CVST3HostParamAdapter, DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>,
          Containers::IVector<DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>>,
          Core::TNCDynamicVector<CVST3HostParamAdapter, Core::CStepGrowthStrategy>>
{
public:
    using ParamObject = DataModel::TICaptureObject<double, DataModel::Objects::IConstParamInfo>;

    // Holds one reference to the controller until Detach; null gives an empty collection.
    explicit CVST3HostParamsAdapter(VST3::IEditController* controller);
    CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
    CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;
    ~CVST3HostParamsAdapter() override;

    // The exposed count: index of the last automatable parameter plus one.
    std::int32_t GetCount() const override; // audio thread
    // GetAt (const and writable) as the collection gives it: no bounds check, callers
    // stay below GetCount.

    // The typed element for 0 <= index < GetValuesCount; null outside.
    CVST3HostParamAdapter* GetAdapter(std::int32_t index);

    // Index of an automatable parameter; -1 when the id is not one.
    std::int32_t FindAutomatableIndex(VST3::ParamID id) const;
    // Index of any parameter whose info was read; -1 when unknown.
    std::int32_t FindIndex(VST3::ParamID id) const;
    // The id at the index; kNoParamID where the info could not be read or the index is
    // out of range.
    VST3::ParamID GetParamID(std::int32_t index) const; // audio thread

    // Entries of the value cache: every controller parameter.
    std::int32_t GetValuesCount() const; // audio thread
    // The cached normalised value; 0.0 out of range.
    double GetCachedValue(std::int32_t index) const; // audio thread

    // The plug-in's performEdit: stores the value in the cache and tells the parameter's
    // listeners when it is automatable. The controller is not called.
    void OnParamValueChanged(VST3::ParamID id, double normalized);

    // Around a restore of the plug-in's state behind the cache's back (component and
    // controller state, preset files): until EndRestore no block forwards cached values;
    // EndRestore reads the cache back from the controller and counts those values as the
    // plug-in's own (GetRestoreCount, GetRestoredValue). Restores may overlap, on any
    // threads.
    void BeginRestore();
    void EndRestore();
    // The plug-in changed its values itself (restartComponent): both of the above.
    void RefreshValues();

    bool IsRestoring() const;               // audio thread
    std::uint32_t GetRestoreCount() const;  // audio thread
    // What the last restore left in the entry; NaN when an edit came after it, 0.0 out of
    // range. Valid once GetRestoreCount has moved.
    double GetRestoredValue(std::int32_t index) const; // audio thread

    // Unbinds every parameter and releases the controller; afterwards every read is 0.0
    // and no call reaches the controller. Repeating it does nothing.
    void Detach();

    static constexpr VST3::ParamID kNoParamID = static_cast<VST3::ParamID>(-1);

private:
    using Base = CoreUtilities::TDynamicCollection<
        CVST3HostParamAdapter, ParamObject, Containers::IVector<ParamObject>,
        Core::TNCDynamicVector<CVST3HostParamAdapter, Core::CStepGrowthStrategy>>;

    std::unique_ptr<CVST3CachedValue[]> m_ValueCache;
    std::int32_t m_ValuesCount = 0;
    std::vector<std::int32_t> m_IDs;
    // Restores may come from a plug-in thread while the owner detaches.
    std::atomic<VST3::IEditController*> m_pController{nullptr};
    std::atomic<std::int32_t> m_Restoring{0};
    std::atomic<std::uint32_t> m_RestoreCount{0};
    std::map<VST3::ParamID, std::int32_t> m_AutomatableIndexes;
    std::map<VST3::ParamID, std::int32_t> m_Indexes;
    std::int32_t m_ExposedCount = 0;
};

} // namespace Corvel::Audio::VST3Host

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Core/TCommand.h"
#include "CorvelExt/AAXPlugin/CAAXPluginAlgo.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamsAdapter.h"
#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_SPlugInChunk.h"
#include "System/CCriticalSection.h"

namespace CorvelExt::AAXPlugin
{

class CAAXPluginParameter;

// The data model object of one AAX plug-in instance: it owns the plug-in core, the adapters
// of its parameters and the algorithm that the host's callback drives. Towards the host it
// publishes the parameters ("Bypass" as the master bypass), keeps the plug-in state in a
// chunk of its own, answers curve queries, renames parameters when the plug-in does, and
// counts state changes.
//
// Chunk results beyond success: AAX_ERROR_NULL_OBJECT when the state cannot be written
// (or an argument is missing), AAX_ERROR_INCORRECT_CHUNK_SIZE when a state chunk is too
// short or the host's record too small for the state, AAX_ERROR_MALFORMED_CHUNK when a
// state chunk's text does not parse.
class CAAXPluginParameters : public AAX_CEffectParameters
{
public:
    using CAudioPluginInternalsBase = Corvel::Audio::Plugin::CAudioPluginInternalsBase;
    using CAudioPluginSetup = Corvel::Audio::Plugin::CAudioPluginSetup;

    static constexpr AAX_CTypeID kEditorBlockID = AAX_FourCC("igui");
    static constexpr const char* kOutputPrefix = "OUT:";
    static constexpr const char* kChunkName = "Ferrand Audio Plugin State";
    // The chunk record ahead of its data, and the text's terminating NUL.
    static constexpr std::int32_t kChunkOverhead = 61;
    static constexpr int kNameRefreshPeriodMs = 100;

    // The plug-in core from the record with the format name "AAX".
    explicit CAAXPluginParameters(const CAudioPluginSetup& setup);
    // Over a core made by the caller (tests give their own services).
    explicit CAAXPluginParameters(std::unique_ptr<CAudioPluginInternalsBase> core);
    ~CAAXPluginParameters() override;
    CAAXPluginParameters(const CAAXPluginParameters&) = delete;
    CAAXPluginParameters& operator=(const CAAXPluginParameters&) = delete;

    // The creator the description registers: a new instance of the product, owned by the
    // host; null when it cannot be made.
    static AAX_IEffectParameters* Create();

    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, std::uint32_t size) override;
    AAX_Result GetNumberOfChunks(std::int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) override;
    // Writes at most the size that the last GetChunkSize announced (and that the record's
    // own size allows).
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) override;
    AAX_Result GetCurveData(AAX_CTypeID curveType, const float* values, std::uint32_t count,
                            float* output) override;
    AAX_Result GetCustomData(AAX_CTypeID blockID, std::uint32_t size, void* data,
                             std::uint32_t* written) override;

    // On the core's message-loop thread, and after a state chunk was loaded: when the plug-in
    // renamed parameters, the AAX parameters take the new names and the host is told.
    void RefreshParameterNames();

    CAudioPluginInternalsBase& GetCore() const { return *m_pCore; }
    CAAXPluginAlgo& GetAlgorithm() { return m_Algo; }
    CAAXPluginParamsAdapter& GetInputAdapters() { return m_InputAdapters; }
    CAAXPluginConstParamsAdapter& GetOutputAdapters() { return m_OutputAdapters; }
    AAX_CTypeID GetChunkID() const { return m_ChunkID; }
    // The published parameter k (inputs first); null before EffectInit or when refused.
    CAAXPluginParameter* GetPluginParameter(std::int32_t index) const;

protected:
    AAX_Result EffectInit() override;

private:
    void FillAdapters();
    // Identifiers unique over both collections, "MasterBypassID" for the bypass.
    void SettleIdentifiers();
    // Adds a new parameter over the adapter; null when the manager refused it (and freed it).
    CAAXPluginParameter* Publish(CAAXPluginParamAdapter& adapter,
                                 const Corvel::DataModel::Objects::IConstParamInfo& description,
                                 const char* prefix);
    void OnPluginStateChanged();
    // The state document as text; false when it cannot be written.
    bool WriteState(std::string& text) const;
    bool LoadState(const char* text, std::size_t length);

    std::unique_ptr<CAudioPluginInternalsBase> m_pCore;
    CAAXPluginParamsAdapter m_InputAdapters;
    CAAXPluginConstParamsAdapter m_OutputAdapters;
    Corvel::Core::ICommand* m_pChangeListener = nullptr;
    Corvel::Core::TCommand<CAAXPluginAlgo>* m_pOutputPublisher = nullptr;
    CAAXPluginAlgo m_Algo;
    AAX_CTypeID m_ChunkID;
    // Guards the text cache and the announced size.
    Corvel::System::CCriticalSection m_ChunkLock;
    std::string m_TextCache;
    bool m_TextCached = false;
    std::uint32_t m_AnnouncedSize = 0;
    Corvel::Core::TCommand<CAAXPluginParameters> m_NameRefresher{
        this, &CAAXPluginParameters::RefreshParameterNames};
    bool m_TimerAdded = false;
    bool m_Initialised = false;
    // Owned by the parameter manager; written once by EffectInit before the timer starts.
    std::vector<CAAXPluginParameter*> m_Parameters;
};

} // namespace CorvelExt::AAXPlugin

#pragma once

// The base of an effect's data model object. It keeps the controller, transport and
// automation delegate of Initialize, a parameter manager, a packet dispatcher, a change
// counter, and a parameter chunk of its own (AAX_PARAMETER_CHUNK_ID) with the normalised
// values of every parameter not filtered from it. Subclasses publish their parameters and
// packets in EffectInit and override what they answer differently.
//
// Defaults: NotificationReceived accepts everything; GetCurveData and GetCustomData answer
// AAX_ERROR_UNIMPLEMENTED (nothing written); CompareActiveChunk reports equal for chunks it
// does not know.
//
// The parameter chunk's data: a 32-bit little-endian count, then per parameter one byte of
// identifier length (1 to 31), the identifier and the normalised value as a little-endian
// 64-bit float.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CPacketDispatcher.h"
#include "Platform/AAX/AAX_CParameterManager.h"
#include "Platform/AAX/AAX_IEffectParameters.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class AAX_IAutomationDelegate;
class AAX_ITransport;

// The identifier hosts know as the master bypass parameter.
constexpr const char* AAX_MASTER_BYPASS_ID = "MasterBypassID";

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;

    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // Stores the controller, its transport and automation delegate, runs EffectInit, and
    // then posts every registered packet once. A null controller: AAX_ERROR_NULL_OBJECT.
    AAX_Result Initialize(AAX_IController* controller) override;
    // Detaches the parameters from the host's automation.
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, std::uint32_t size) override;

    AAX_Result GetNumberOfParameters(std::int32_t* count) const override;
    AAX_Result GetMasterBypassParameter(AAX_CString* identifier) const override;
    AAX_Result GetParameterIndex(AAX_CParamID identifier, std::int32_t* index) const override;
    AAX_Result GetParameterIDFromIndex(std::int32_t index, AAX_CString* identifier) const override;
    AAX_Result GetParameterName(AAX_CParamID identifier, AAX_CString* name) const override;
    AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, AAX_CString* name,
                                        std::int32_t length) const override;
    AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const override;
    AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, std::int32_t* steps) const override;
    AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const override;
    AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_CString* text,
                                       std::int32_t maxLength) const override;
    AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                           const AAX_CString& text) const override;
    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override;
    // The parameter takes the value and its packets turn dirty.
    AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value) override;
    AAX_Result TouchParameter(AAX_CParamID identifier) override;
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result GetNumberOfChanges(std::int32_t* changes) const override;

    AAX_Result GetNumberOfChunks(std::int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) override;
    // Writes the parameter chunk when chunk->fSize leaves room for it.
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;
    // Applies a parameter chunk only when all of it reads well.
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) override;

    AAX_Result GetCurveData(AAX_CTypeID curveType, const float* values, std::uint32_t count,
                            float* output) override;
    AAX_Result GetCustomData(AAX_CTypeID blockID, std::uint32_t size, void* data,
                             std::uint32_t* written) override;

    AAX_IController* Controller() const { return mController; }
    AAX_ITransport* Transport() const { return mTransport; }
    AAX_IAutomationDelegate* AutomationDelegate() const { return mAutomationDelegate; }

protected:
    // Publishes the effect's parameters and packets; the controller is set.
    virtual AAX_Result EffectInit();

    // Leaves the parameter out of the parameter chunk.
    void FilterParameterIDOnSave(AAX_CParamID identifier);
    bool IsParameterFilteredOnSave(AAX_CParamID identifier) const;

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    // The host compares it between calls to see whether the state changed.
    std::atomic<std::int32_t> mNumPlugInChanges{0};

private:
    // The parameter chunk's data for the current values.
    std::vector<std::uint8_t> MakeParameterChunkData() const;

    AAX_IController* mController = nullptr;
    AAX_ITransport* mTransport = nullptr;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    std::set<std::string> mFilteredParameters;
};

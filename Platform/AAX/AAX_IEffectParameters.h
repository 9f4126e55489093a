#pragma once

// The data model object of one plug-in instance as the host drives it: initialisation,
// parameters, state chunks, notifications and queries. The host makes it with the effect's
// creator (kAAX_ProcPtrID_Create_EffectParameters), calls Initialize once with its
// controller, Uninitialize before deleting it, and deletes it.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CString.h"

#include <cstdint>

class AAX_IController;
struct AAX_SPlugInChunk;

class AAX_IEffectParameters
{
public:
    virtual ~AAX_IEffectParameters() = default;

    virtual AAX_Result Initialize(AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, std::uint32_t size) = 0;

    // Parameters.
    virtual AAX_Result GetNumberOfParameters(std::int32_t* count) const = 0;
    virtual AAX_Result GetMasterBypassParameter(AAX_CString* identifier) const = 0;
    virtual AAX_Result GetParameterIndex(AAX_CParamID identifier, std::int32_t* index) const = 0;
    virtual AAX_Result GetParameterIDFromIndex(std::int32_t index, AAX_CString* identifier) const = 0;
    virtual AAX_Result GetParameterName(AAX_CParamID identifier, AAX_CString* name) const = 0;
    virtual AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, AAX_CString* name,
                                                std::int32_t length) const = 0;
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) const = 0;
    virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, std::int32_t* steps) const = 0;
    virtual AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) const = 0;
    virtual AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_CString* text,
                                               std::int32_t maxLength) const = 0;
    virtual AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                                   const AAX_CString& text) const = 0;
    // Asks for a value (through the host's automation when the parameter has it).
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) = 0;
    // The host applies a value.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value) = 0;
    virtual AAX_Result TouchParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID identifier) = 0;
    // Posts the packets of changed parameters to the algorithm context.
    virtual AAX_Result GenerateCoefficients() = 0;
    // Grows whenever the instance's state changes.
    virtual AAX_Result GetNumberOfChanges(std::int32_t* changes) const = 0;

    // State chunks. The host asks GetChunkSize, allocates that many bytes, fills the header
    // with fSize = that size and fChunkID, and calls GetChunk.
    virtual AAX_Result GetNumberOfChunks(std::int32_t* count) const = 0;
    virtual AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const = 0;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) = 0;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) = 0;

    // Queries.
    virtual AAX_Result GetCurveData(AAX_CTypeID curveType, const float* values, std::uint32_t count,
                                    float* output) = 0;
    virtual AAX_Result GetCustomData(AAX_CTypeID blockID, std::uint32_t size, void* data,
                                     std::uint32_t* written) = 0;
};

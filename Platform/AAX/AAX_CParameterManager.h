#pragma once

// The parameters of one effect, in the order they were added, found by index or identifier.
// The manager owns its parameters and gives each the host's automation delegate.

#include "Platform/AAX/AAX.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AAX_IParameter;
class AAX_IAutomationDelegate;

class AAX_CParameterManager
{
public:
    AAX_CParameterManager();
    ~AAX_CParameterManager();

    AAX_CParameterManager(const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

    // The delegate that present and future parameters get (null detaches them).
    void Initialize(AAX_IAutomationDelegate* delegate);

    // Takes ownership of parameter. A parameter whose identifier is already registered
    // (AAX_ERROR_DUPLICATE_PARAMETER_ID) or empty (AAX_ERROR_INVALID_PARAMETER_ID) is refused
    // and deleted at once; a parameter the manager already holds is refused and kept; null
    // gives AAX_ERROR_NULL_OBJECT.
    AAX_Result AddParameter(AAX_IParameter* parameter);
    // Deletes the parameter; AAX_ERROR_INVALID_PARAMETER_ID when there is none by that name.
    AAX_Result RemoveParameterByID(AAX_CParamID identifier);
    void RemoveAllParameters();

    std::int32_t NumParameters() const;
    // Null when out of range or unknown.
    AAX_IParameter* GetParameter(std::int32_t index);
    const AAX_IParameter* GetParameter(std::int32_t index) const;
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier);
    const AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
    // -1 when unknown.
    std::int32_t GetParameterIndex(AAX_CParamID identifier) const;

private:
    void Reindex();

    std::vector<std::unique_ptr<AAX_IParameter>> mParameters;
    std::unordered_map<std::string, std::int32_t> mIndexByID;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
};

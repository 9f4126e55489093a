#pragma once

// The host's side of parameter automation: a parameter asks the host to set its value
// (the host answers later with UpdateNormalizedValue), reports values it took, and
// brackets user edits with touch and release.

#include "Platform/AAX/AAX.h"

class AAX_IAutomationDelegate
{
public:
    virtual ~AAX_IAutomationDelegate() = default;

    virtual AAX_Result RegisterParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result UnregisterParameter(AAX_CParamID identifier) = 0;
    virtual AAX_Result PostSetValueRequest(AAX_CParamID identifier, double normalizedValue) const = 0;
    virtual AAX_Result PostCurrentValue(AAX_CParamID identifier, double normalizedValue) const = 0;
    virtual AAX_Result PostTouchRequest(AAX_CParamID identifier) = 0;
    virtual AAX_Result PostReleaseRequest(AAX_CParamID identifier) = 0;
    virtual AAX_Result GetTouchState(AAX_CParamID identifier, bool* touched) = 0;
};

#pragma once

// The host as a description sees it: the features it can answer questions about.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_IFeatureInfo.h"

#include <memory>

class AAX_IDescriptionHost
{
public:
    virtual ~AAX_IDescriptionHost() = default;

    // Null when the host knows nothing of the feature. The caller owns the answer.
    virtual std::unique_ptr<const AAX_IFeatureInfo> AcquireFeatureProperties(const AAX_Feature_UID& feature) const = 0;
};

#pragma once

// What a host says about one of its features.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_IPropertyMap.h"

#include <memory>

class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;

    virtual AAX_Feature_UID ID() const = 0;
    virtual AAX_Result SupportLevel(AAX_ESupportLevel& level) const = 0;
    // The feature's details (for the stem-format feature: one entry per stem format, valued
    // with an AAX_ESupportLevel); null when the host has none. The caller owns the map.
    virtual std::unique_ptr<const AAX_IPropertyMap> AcquireProperties() const = 0;
};

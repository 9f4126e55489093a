#pragma once

// What a module's description fills: its effects and the package they come in.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_IEffectDescriptor;
class AAX_IDescriptionHost;

class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    // A new effect owned by this collection; null when none can be made.
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    // Publishes an effect of NewDescriptor under a unique identifier.
    virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName(const char* name) = 0;
    virtual AAX_Result AddPackageName(const char* name) = 0;
    virtual AAX_Result SetPackageVersion(std::uint32_t version) = 0;
    // Null when the host answers no feature questions.
    virtual AAX_IDescriptionHost* DescriptionHost() = 0;
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
};

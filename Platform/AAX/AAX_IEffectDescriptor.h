#pragma once

// One effect of a description: names, category, creators, properties, resources and
// components.
//
// The creators registered with AddProcPtr have the types below; the host calls them to make
// one data model object (kAAX_ProcPtrID_Create_EffectParameters) per instance and one GUI
// object (kAAX_ProcPtrID_Create_EffectGUI) per open editor, and owns what they return.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_IComponentDescriptor;
class AAX_IPropertyMap;
class AAX_IEffectParameters;
class AAX_IEffectGUI;

using AAX_CCreateEffectParametersProc = AAX_IEffectParameters* (*)();
using AAX_CCreateEffectGUIProc = AAX_IEffectGUI* (*)();

class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    // A new component owned by this descriptor; null when none can be made.
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    // Takes over a component of NewComponentDescriptor (a copy of its state at this call).
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(const char* name) = 0;
    virtual AAX_Result AddCategory(std::uint32_t category) = 0;
    virtual AAX_Result AddProcPtr(void* procPtr, AAX_CProcPtrID procID) = 0;
    // A new map owned by this descriptor; null when none can be made.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result AddResourceInfo(AAX_EResourceType type, const char* info) = 0;
};

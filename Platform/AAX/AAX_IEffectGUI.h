#pragma once

// The GUI object of one open editor as the host drives it. The host makes it with the
// effect's creator (kAAX_ProcPtrID_Create_EffectGUI), calls Initialize with the instance's
// data model object, sets and clears the view container, and deletes it.

#include "Platform/AAX/AAX.h"

class AAX_IEffectParameters;
class AAX_IController;
class AAX_IViewContainer;

class AAX_IEffectGUI
{
public:
    virtual ~AAX_IEffectGUI() = default;

    virtual AAX_Result Initialize(AAX_IEffectParameters* effectParameters, AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    // Null takes the container away.
    virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
    virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
};

#pragma once

// The base of an effect's GUI object: keeps the instance's data model object, controller and
// view container, and calls CreateViewContents once at Initialize, CreateViewContainer when
// a container is set and DeleteViewContainer before it is taken away.

#include "Platform/AAX/AAX_IEffectGUI.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI() = default;
    ~AAX_CEffectGUI() override = default;

    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    // A null data model object: AAX_ERROR_NULL_OBJECT.
    AAX_Result Initialize(AAX_IEffectParameters* effectParameters, AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
    // (0, 0) by default.
    AAX_Result GetViewSize(AAX_Point* size) const override;

    AAX_IEffectParameters* GetEffectParameters() const { return mEffectParameters; }
    AAX_IController* GetController() const { return mController; }
    AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual AAX_Result DeleteViewContainer() { return AAX_SUCCESS; }

private:
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_IController* mController = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};

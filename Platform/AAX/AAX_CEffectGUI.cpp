/*
 * Keeps the pointers an effect's GUI works with and calls the derived class's view hooks in a
 * fixed order: contents at Initialize, then container creation and deletion as containers come and
 * go.
 */
#include "Platform/AAX/AAX_CEffectGUI.h"

AAX_Result AAX_CEffectGUI::Initialize(AAX_IEffectParameters* effectParameters, AAX_IController* controller)
{
    if (effectParameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    mEffectParameters = effectParameters;
    mController = controller;
    // Runs after both pointers are stored, so an override can already use them.
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // The container is detached while the data model and controller are still set, because
    // DeleteViewContainer may need them.
    if (mViewContainer != nullptr)
        SetViewContainer(nullptr);
    mEffectParameters = nullptr;
    mController = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    AAX_Result result = AAX_SUCCESS;
    // The old container goes first so that the editor never sits in two views.
    if (mViewContainer != nullptr)
        result = DeleteViewContainer();
    mViewContainer = container;
    if (mViewContainer != nullptr)
        CreateViewContainer();
    return result;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *size = AAX_Point{};
    return AAX_SUCCESS;
}

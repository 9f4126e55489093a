#pragma once

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::AppEngine::GUIActions
{

// While a loader rewrites a model object: the object's capture is open (one user edit)
// and the skin model's "alive" parameter, when it is up, is lowered; both are put back
// when the scope ends, whatever the load gave.
class CObjectChangeScope
{
public:
    CObjectChangeScope(Runtime::IDynamicObject& object, IParam* alive);
    ~CObjectChangeScope();
    CObjectChangeScope(const CObjectChangeScope&) = delete;
    CObjectChangeScope& operator=(const CObjectChangeScope&) = delete;

private:
    Core::ICapture* m_pCapture;   // not owned
    IParam* m_pLowered = nullptr; // not owned
};

} // namespace Corvel::AppEngine::GUIActions

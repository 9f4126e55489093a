/*
 * Brackets a rewrite of a model object with a capture and a lowered "alive" parameter, undoing the
 * two in reverse order.
 */
#include "AppEngine/GUIActions/CObjectChangeScope.h"

#include "DataModel/ICapture.h"
#include "DataModel/ModelInterfaceIDs.h"

namespace Corvel::AppEngine::GUIActions
{

CObjectChangeScope::CObjectChangeScope(Runtime::IDynamicObject& object, IParam* alive)
    : m_pCapture(static_cast<Core::ICapture*>(object.GetInterface(DataModel::ModelInterfaceIDs::kCapture)))
{
    if (m_pCapture != nullptr)
        m_pCapture->BeginCapture();
    if (alive != nullptr && alive->GetValue() != 0.0)
    {
        // Remembered only if lowered here, so a parameter already at 0 is not raised at the end.
        m_pLowered = alive;
        m_pLowered->SetValue(0.0);
    }
}

CObjectChangeScope::~CObjectChangeScope()
{
    if (m_pLowered != nullptr)
        m_pLowered->SetValue(1.0);
    if (m_pCapture != nullptr)
        m_pCapture->EndCapture();
}

} // namespace Corvel::AppEngine::GUIActions

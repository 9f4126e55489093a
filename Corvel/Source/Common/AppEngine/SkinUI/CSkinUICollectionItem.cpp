/*
 * Ties a sub-skin's data to its owner. The constructor borrows services from the owner's model and
 * registers the skin data as a capture there; Disconnect undoes this once, whether called directly
 * or by the destructor. The owner must therefore live until the item is disconnected.
 */
#include "AppEngine/SkinUI/CSkinUICollectionItem.h"

#include "AppEngine/CSkinModelCollectionItem.h"

namespace Corvel::AppEngine
{

namespace
{

ISkinModel* ModelOf(ISkinUI* owner)
{
    // A null owner is accepted, and the skin data then gets null for each borrowed service.
    return owner != nullptr ? &owner->GetSkinModel() : nullptr;
}

} // namespace

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI* owner, const char* name)
    : m_pOwner(owner),
      m_SkinData(ModelOf(owner) != nullptr ? ModelOf(owner)->GetTimerProvider() : nullptr,
                 ModelOf(owner) != nullptr ? ModelOf(owner)->GetThreadInvoker() : nullptr, owner,
                 ModelOf(owner) != nullptr ? ModelOf(owner)->GetCustomPropertyValueFactory() : nullptr, nullptr)
{
    m_SkinData.GetModel().SetName(name);
    if (m_pOwner != nullptr)
        m_pOwner->AddCapture(&m_SkinData);
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
}

void CSkinUICollectionItem::Disconnect()
{
    // The destructor calls this again after an explicit disconnect, and the second call must not
    // touch the owner.
    if (m_Disconnected)
        return;
    m_Disconnected = true;
    // The owner would otherwise wait for the end of a gesture that is going away.
    if (m_SkinData.IsCaptured())
        m_SkinData.EndCapture();
    if (m_pOwner != nullptr)
    {
        m_pOwner->RemoveCapture(&m_SkinData);
        // Done before the skin data disconnects, while the item's model is still intact to tell
        // which objects to take out.
        CSkinModelCollectionItem::RemoveObjectsFromParent(m_pOwner->GetSkinModel(), m_SkinData.GetModel());
    }
    m_SkinData.Stop();
    m_SkinData.Disconnect();
}

Runtime::IDynamicObject* CSkinUICollectionItem::FindObject(const char* relativeID) const
{
    return CSkinModelCollectionItem::FindItemObject(m_SkinData.GetModel(), relativeID);
}

} // namespace Corvel::AppEngine

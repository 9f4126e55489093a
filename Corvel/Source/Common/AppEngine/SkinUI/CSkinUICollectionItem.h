#pragma once

#include "AppEngine/SkinUI/CGUISkinData.h"
#include "DataModel/ICollectionItem.h"

namespace Corvel::AppEngine
{

// One item of a user-interface collection: a sub-skin whose skin data is a child of
// the owner's, with its own widgets and a model named by the item, whose objects are
// also entered in the owner's model while the item is connected.
class CSkinUICollectionItem : public virtual DataModel::ICollectionItem
{
public:
    // The skin data shares the owner model's timers, thread invoker and custom-property
    // value factory, and counts as a capture source of the owner; the owner is not owned.
    CSkinUICollectionItem(ISkinUI* owner, const char* name);
    ~CSkinUICollectionItem() override;
    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;

    // Ends a gesture still open in the item, leaves the owner and takes the item's
    // widgets and objects out of it; what the item owns stays until it is destroyed.
    void Disconnect() override;
    Runtime::IDynamicObject* FindObject(const char* relativeID) const override;

    CGUISkinData& GetSkinData() { return m_SkinData; }

private:
    ISkinUI* m_pOwner;
    CGUISkinData m_SkinData;
    bool m_Disconnected = false;
};

} // namespace Corvel::AppEngine

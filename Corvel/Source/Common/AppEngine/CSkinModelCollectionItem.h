#pragma once

#include "AppEngine/CSkinModel.h"
#include "DataModel/ICollectionItem.h"

namespace Corvel::AppEngine
{

// One model-side collection item: a child model, named by the item, whose objects
// are also entered in the parent model while the item is connected.
class CSkinModelCollectionItem : public virtual DataModel::ICollectionItem
{
public:
    // The child model shares the parent's timers, thread invoker and custom-property
    // value factory; the parent is not owned.
    CSkinModelCollectionItem(ISkinModel* parent, const char* name);
    ~CSkinModelCollectionItem() override;
    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;

    // Takes the item's objects out of the parent model and disconnects them; the
    // objects stay readable until the item is destroyed.
    void Disconnect() override;
    Runtime::IDynamicObject* FindObject(const char* relativeID) const override;

    CSkinModel& GetModel() { return m_Model; }

    // Takes the objects of an item's model out of the parent model, where they are
    // still the ones registered there.
    static void RemoveObjectsFromParent(ISkinModel& parent, const CSkinModel& model);
    // The object of an item's model named after the model, "." and the relative identifier.
    static Runtime::IDynamicObject* FindItemObject(const CSkinModel& model, const char* relativeID);

private:
    ISkinModel* m_pParent;
    CSkinModel m_Model;
    bool m_Disconnected = false;
};

} // namespace Corvel::AppEngine

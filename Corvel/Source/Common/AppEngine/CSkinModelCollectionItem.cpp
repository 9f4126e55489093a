/*
 * Ties the life of a child model's objects to their registration in a parent model. Disconnect,
 * which the destructor also calls, first takes the objects out of the parent and then clears the
 * child model, and the flag m_Disconnected makes this happen once. The two static helpers work on
 * a given model, so they can be used without an item, and FindObject is one of them applied to the
 * item's own model.
 */
#include "AppEngine/CSkinModelCollectionItem.h"

#include "Containers/IConstValueIterator.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel* parent, const char* name)
    : m_pParent(parent), m_Model(nullptr, parent != nullptr ? parent->GetTimerProvider() : nullptr,
                                 parent != nullptr ? parent->GetThreadInvoker() : nullptr,
                                 parent != nullptr ? parent->GetCustomPropertyValueFactory() : nullptr)
{
    m_Model.SetName(name);
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
}

void CSkinModelCollectionItem::Disconnect()
{
    // A second call would find the parent busy dropping its own objects.
    if (m_Disconnected)
        return;
    m_Disconnected = true;
    if (m_pParent != nullptr)
        RemoveObjectsFromParent(*m_pParent, m_Model);
    // Must follow the removal, which reads the names and objects of this model to know what to
    // take out.
    m_Model.Clear();
}

Runtime::IDynamicObject* CSkinModelCollectionItem::FindObject(const char* relativeID) const
{
    return FindItemObject(m_Model, relativeID);
}

void CSkinModelCollectionItem::RemoveObjectsFromParent(ISkinModel& parent, const CSkinModel& model)
{
    const Runtime::IConstDynamicObjectsDictionary& objects = model.GetObjects();
    std::vector<std::string> names;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(objects.NewNameIterator());
    if (iterator)
        for (iterator->First(); !iterator->IsEnd(); iterator->Next())
            names.emplace_back(iterator->GetCurrent());
    Runtime::IDynamicObjectsDictionary& parentObjects = parent.GetObjects();
    for (const std::string& name : names)
    {
        // Only this item's own object: another may have taken the name since.
        if (parentObjects.GetObject(name.c_str()) == objects.GetObject(name.c_str()))
            parent.RemoveObject(name.c_str());
    }
}

Runtime::IDynamicObject* CSkinModelCollectionItem::FindItemObject(const CSkinModel& model, const char* relativeID)
{
    // A model named "Items[0]" and the identifier "Title" give "Items[0].Title"; an unnamed model
    // looks up "Title" alone. A null identifier counts as empty, which gives "Items[0].".
    std::string path = model.GetName();
    if (!path.empty())
        path += ".";
    path += relativeID != nullptr ? relativeID : "";
    return model.GetObjects().GetObject(path.c_str());
}

} // namespace Corvel::AppEngine

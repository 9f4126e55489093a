/*
 * Answers whether an object or one metadata item may be saved or loaded, by matching the
 * "ApplicativeContext" attribute of the call against flags and lists held in the object's
 * metadata. Loading an object first passes the saving test and then a lock test, while the two
 * metadata-item tests share one answer. Each metadata item is read through ReadItem, which creates
 * a capture, passes it to a callback and disposes of it before returning. Without metadata or a
 * context name, the context lists restrict nothing.
 */
#include "DataModel/CDataModelPersistencyPolicy.h"

#include "Core/IConstNamedAttributes.h"
#include "Core/StringHelpers.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/ModelInterfaceIDs.h"

#include <cstring>

namespace Corvel::DataModel {

namespace {

using IConstCaptureParam = CModelSerializationFactory::IConstCaptureParam;
using IConstCaptureString = CModelSerializationFactory::IConstCaptureString;

// Holds a shared metadata set's lock while an item is read, so that a text entry cannot
// be replaced (and freed) under the reader.
class CMetadataReadScope
{
public:
    // Only a shared metadata set has a lock to take. For another kind the cast gives null, m_pLock
    // stays null and the destructor has nothing to release.
    explicit CMetadataReadScope(const Runtime::IClonableNamedObjectsFactory& metadata)
        : m_pLock(nullptr)
    {
        if (auto* shared = dynamic_cast<const Objects::CMTSharedMetadata*>(&metadata))
        {
            m_pLock = &shared->GetLock();
            m_pLock->Lock();
        }
    }
    ~CMetadataReadScope()
    {
        if (m_pLock != nullptr)
            m_pLock->Unlock();
    }
    // A copy would hold the same lock pointer and release the lock a second time.
    CMetadataReadScope(const CMetadataReadScope&) = delete;
    CMetadataReadScope& operator=(const CMetadataReadScope&) = delete;

private:
    Core::ILock* m_pLock;
};

// Returns false, without calling the reader, when the item cannot be created, so a caller's preset
// value survives as the default. IItem must be the type that interfaceID stands for, because the
// cast below is unchecked.
template <class IItem, class Reader>
bool ReadItem(const Runtime::IClonableNamedObjectsFactory& metadata, const char* name, const char* interfaceID,
              Reader read)
{
    CMetadataReadScope scope(metadata);
    auto* item = static_cast<IItem*>(metadata.CreateObject(name, interfaceID, nullptr));
    if (item == nullptr)
        return false;
    // The item lives only for this call: the reader has to copy or compare its value here and must
    // not keep a pointer into it.
    read(*item);
    // The factory is asked first to destroy what it created; the item is deleted directly only
    // when the factory declines, so it is released once.
    if (!metadata.DestroyObject(item, interfaceID))
        delete item;
    return true;
}

// False when the item is absent.
bool ReadParamItem(const Runtime::IClonableNamedObjectsFactory& metadata, const char* name, double& value)
{
    return ReadItem<IConstCaptureParam>(metadata, name, ModelInterfaceIDs::kConstParam,
                                        [&value](const IConstCaptureParam& item) { value = item.GetValue(); });
}

const char* GetApplicativeContext(const Containers::IConstNamedAttributes* context)
{
    return context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
}

} // namespace

// The instance has static storage, so callers share it and must not delete it.
IDataModelPersistencyPolicy* CDataModelPersistencyPolicy::GetDefault()
{
    static CDataModelPersistencyPolicy instance;
    return &instance;
}

bool CDataModelPersistencyPolicy::IsContextInList(const char* contextName, const char* list)
{
    if (list == nullptr)
        return false;
    // Only the first character is taken as a sign. With "-Preset;Undo" the context "Preset" gives
    // false and "Copy" gives true; with "+Preset;Undo" or "Preset;Undo" the answers are reversed.
    if (list[0] == '-')
        return !Core::ContainsWord(contextName, list + 1, ';');
    if (list[0] == '+')
        ++list;
    return Core::ContainsWord(contextName, list, ';');
}

bool CDataModelPersistencyPolicy::IsInLockContext(const Containers::IConstNamedAttributes* context,
                                                  const Runtime::IClonableNamedObjectsFactory* metadata)
{
    const char* applicative = GetApplicativeContext(context);
    // A call that names no context is never in a lock context, whatever the metadata says.
    if (applicative == nullptr)
        return false;
    // The default is worked out first and replaced only when a "lock_context" item exists. An item
    // with a null text therefore matches no context, instead of falling back to "Preset".
    bool inList = IsContextInList(applicative, "Preset");
    if (metadata != nullptr)
    {
        ReadItem<IConstCaptureString>(*metadata, "lock_context", ModelInterfaceIDs::kConstString,
                                      [&](const IConstCaptureString& item) {
                                          inList = IsContextInList(applicative, item.GetValue());
                                      });
    }
    return inList;
}

bool CDataModelPersistencyPolicy::CanSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                                                      const Runtime::IClonableNamedObjectsFactory* metadata,
                                                      const char* itemName) const
{
    // Names other than these two, and a null name, pass without a look at the metadata.
    if (itemName == nullptr || (std::strcmp(itemName, "locked") != 0 && std::strcmp(itemName, "lock_context") != 0))
        return true;
    return !IsInLockContext(context, metadata);
}

bool CDataModelPersistencyPolicy::CanLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                                                      const Runtime::IClonableNamedObjectsFactory* metadata,
                                                      const char* itemName) const
{
    return CanSaveMetadataItem(context, metadata, itemName);
}

bool CDataModelPersistencyPolicy::CanSaveObject(const Containers::IConstNamedAttributes* context,
                                                const IConstObjectInfo* info) const
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr)
        return true;
    double persistent = 1.0;
    // Tested before the context, so a value of 0 refuses even a call that names none. An absent
    // item leaves 1.0, and a value such as 0.5 also goes on to the context test.
    if (ReadParamItem(*metadata, "persistent", persistent) && persistent == 0.0)
        return false;
    const char* applicative = GetApplicativeContext(context);
    if (applicative == nullptr)
        return true;
    // An absent "persistence_context" admits every context, unlike an absent "lock_context", which
    // stands for "Preset".
    bool inList = true;
    ReadItem<IConstCaptureString>(*metadata, "persistence_context", ModelInterfaceIDs::kConstString,
                                  [&](const IConstCaptureString& item) {
                                      inList = IsContextInList(applicative, item.GetValue());
                                  });
    return inList;
}

bool CDataModelPersistencyPolicy::CanLoadObject(const Containers::IConstNamedAttributes* context,
                                                const IConstObjectInfo* info) const
{
    // Loading adds the lock test to the saving rules.
    if (!CanSaveObject(context, info))
        return false;
    const Runtime::IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr)
        return true;
    double locked = 0.0;
    // With "locked" at 1 and no "lock_context", a load in context "Preset" is refused and one in
    // "Undo" goes ahead. A value of 0.5 does not count as locked.
    if (!ReadParamItem(*metadata, "locked", locked) || locked != 1.0)
        return true;
    return !IsInLockContext(context, metadata);
}

} // namespace Corvel::DataModel

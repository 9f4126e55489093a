#pragma once

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IObjectInfo.h"

namespace Corvel::DataModel {

// The base of every descriptor: name, comment, optional metadata (its own clone unless
// attached otherwise) and the provider it notifies after each change.
class CObjectInfo : public virtual IObjectInfo
{
public:
    explicit CObjectInfo(const char* name = nullptr, const char* comment = nullptr,
                         const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CObjectInfo(const CObjectInfo& other);
    explicit CObjectInfo(const IConstObjectInfo& other);
    ~CObjectInfo() override;

    const char* GetName() const override;
    const char* GetComment() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
    Core::IEventProvider& GetEventProvider() const override;

    void SetName(const char* name) override;
    void SetComment(const char* comment) override;
    void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) override;
    void CopyFrom(const IConstObjectInfo& other) override;
    void CopyPropertiesFrom(const IConstObjectInfo& other) override;
    // Runs this level's CopyFrom as a virtual call.
    CObjectInfo& operator=(const CObjectInfo& other);
    virtual bool IsEqual(const IConstObjectInfo& other) const;

    // Name, comment and a clone of the other's metadata, without notifying.
    void CopyInfoFrom(const IConstObjectInfo& other);
    // Stores the pointer itself with the given ownership, then notifies.
    void AttachMetadata(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned);

protected:
    void NotifyChanged();
    // Name and comment, without notifying.
    void CopyTextsFrom(const IConstObjectInfo& other);

private:
    void StoreMetadataClone(const Runtime::IClonableNamedObjectsFactory* metadata);

    mutable Core::CEventProvider m_EventProvider;
    char* m_pName = nullptr;
    char* m_pComment = nullptr;
    Core::TOwnership<const Runtime::IClonableNamedObjectsFactory> m_Metadata;
};

} // namespace Corvel::DataModel

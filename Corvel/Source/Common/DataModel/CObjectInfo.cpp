#include "DataModel/CObjectInfo.h"

#include "Core/StringHelpers.h"

namespace Corvel::Runtime {

const char* TTypeInfo<DataModel::IConstObjectInfo>::GetID()
{
    return "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}";
}

const char* TTypeInfo<DataModel::IConstObjectInfo>::GetName() { return "IConstObjectInfo"; }

} // namespace Corvel::Runtime

namespace Corvel::DataModel {

using Runtime::IClonableNamedObjectsFactory;

CObjectInfo::CObjectInfo(const char* name, const char* comment,
                         const IClonableNamedObjectsFactory* metadata)
    : m_pName(Core::DuplicateString(name))
    , m_pComment(Core::DuplicateString(comment))
{
    StoreMetadataClone(metadata);
}

CObjectInfo::CObjectInfo(const CObjectInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , m_pName(Core::DuplicateString(other.m_pName))
    , m_pComment(Core::DuplicateString(other.m_pComment))
{
    StoreMetadataClone(other.GetMetadata());
}

CObjectInfo::CObjectInfo(const IConstObjectInfo& other)
    : m_pName(Core::DuplicateString(other.GetName()))
    , m_pComment(Core::DuplicateString(other.GetComment()))
{
    StoreMetadataClone(other.GetMetadata());
}

CObjectInfo::~CObjectInfo()
{
    delete[] m_pName;
    delete[] m_pComment;
}

const char* CObjectInfo::GetName() const { return Core::NonNullString(m_pName); }

const char* CObjectInfo::GetComment() const { return Core::NonNullString(m_pComment); }

const IClonableNamedObjectsFactory* CObjectInfo::GetMetadata() const { return m_Metadata.Get(); }

Core::IEventProvider& CObjectInfo::GetEventProvider() const { return m_EventProvider; }

void CObjectInfo::SetName(const char* name)
{
    Core::ReplaceOwnedString(m_pName, name);
    NotifyChanged();
}

void CObjectInfo::SetComment(const char* comment)
{
    Core::ReplaceOwnedString(m_pComment, comment);
    NotifyChanged();
}

void CObjectInfo::SetMetadata(const IClonableNamedObjectsFactory* metadata)
{
    StoreMetadataClone(metadata);
    NotifyChanged();
}

void CObjectInfo::CopyFrom(const IConstObjectInfo& other)
{
    CopyInfoFrom(other);
    NotifyChanged();
}

void CObjectInfo::CopyPropertiesFrom(const IConstObjectInfo& other)
{
    CopyTextsFrom(other);
    NotifyChanged();
}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& other)
{
    CopyFrom(static_cast<const IConstObjectInfo&>(other));
    return *this;
}

bool CObjectInfo::IsEqual(const IConstObjectInfo& other) const
{
    return Core::StringsEqual(m_pName, other.GetName()) && Core::StringsEqual(m_pComment, other.GetComment());
}

void CObjectInfo::CopyInfoFrom(const IConstObjectInfo& other)
{
    CopyTextsFrom(other);
    StoreMetadataClone(other.GetMetadata());
}

void CObjectInfo::CopyTextsFrom(const IConstObjectInfo& other)
{
    Core::ReplaceOwnedString(m_pName, other.GetName());
    Core::ReplaceOwnedString(m_pComment, other.GetComment());
}

void CObjectInfo::AttachMetadata(const IClonableNamedObjectsFactory* metadata, bool owned)
{
    m_Metadata.Set(metadata, owned ? 1 : 0);
    NotifyChanged();
}

void CObjectInfo::NotifyChanged() { m_EventProvider.Notify(); }

void CObjectInfo::StoreMetadataClone(const IClonableNamedObjectsFactory* metadata)
{
    // Cloned before the current one goes: the given metadata may be our own.
    const IClonableNamedObjectsFactory* clone = metadata ? metadata->Clone() : nullptr;
    m_Metadata.Set(clone, 1);
}

} // namespace Corvel::DataModel

/*
 * Adds one owned default text to the object descriptor. Constructors duplicate it, the destructor
 * frees it, and both assignments go through CopyFrom, which replaces the base data and the text
 * before it notifies.
 */
#include "DataModel/CStringInfo.h"

#include "Core/StringHelpers.h"

namespace Corvel::DataModel::Objects {

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText,
                         const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, comment, metadata)
    , m_pDefaultText(Core::DuplicateString(defaultText))
{
}

CStringInfo::CStringInfo(const CStringInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstStringInfo()
    , IStringInfo()
    , CObjectInfo(other)
    , m_pDefaultText(Core::DuplicateString(other.m_pDefaultText))
{
}

// Reads the text through the getter, since another implementation of the interface has no member
// to copy from.
CStringInfo::CStringInfo(const IConstStringInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other))
    , m_pDefaultText(Core::DuplicateString(other.GetDefaultText()))
{
}

CStringInfo::~CStringInfo() { delete[] m_pDefaultText; }

CStringInfo& CStringInfo::operator=(const CStringInfo& other)
{
    // The cast selects the overload for string descriptors, which also copies the default text.
    CopyFrom(static_cast<const IConstStringInfo&>(other));
    return *this;
}

CStringInfo& CStringInfo::operator=(const IConstStringInfo& other)
{
    CopyFrom(other);
    return *this;
}

const char* CStringInfo::GetDefaultText() const { return Core::NonNullString(m_pDefaultText); }

void CStringInfo::SetDefaultText(const char* text)
{
    Core::ReplaceOwnedString(m_pDefaultText, text);
    // Sent on each call, even when the new text equals the old one.
    NotifyChanged();
}

void CStringInfo::CopyFrom(const IConstStringInfo& other)
{
    CopyInfoFrom(other);
    Core::ReplaceOwnedString(m_pDefaultText, other.GetDefaultText());
    NotifyChanged();
}

} // namespace Corvel::DataModel::Objects

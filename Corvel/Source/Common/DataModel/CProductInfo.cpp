#include "DataModel/CProductInfo.h"

#include "Core/StringHelpers.h"

namespace Corvel::DataModel::Objects {

CProductInfo::CProductInfo(const char* vendor, const char* name, const char* version,
                           const char* copyright, const char* comment)
    : CObjectInfo(name, comment, nullptr)
    , m_Vendor(vendor)
    , m_pVersion(Core::DuplicateString(version))
    , m_pCopyright(Core::DuplicateString(copyright))
{
}

// The null third argument means that no metadata is taken over from the other descriptor.
CProductInfo::CProductInfo(const IConstProductInfo& other)
    : CObjectInfo(other.GetName(), other.GetComment(), nullptr)
    , m_Vendor(other.GetVendor())
    , m_pVersion(Core::DuplicateString(other.GetVersion()))
    , m_pCopyright(Core::DuplicateString(other.GetCopyright()))
    , m_ShortName(other.GetShortName())
{
}

CProductInfo::CProductInfo(const CProductInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IConstProductInfo()
    , CObjectInfo(other.GetName(), other.GetComment(), nullptr)
    , m_Vendor(other.m_Vendor)
    , m_pVersion(Core::DuplicateString(other.m_pVersion))
    , m_pCopyright(Core::DuplicateString(other.m_pCopyright))
    , m_ShortName(other.GetShortName())
{
}

CProductInfo::~CProductInfo()
{
    delete[] m_pVersion;
    delete[] m_pCopyright;
}

CProductInfo& CProductInfo::operator=(const CProductInfo& other)
{
    CopyInfoFrom(other);
    SetComment(other.GetComment());
    Core::ReplaceOwnedString(m_pCopyright, other.GetCopyright());
    NotifyChanged();
    SetName(other.GetName());
    // Read through the getter, so an empty short name arrives as the other's name.
    const char* shortName = other.GetShortName();
    if (m_ShortName != shortName)
    {
        // If the other is named "Delta" and has no short name, "Delta" is stored here. A later
        // rename of this object then no longer changes what GetShortName returns.
        m_ShortName = shortName;
        NotifyChanged();
    }
    Core::ReplaceOwnedString(m_pVersion, other.GetVersion());
    NotifyChanged();
    if (m_Vendor != other.m_Vendor)
    {
        m_Vendor = other.m_Vendor;
        NotifyChanged();
    }
    // Sent even when vendor and short name were equal, and with all texts in place.
    NotifyChanged();
    return *this;
}

const char* CProductInfo::GetVendor() const { return m_Vendor; }

const char* CProductInfo::GetShortName() const
{
    return m_ShortName.IsEmpty() ? GetName() : m_ShortName.GetString();
}

const char* CProductInfo::GetVersion() const { return m_pVersion; }

const char* CProductInfo::GetCopyright() const { return m_pCopyright; }

} // namespace Corvel::DataModel::Objects

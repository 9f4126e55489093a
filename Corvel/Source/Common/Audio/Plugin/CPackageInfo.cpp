/*
 * Stores three package names and can take them from any other implementation of the interface.
 * Copy assignment goes through CopyFrom, so the handling of a self-copy lives in one place.
 */
#include "Audio/Plugin/CPackageInfo.h"

namespace Corvel::Audio::Plugin {

CPackageInfo::CPackageInfo(const char* companyName, const char* packageName, const char* subPackageName)
    : m_CompanyName(companyName), m_PackageName(packageName), m_SubPackageName(subPackageName)
{
}

CPackageInfo::CPackageInfo(const CPackageInfo& other)
    : IPackageInfo(), m_CompanyName(other.m_CompanyName), m_PackageName(other.m_PackageName),
      m_SubPackageName(other.m_SubPackageName)
{
}

CPackageInfo& CPackageInfo::operator=(const CPackageInfo& other)
{
    CopyFrom(&other);
    return *this;
}

CPackageInfo::~CPackageInfo() = default;

const char* CPackageInfo::GetCompanyName() const
{
    return m_CompanyName.GetString();
}

const char* CPackageInfo::GetPackageName() const
{
    return m_PackageName.GetString();
}

const char* CPackageInfo::GetSubPackageName() const
{
    return m_SubPackageName.GetString();
}

void CPackageInfo::CopyFrom(const IPackageInfo* other)
{
    // A copy onto itself would assign each string from its own text, so it ends here with nothing
    // to do.
    if (other == this)
        return;
    // A null source is accepted and empties all three names.
    m_CompanyName = other ? other->GetCompanyName() : "";
    m_PackageName = other ? other->GetPackageName() : "";
    m_SubPackageName = other ? other->GetSubPackageName() : "";
}

} // namespace Corvel::Audio::Plugin

#pragma once

#include "Audio/Plugin/IPackageInfo.h"
#include "Core/CCharString.h"

namespace Corvel::Audio::Plugin {

// Package information that owns its three names.
class CPackageInfo : public virtual IPackageInfo
{
public:
    // A null name is stored as the empty text.
    CPackageInfo(const char* companyName = nullptr, const char* packageName = nullptr,
                 const char* subPackageName = nullptr);
    CPackageInfo(const CPackageInfo& other);
    CPackageInfo& operator=(const CPackageInfo& other);
    ~CPackageInfo() override;

    const char* GetCompanyName() const override;
    const char* GetPackageName() const override;
    const char* GetSubPackageName() const override;

    // Replaces the three names with those of the other information; none empties them.
    void CopyFrom(const IPackageInfo* other);

private:
    Core::CCharString m_CompanyName;
    Core::CCharString m_PackageName;
    Core::CCharString m_SubPackageName;
};

} // namespace Corvel::Audio::Plugin

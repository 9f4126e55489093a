#pragma once

namespace Corvel::Audio::Plugin {

// The names a plug-in's files are filed under: company, package (the product) and
// sub-package (a built-in plug-in inside the product; empty for the product itself).
class IPackageInfo
{
public:
    // Never null.
    virtual const char* GetCompanyName() const = 0;
    virtual const char* GetPackageName() const = 0;
    virtual const char* GetSubPackageName() const = 0;
    virtual ~IPackageInfo() = default;
};

} // namespace Corvel::Audio::Plugin

#pragma once

#include "AppEngine/ISkinModelExposure.h"
#include "Core/CCharString.h"
#include "Core/CCharStringHash.h"

#include <boost/unordered_set.hpp>

#include <set>

namespace Corvel::AppEngine
{

// Exact paths in a hash set, paths with "*" or "?" in an ordered set matched with
// the framework's wildcard match. In prefix mode requiring a path also requires
// every prefix of it that ends before a "." or a "[", so that requiring a member's
// property requires the member, its collection and the objects above them.
// Used by one thread at a time; no lock.
class CSkinModelExposure : public ISkinModelExposure
{
public:
    explicit CSkinModelExposure(bool prefixMode);
    ~CSkinModelExposure() override;
    CSkinModelExposure(const CSkinModelExposure&) = delete;
    CSkinModelExposure& operator=(const CSkinModelExposure&) = delete;

    void Require(const char* path) override;
    bool IsRequired(const char* path) const override;
    void ForEachRequired(Core::TIArgCommand<const char*>& visitor, const char* prefix,
                         const char* replacement) const override;

    void Clear();
    bool IsPrefixMode() const { return m_PrefixMode; }

private:
    using ExactSet =
        boost::unordered_set<const char*, CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    void AddPath(const char* path);
    bool Holds(const char* path) const;

    ExactSet m_Exact; // owned copies, freed with delete[]
    std::set<Core::CCharString> m_Patterns;
    const bool m_PrefixMode;
};

} // namespace Corvel::AppEngine

/*
 * Checks a holder of three names that reads null as empty text, copies from any implementation of
 * its interface and keeps its own texts. One helper compares all three names, so each step also
 * shows that no name landed in another's place.
 */
#include "Audio/Plugin/CPackageInfo.h"

#include <string>

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CPackageInfo;
using Corvel::Audio::Plugin::IPackageInfo;

namespace {

// Another implementation, so that the copy is seen to go through the interface.
class CFixedPackageInfo : public IPackageInfo
{
public:
    const char* GetCompanyName() const override { return "Ferrand Audio"; }
    const char* GetPackageName() const override { return "Ferrand's Strumfold"; }
    const char* GetSubPackageName() const override { return "Pickup"; }
};

// Rejects null pointers before comparing text, because callers are promised a readable string. A
// fatal failure ends only this helper.
void ExpectNames(const IPackageInfo& info, const char* company, const char* package, const char* subPackage)
{
    ASSERT_NE(info.GetCompanyName(), nullptr);
    ASSERT_NE(info.GetPackageName(), nullptr);
    ASSERT_NE(info.GetSubPackageName(), nullptr);
    EXPECT_STREQ(info.GetCompanyName(), company);
    EXPECT_STREQ(info.GetPackageName(), package);
    EXPECT_STREQ(info.GetSubPackageName(), subPackage);
}

TEST(CPackageInfo, NullNamesReadAsEmptyTexts)
{
    ExpectNames(CPackageInfo(nullptr, nullptr, nullptr), "", "", "");
    ExpectNames(CPackageInfo(), "", "", "");
    ExpectNames(CPackageInfo("Ferrand Audio", nullptr, "Pickup"), "Ferrand Audio", "", "Pickup");
}

TEST(CPackageInfo, CopyReplacesAllThreeNames)
{
    CPackageInfo info("Old", "Names", "Here");
    const CFixedPackageInfo other;
    info.CopyFrom(&other);
    ExpectNames(info, "Ferrand Audio", "Ferrand's Strumfold", "Pickup");

    // With itself as source, the names must survive; releasing the old texts before reading them
    // would lose them.
    info.CopyFrom(&info);
    ExpectNames(info, "Ferrand Audio", "Ferrand's Strumfold", "Pickup");

    // The copy owns its texts: the source may go.
    CPackageInfo copy;
    {
        const CPackageInfo source("A", "B", "C");
        copy = source;
    }
    ExpectNames(copy, "A", "B", "C");

    // A null source clears the names instead of leaving the previous ones.
    info.CopyFrom(nullptr);
    ExpectNames(info, "", "", "");
}

} // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "GUI/CAdapterRegistry.h"

using namespace Corvel::GUI;

namespace {
class CAdapter : public IObjectAdapter
{
public:
    void Detach() override {}
};
} // namespace

TEST(CAdapterRegistry, AnAdapterRegisteredTwiceAndRemovedOnceIsGone)
{
    CAdapter adapter, other;
    CAdapterRegistry::Add(&adapter);
    CAdapterRegistry::Add(&adapter);
    CAdapterRegistry::Add(&other);
    EXPECT_TRUE(CAdapterRegistry::IsRegistered(&adapter));
    CAdapterRegistry::Remove(&adapter);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(&adapter));
    EXPECT_TRUE(CAdapterRegistry::IsRegistered(&other));
    CAdapterRegistry::Remove(&other);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(&other));
}

TEST(CAdapterRegistry, NullIsIgnored)
{
    CAdapterRegistry::Add(nullptr);
    EXPECT_FALSE(CAdapterRegistry::IsRegistered(nullptr));
    CAdapterRegistry::Remove(nullptr);
}

namespace {
// Says on the error stream what happens to it.
class CTellingAdapter : public IObjectAdapter
{
public:
    void Detach() override { std::fputs("detach ", stderr); }
    ~CTellingAdapter() override
    {
        CAdapterRegistry::Remove(this);
        std::fputs("delete ", stderr);
    }
};
} // namespace

TEST(CAdapterRegistryDeathTest, AtExitAnAdapterStillListedTwiceIsDetachedAndDeletedOnce)
{
    EXPECT_EXIT(
        {
            auto* adapter = new CTellingAdapter;
            CAdapterRegistry::Add(adapter);
            CAdapterRegistry::Add(adapter);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^detach delete $");
}

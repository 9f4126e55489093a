/*
 * Shows that destroying the adapter also destroys the object handed to it, with each deletion made
 * through a base type: the owner knows only IDestroy, the adapter only ICommand.
 */
#include "Core/TDestroyAdapter.h"

#include <memory>

#include <gtest/gtest.h>

#include "Core/ICommand.h"

namespace Corvel::CoreUtilities {
namespace {

class CTracked : public Core::ICommand
{
public:
    explicit CTracked(int& destroyed) : m_Destroyed(destroyed) {}
    ~CTracked() override { ++m_Destroyed; }
    void Execute() override {}

private:
    int& m_Destroyed;
};

TEST(TDestroyAdapter, DestroysItsObjectThroughTheVirtualDestructor)
{
    int destroyed = 0;
    std::unique_ptr<Core::IDestroy> owner =
        std::make_unique<TDestroyAdapter<Core::ICommand>>(new CTracked(destroyed));
    EXPECT_EQ(destroyed, 0);
    owner.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Corvel::CoreUtilities

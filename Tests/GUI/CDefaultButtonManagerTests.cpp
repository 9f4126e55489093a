#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUI/CDefaultButtonManager.h"
#include "Tests/GUI/TestWidget.h"

using namespace Corvel;
using namespace Corvel::GUI;

namespace {

// Records what it is told about being the default.
class CStubButton : public Test::CTestWidget, public IButton
{
public:
    void SetDefault(bool isDefault) override { told.push_back(isDefault); }
    void Click() override {}

    std::vector<bool> told;
};

} // namespace

TEST(CDefaultButtonManager, ASecondButtonTakingTheFocusBecomesTheDefault)
{
    CStubButton ok, cancel;
    CDefaultButtonManager manager;
    manager.AddButton(&ok);
    manager.AddButton(&cancel);
    ok.FireFocusChanged();
    EXPECT_EQ(manager.GetDefaultButton(), &ok);
    EXPECT_EQ(ok.told, std::vector<bool>{true});

    cancel.FireFocusChanged();
    EXPECT_EQ(manager.GetDefaultButton(), &cancel);
    EXPECT_EQ(ok.told, (std::vector<bool>{true, false}));
    EXPECT_EQ(cancel.told, std::vector<bool>{true});
}

TEST(CDefaultButtonManager, TheDefaultMadeDefaultAgainHearsFalseThenTrue)
{
    CStubButton ok;
    CDefaultButtonManager manager;
    manager.SetDefaultButton(&ok);
    manager.SetDefaultButton(&ok);
    EXPECT_EQ(ok.told, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(manager.GetDefaultButton(), &ok);
}

TEST(CDefaultButtonManager, NullClearsTheDefaultAndLeavesTheButtonsLook)
{
    CStubButton ok;
    CDefaultButtonManager manager;
    manager.SetDefaultButton(&ok);
    manager.SetDefaultButton(nullptr);
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_EQ(ok.told, std::vector<bool>{true});
}

TEST(CDefaultButtonManager, AButtonMadeDefaultUnregisteredStaysTheDefaultWhenItsFocusChanges)
{
    CStubButton ok, other;
    CDefaultButtonManager manager;
    manager.SetDefaultButton(&ok);
    manager.SetDefaultButton(&other);
    ok.FireFocusChanged();
    EXPECT_EQ(manager.GetDefaultButton(), &ok);
}

TEST(CDefaultButtonManager, RemovedButtonsNoLongerFollowTheirFocus)
{
    CStubButton ok;
    CDefaultButtonManager manager;
    manager.AddButton(&ok);
    manager.RemoveAllButtons();
    ok.FireFocusChanged();
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_TRUE(ok.told.empty());
}

TEST(CDefaultButtonManager, AButtonDestroyedBeforeTheManagerIsForgotten)
{
    CDefaultButtonManager manager;
    CStubButton stays;
    {
        auto gone = std::make_unique<CStubButton>();
        manager.AddButton(gone.get());
        manager.AddButton(&stays);
        manager.SetDefaultButton(gone.get());
    }
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    stays.FireFocusChanged();
    EXPECT_EQ(manager.GetDefaultButton(), &stays);
    manager.RemoveAllButtons();  // reaches only the button that is still there
}

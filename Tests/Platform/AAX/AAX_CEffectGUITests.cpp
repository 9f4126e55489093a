/*
 * Checks when an effect GUI creates and deletes its view container as the host swaps, removes and
 * restores it. The recording GUI logs its hooks in one list, so a single comparison covers both
 * their number and their order.
 */
#include "Platform/AAX/AAX_CEffectGUI.h"
#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_IViewContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class CRecordingGUI : public AAX_CEffectGUI
{
public:
    std::vector<std::string> calls;

protected:
    void CreateViewContents() override { calls.push_back("contents"); }
    void CreateViewContainer() override { calls.push_back("create"); }
    AAX_Result DeleteViewContainer() override
    {
        calls.push_back("delete");
        return AAX_SUCCESS;
    }
};

// Has no real view behind it; the test only compares its address.
class CView : public AAX_IViewContainer
{
public:
    std::int32_t GetType() const override { return AAX_eViewContainer_Type_NativeView; }
    void* GetPtr() const override { return nullptr; }
    AAX_Result SetViewSize(const AAX_Point&) override { return AAX_SUCCESS; }
};

TEST(AAX_CEffectGUI, ContainerChangesCreateAndDeleteInOrder)
{
    AAX_CEffectParameters parameters;
    CRecordingGUI gui;
    EXPECT_EQ(gui.Initialize(nullptr, nullptr), AAX_ERROR_NULL_OBJECT);
    ASSERT_EQ(gui.Initialize(&parameters, nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui.GetEffectParameters(), &parameters);
    // Both views are destroyed before gui, so Uninitialize has to let go of the container first.
    CView first;
    CView second;
    gui.SetViewContainer(&first);
    gui.SetViewContainer(&second);
    EXPECT_EQ(gui.GetViewContainer(), &second);
    gui.SetViewContainer(nullptr);
    gui.SetViewContainer(nullptr);
    gui.SetViewContainer(&first);
    gui.Uninitialize();
    // The swap to second gives "delete" then "create", and the repeated null adds nothing.
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"contents", "create", "delete", "create", "delete", "create",
                                                   "delete"}));
    EXPECT_EQ(gui.GetViewContainer(), nullptr);

    // Starts at 5 so that the zeros below must have been written by the call.
    AAX_Point size{5.0f, 5.0f};
    EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 0.0f);
    EXPECT_EQ(size.horz, 0.0f);
    EXPECT_EQ(gui.GetViewSize(nullptr), AAX_ERROR_NULL_OBJECT);
}

} // namespace

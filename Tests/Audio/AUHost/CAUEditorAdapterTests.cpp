#include "Audio/AUHost/CAUEditorAdapter.h"

#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;

// An instance of a fake offering that many Cocoa view classes, disposed with the holder.
struct CViewUnit
{
    explicit CViewUnit(const char* subType, UInt32 viewClasses)
    {
        FakeAU::CFakeAudioUnitConfig config = MakeConfig(subType);
        config.cocoaViewClasses = viewClasses;
        FakeAU::RegisterFakeAudioUnit(config);
        unit = FakeAU::NewFakeAudioUnitInstance(config);
    }
    ~CViewUnit()
    {
        if (unit != nullptr)
            AudioComponentInstanceDispose(unit);
    }
    CViewUnit(const CViewUnit&) = delete;
    CViewUnit& operator=(const CViewUnit&) = delete;

    AudioUnit unit = nullptr;
};

TEST(CAUEditorAdapter, UnitOffersAViewWhenItGivesCocoaViewInformation)
{
    struct Case
    {
        const char* subType;
        UInt32 viewClasses;
        bool hasView;
    };
    const Case cases[] = {{"Se00", 0, false}, {"Se01", 1, true}, {"Se02", 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subType);
        CViewUnit unit(c.subType, c.viewClasses);
        ASSERT_NE(unit.unit, nullptr);
        // Asked repeatedly: the information read each time is released again (the leak
        // check at exit sees the rest).
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(HasAUView(unit.unit), c.hasView);
    }
    EXPECT_FALSE(HasAUView(nullptr));
}

TEST(CAUEditorAdapter, ViewClassesThatCannotBeLoadedOpenNothingAndKeepTheSizeAtZero)
{
    CViewUnit unit("Se03", 2);
    ASSERT_NE(unit.unit, nullptr);
    auto editor = std::make_unique<CAUEditorAdapter>(unit.unit);
    Corvel::Test::CEventCounter sizeChanges(editor->GetSizeChangedEvent());
    int parent = 0;

    EXPECT_FALSE(editor->Open(&parent));
    EXPECT_FALSE(editor->IsOpen());
    EXPECT_EQ(editor->GetParent(), &parent);
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));
    editor->Idle();
    EXPECT_FALSE(editor->SetScaleFactor(2.0));
    EXPECT_EQ(editor->GetSize(), Core::C2DSize(0, 0));

    editor->Close();
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_EQ(sizeChanges.Count(), 0);

    // Opening again, and a unit without view information, are handled alike.
    EXPECT_FALSE(editor->Open(&parent));
    CViewUnit plain("Se04", 0);
    CAUEditorAdapter plainEditor(plain.unit);
    EXPECT_FALSE(plainEditor.Open(&parent));
    EXPECT_EQ(plainEditor.GetSize(), Core::C2DSize(0, 0));
}

} // namespace
} // namespace Corvel::Audio::AUHost

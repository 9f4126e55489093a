/*
 * Checks that push graphics show one picture per state index, ask for a redraw when the shown
 * index changes, and own the pictures handed to them. The tests drive a state value whose event
 * the graphics listen to, then read back pixels, hits, sizes and redraw areas. Pictures go in
 * first and FitToImages runs after them, because the fitted size is taken from the pictures held
 * at that moment.
 */
#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Core/CEventProvider.h"
#include "DataModel/TValue.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"
#include "Tests/Graphics/DrawerFakes.h"
#include "Tests/Support/CLambdaCommand.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using CorvelTest::RedrawRecorder;
using CorvelTest::ResourceLog;
using Test::DrawToBitmap;
using Test::PixelAt;
using Test::SolidPicture;

using PushGraphics = CPushableImageWidgetGraphics;

// The order is the picture index: the first test casts a value to int to look up its colour, so
// moving an entry breaks that match.
enum class EState : int
{
    kDisabled,
    kNormal,
    kFocused,
    kMouseOver,
    kPushed
};

// A state value that notifies on every set, changed or not.
class CEagerState : public Core::TIConstValue<int>
{
public:
    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }
    int GetValue() const override { return m_Value; }
    void Set(int value)
    {
        m_Value = value;
        m_Changed.Notify();
    }
    std::uint64_t Listeners() const { return m_Changed.GetListenerCount(); }

private:
    // Starts at 1, the index of the normal picture, so Set(1) on a fresh object is a notification
    // without a change.
    int m_Value = 1;
    mutable Core::CEventProvider m_Changed;
};

constexpr std::array<std::uint32_t, PushGraphics::kStateCount> kStatePictureColors = {
    0xFF404040, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

void PutStateImages(PushGraphics& graphics)
{
    for (int state = 0; state < PushGraphics::kStateCount; ++state)
        graphics.SetStateImage(state, SolidPicture(12, 8, kStatePictureColors[state]), nullptr);
    graphics.FitToImages();
}

TEST(CPushableImageWidgetGraphics, ShowsThePictureOfEachStateAndRedrawsWhenItChanges)
{
    Core::TValue<EState> state(EState::kNormal);
    PushGraphics graphics(state);
    PutStateImages(graphics);
    RedrawRecorder redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    EXPECT_EQ(PixelAt(*DrawToBitmap(graphics, C2DSize(12, 8)), 6, 4), kStatePictureColors[1])
        << "the state at construction";
    // Starts away from kNormal and ends on it, so each step is a real change and must give exactly
    // one redraw of the whole 12 by 8 area.
    for (EState value :
         {EState::kPushed, EState::kMouseOver, EState::kFocused, EState::kDisabled, EState::kNormal})
    {
        redraws.areas.clear();
        state.SetValue(value);
        EXPECT_EQ(redraws.areas, std::vector<C2DRectangle>{C2DRectangle(0, 0, 12, 8)})
            << static_cast<int>(value);
        EXPECT_EQ(PixelAt(*DrawToBitmap(graphics, C2DSize(12, 8)), 6, 4),
                  kStatePictureColors[static_cast<int>(value)])
            << static_cast<int>(value);
    }
    // The recorder is declared after the graphics and is destroyed first, so it has to be taken
    // off the event here.
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(CPushableImageWidgetGraphics, StateSetToTheIndexItShowsRequestsNoRedraw)
{
    CEagerState state;
    PushGraphics graphics(state);
    PutStateImages(graphics);
    RedrawRecorder redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    state.Set(1);
    EXPECT_TRUE(redraws.areas.empty());
    // Going from 1 to 4 counts once; the second Set(4) notifies again but leaves the shown picture
    // as it is.
    state.Set(4);
    state.Set(4);
    EXPECT_EQ(redraws.areas.size(), 1u);
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(CPushableImageWidgetGraphics, StateWithoutAPictureDrawsNothingHitsNothingAndIsTransparent)
{
    // An entry left empty, one given no picture, and states outside the five.
    for (int value : {2, 3, -1, 5, 99})
    {
        CEagerState state;
        PushGraphics graphics(state);
        for (int entry : {0, 1, 4})
            graphics.SetStateImage(entry, SolidPicture(10, 10, kStatePictureColors[entry]), nullptr);
        // Entry 3 gets a null picture and entry 2 is not set at all; both must behave like an
        // index out of range.
        graphics.SetStateImage(3, nullptr, nullptr);
        graphics.FitToImages();
        state.Set(value);
        EXPECT_TRUE(Corvel::Test::IsBlank(*DrawToBitmap(graphics, C2DSize(10, 10)))) << value;
        EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 5))) << value;
        EXPECT_TRUE(graphics.IsTransparent()) << value;
    }
}

TEST(CPushableImageWidgetGraphics, PictureForAStateOutsideTheFiveIsDestroyed)
{
    CEagerState state;
    PushGraphics graphics(state);
    ResourceLog log;
    for (int entry : {-1, 5, 40})
        graphics.SetStateImage(entry, SolidPicture(30, 30, kStatePictureColors[0], &log),
                               SolidPicture(30, 30, kStatePictureColors[0], &log));
    // Three rejected indices with two pictures each make 6: the call takes ownership even when it
    // has no place for them.
    EXPECT_EQ(log.destroyed, 6);
    graphics.FitToImages();
    EXPECT_EQ(graphics.GetSize(), C2DSize(0, 0));
}

TEST(CPushableImageWidgetGraphics, FitsTheLargestWidthAndHeightApartAndAnnouncesTheSize)
{
    CEagerState state;
    PushGraphics graphics(state);
    graphics.SetStateImage(0, SolidPicture(20, 5, kStatePictureColors[0]), nullptr);
    graphics.SetStateImage(4, SolidPicture(8, 14, kStatePictureColors[4]), nullptr);
    int sizeChanges = 0;
    Corvel::Test::CLambdaCommand counter([&sizeChanges] { ++sizeChanges; });
    graphics.GetSizeChangedEvent().Connect(counter);
    graphics.FitToImages();
    // Width 20 comes from entry 0 and height 14 from entry 4, so the result matches neither
    // picture alone.
    EXPECT_EQ(graphics.GetSize(), C2DSize(20, 14));
    EXPECT_EQ(sizeChanges, 1);
    state.Set(4);
    // The pushed picture is drawn and hit inside the fitted size only where it has pixels.
    EXPECT_EQ(PixelAt(*DrawToBitmap(graphics, C2DSize(20, 14)), 4, 12), kStatePictureColors[4]);
    // (7, 13) is the last pixel of the 8 by 14 picture; (15, 2) lies inside the 20 by 14 widget
    // but to the right of the picture.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(7, 13)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(15, 2)));
    Core::ICommand* command = &counter;
    graphics.GetSizeChangedEvent().Disconnect(command, false);
}

TEST(CPushableImageWidgetGraphics, LeavesTheStateValueWhenDestroyed)
{
    CEagerState state;
    {
        PushGraphics graphics(state);
        EXPECT_EQ(state.Listeners(), 1u);
    }
    EXPECT_EQ(state.Listeners(), 0u);
    // With the listener gone, this notification must not reach the destroyed graphics.
    state.Set(4);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets

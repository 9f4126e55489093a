/*
 * Tests CGUISkinData as the holder of a skin's parts: captures, window state, open lists, fonts,
 * widgets and cells, and what becomes of them on stop, disconnect and clear. The lifetime tests
 * hand the skin small objects that append to a shared journal, so that the order of events can be
 * compared as a list of strings. Other tests link a parent and a child skin and check what passes
 * between them. The sanitizer functions at the top act on the whole test program.
 */
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/TOpenWidgetCommand.h"

#include "DataModel/CCapture.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CWidget.h"
#include "Graphics/C2DEmptyGraphics.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/NativeFont.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CTableLayoutCell.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/AppEngine/SkinUI/RenamedFontCheck.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "Tests/Support/RenamedFontFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// For the whole suite: the font libraries' caches that the sanitizers cannot follow.
// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The sanitizer runtimes look these functions up by exact name with C linkage; under another name
// the suppressions would silently not apply.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::CGUISkinData;

namespace {

// The parent is borrowed, and a child unhooks itself from it when it goes. A child must therefore
// be destroyed first, which the tests get by declaring the parent earlier.
std::unique_ptr<CGUISkinData> MakeSkin(AppEngine::ISkinUI* parent = nullptr)
{
    return std::make_unique<CGUISkinData>(nullptr, nullptr, parent, nullptr, nullptr);
}

// What happened to the objects a skin was handed, in order.
using Journal = std::vector<std::string>;
using Corvel::Test::RenamedFamilyIsFound;

// Writes the disconnect and the deletion as separate entries, which shows whether a skin has
// merely cut a link or also freed it. The journal must outlive the object.
class CJournalDisconnectable : public Core::IDisconnect
{
public:
    CJournalDisconnectable(Journal& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}
    ~CJournalDisconnectable() override { m_Journal.push_back("delete " + m_Name); }
    void Disconnect() override { m_Journal.push_back("disconnect " + m_Name); }

private:
    Journal& m_Journal;
    std::string m_Name;
};

class CViewJournalWidget : public GUI::CWidget
{
public:
    CViewJournalWidget(Journal& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}
    ~CViewJournalWidget() override { m_Journal.push_back("delete " + m_Name); }
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
    void DestroyNativeObject() override
    {
        // Noted before the base class destroys the view, so the entry stands ahead of anything
        // that destruction sets off.
        m_Journal.push_back("destroy view " + m_Name);
        GUI::CWidget::DestroyNativeObject();
    }

private:
    Journal& m_Journal;
    std::string m_Name;
};

// Draws nothing; the tests use its place in the widget tree and its deletion.
class CJournalLightWidget : public GUI::LightWidgets::CGraphicsLightWidget
{
public:
    CJournalLightWidget(Journal& journal, std::string name)
        : CGraphicsLightWidget(new Graphics::C2DEmptyGraphics, 1), m_Journal(journal), m_Name(std::move(name))
    {
    }
    ~CJournalLightWidget() override { m_Journal.push_back("delete " + m_Name); }

private:
    Journal& m_Journal;
    std::string m_Name;
};

class CJournalCommand : public Core::ICommand
{
public:
    CJournalCommand(Journal& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}
    ~CJournalCommand() override { m_Journal.push_back("delete " + m_Name); }
    void Execute() override { m_Journal.push_back("run " + m_Name); }

private:
    Journal& m_Journal;
    std::string m_Name;
};

// Counts its runs and reports success, so an open list can regard the entry as done and must not
// run it again.
class CCountingOpening : public Core::TIReturnCommand<bool>
{
public:
    explicit CCountingOpening(int& runs) : m_Runs(runs) {}
    bool Execute() override
    {
        ++m_Runs;
        return true;
    }

private:
    int& m_Runs;
};

bool HasEntry(const Journal& journal, const std::string& entry)
{
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

// Uses the folder from the environment variable, or /tmp without one, and adds "skin-data" to it.
// An existing folder is not an error, so repeated runs work.
std::string TestFolder()
{
    const char* root = std::getenv("CORVEL_TEST_TMP");
    const std::string folder = std::string(root != nullptr ? root : "/tmp") + "/skin-data";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(CGUISkinData, OverlappingGesturesMakeOneCaptureOfTheSkin)
{
    Core::CCapture knob; // the sources outlive the skin that watches them
    Core::CCapture textField;
    auto skin = MakeSkin();
    skin->AddCapture(&knob);
    skin->AddCapture(&textField);
    CT::CEventCounter begun(skin->GetCaptureBegunEvent());
    CT::CEventCounter ended(skin->GetCaptureEndedEvent());

    knob.BeginCapture();
    // The second gesture starts inside the first, so the begun event does not fire again. The
    // ended event waits until both are over.
    textField.BeginCapture();
    EXPECT_EQ(begun.Count(), 1);
    knob.EndCapture();
    EXPECT_TRUE(skin->IsCaptured());
    EXPECT_EQ(ended.Count(), 0);
    textField.EndCapture();
    EXPECT_FALSE(skin->IsCaptured());
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);

    // A direct capture nests with the sources; an end without a begin does nothing.
    skin->EndCapture();
    EXPECT_EQ(ended.Count(), 1);
    // The skin's own capture and the knob overlap here. Ending the skin's own one leaves the
    // knob's, so the skin stays captured until that ends too, and both counts go from 1 to 2.
    skin->BeginCapture();
    knob.BeginCapture();
    skin->EndCapture();
    EXPECT_TRUE(skin->IsCaptured());
    knob.EndCapture();
    EXPECT_EQ(begun.Count(), 2);
    EXPECT_EQ(ended.Count(), 2);

    // A source no longer watched moves nothing.
    skin->RemoveCapture(&knob);
    knob.BeginCapture();
    EXPECT_FALSE(skin->IsCaptured());
}

TEST(CGUISkinData, AChildsWholeCaptureIsOneSourceOfItsParent)
{
    Core::CCapture parentKnob;
    Core::CCapture childKnob;
    auto parent = MakeSkin();
    auto child = MakeSkin(parent.get());
    // The child skin is itself added as a capture source, so its gestures reach the parent through
    // the child's own begun and ended events.
    parent->AddCapture(child.get());
    parent->AddCapture(&parentKnob);
    child->AddCapture(&childKnob);
    CT::CEventCounter ended(parent->GetCaptureEndedEvent());

    parentKnob.BeginCapture();
    childKnob.BeginCapture();
    childKnob.EndCapture(); // the sub-skin's gesture ends while the parent's goes on
    EXPECT_FALSE(child->IsCaptured());
    // Two sources were open and one has closed, so the parent is still captured by its own knob
    // and has not reported an end.
    EXPECT_TRUE(parent->IsCaptured());
    parentKnob.EndCapture();
    EXPECT_FALSE(parent->IsCaptured());
    EXPECT_EQ(ended.Count(), 1);
}

// A source that goes while its gesture is open (a skin reloaded during a drag) must not
// leave the skin capturing for ever: no later gesture would then begin or end.
TEST(CGUISkinData, ASourceThatGoesWhileCapturingEndsItsPartOfTheCapture)
{
    // The two ways a source can go: taken out by itself, or dropped when the whole skin
    // disconnects.
    struct Case
    {
        const char* name;
        bool byDisconnect;
    };
    for (const Case& c : {Case{"removed", false}, Case{"disconnected", true}})
    {
        Core::CCapture knob;
        Core::CCapture next;
        auto skin = MakeSkin();
        skin->AddCapture(&knob);
        CT::CEventCounter begun(skin->GetCaptureBegunEvent());
        CT::CEventCounter ended(skin->GetCaptureEndedEvent());
        knob.BeginCapture();
        if (c.byDisconnect)
            skin->Disconnect();
        else
            skin->RemoveCapture(&knob);
        EXPECT_FALSE(skin->IsCaptured()) << c.name;
        EXPECT_EQ(ended.Count(), 1) << c.name;

        // Shows that the count is back at zero. Had the first gesture's share stayed, this one
        // would raise it from 1 to 2 and the begun event would remain at 1.
        skin->AddCapture(&next);
        next.BeginCapture();
        EXPECT_EQ(begun.Count(), 2) << c.name;
        next.EndCapture();
        EXPECT_EQ(ended.Count(), 2) << c.name;
        knob.EndCapture(); // the old source ends later: not watched, nothing
        EXPECT_EQ(ended.Count(), 2) << c.name;
    }
}

TEST(CGUISkinData, ASourceAddedDuringItsGestureCountsUntilTheGestureEnds)
{
    Core::CCapture knob;
    auto skin = MakeSkin();
    knob.BeginCapture();
    // The begin event has already passed, so the skin has to read the source's current state when
    // it is added.
    skin->AddCapture(&knob);
    // If the second add counted again, the single end below would take the count from 2 to 1 and
    // leave the skin captured.
    skin->AddCapture(&knob); // once only
    EXPECT_TRUE(skin->IsCaptured());
    knob.EndCapture();
    EXPECT_FALSE(skin->IsCaptured());
}

TEST(CGUISkinData, AChildIsWindowLoadedOnlyWhileItsParentIs)
{
    auto parent = MakeSkin();
    auto child = MakeSkin(parent.get());
    auto idle = MakeSkin(parent.get()); // never loaded itself
    CT::CEventCounter childChanges(child->GetWindowLoadedEvent());
    CT::CEventCounter idleChanges(idle->GetWindowLoadedEvent());

    // A child shows as loaded only when its own flag and its parent's state are both true. Here
    // the parent's is still false, so nothing visible changes and no event fires.
    child->SetWindowLoaded(true);
    EXPECT_FALSE(child->IsWindowLoaded());
    EXPECT_EQ(childChanges.Count(), 0);
    parent->SetWindowLoaded(true);
    EXPECT_TRUE(child->IsWindowLoaded());
    EXPECT_EQ(childChanges.Count(), 1);
    // The parent's change reaches this child too, but its own flag was never set, so its state
    // stays false without an event.
    EXPECT_FALSE(idle->IsWindowLoaded());
    EXPECT_EQ(idleChanges.Count(), 0);
    parent->SetWindowLoaded(true); // no change
    EXPECT_EQ(childChanges.Count(), 1);
    parent->SetWindowLoaded(false);
    EXPECT_FALSE(child->IsWindowLoaded());
    EXPECT_EQ(childChanges.Count(), 2);
    // The parent is already unloaded, so the child's state was false before this call and is false
    // after it.
    child->SetWindowLoaded(false); // its own flag only: what it shows did not change
    EXPECT_EQ(childChanges.Count(), 2);
}

TEST(CGUISkinData, AChildTakesItsParentsInvokerAndLeavesItsParentWhenItGoes)
{
    auto parent = MakeSkin();
    auto* invoker = reinterpret_cast<System::IThreadInvoker*>(parent.get()); // only compared
    parent->SetMainThreadInvoker(invoker);
    Journal journal;
    {
        auto child = MakeSkin(parent.get());
        // The child was given no invoker itself; what it returns comes from its parent.
        EXPECT_EQ(child->GetMainThreadInvoker(), invoker);
        child->AddDisconnectable(new CJournalDisconnectable(journal, "child part"));
        parent->Stop(); // the parent's stop reaches the child
        EXPECT_EQ(journal, Journal{"disconnect child part"});
        // The child goes while marked as loaded, so a link left behind would have something to
        // react to when the parent changes below.
        child->SetWindowLoaded(true);
    }
    // Removes what the child wrote up to its end, so that any later entry could only come from the
    // parent still reaching it.
    journal.clear();
    parent->SetWindowLoaded(true); // the child's relay is gone
    parent->Stop();
    EXPECT_TRUE(journal.empty());
}

TEST(CGUISkinData, TheOpenListNestsIntoTheContainersOrRunsAtTheTop)
{
    int runs = 0;
    {
        auto top = MakeSkin();
        top->GetRootOpenList().AddCommand(new CCountingOpening(runs));
        // While the list is inactive, OpenWidgets leaves the entries queued. They run once the
        // list is active and is executed.
        top->GetRootOpenList().SetActive(false); // a build under way
        top->OpenWidgets(nullptr);
        EXPECT_EQ(runs, 0);
        top->GetRootOpenList().SetActive(true); // the skin starts
        EXPECT_TRUE(top->GetRootOpenList().Execute());
        EXPECT_EQ(runs, 1);
        top->OpenWidgets(nullptr); // done entries stay done
        EXPECT_EQ(runs, 1);
    }
    runs = 0;
    AppEngine::CWidgetOpenList container;
    container.SetActive(false);
    auto sub = MakeSkin();
    sub->GetRootOpenList().AddCommand(new CCountingOpening(runs));
    // With a container given, the sub-skin's list becomes an entry of that container and waits for
    // it instead of running by itself.
    sub->OpenWidgets(&container);
    EXPECT_FALSE(sub->GetRootOpenList().IsActive()); // takes the container's flag
    EXPECT_EQ(runs, 0);
    container.SetActive(true);
    // Executing the container runs the nested list and, through it, the opening of the sub-skin.
    EXPECT_TRUE(container.Execute());
    EXPECT_EQ(runs, 1);
    sub->Disconnect(); // out of the container, its openings gone
    EXPECT_EQ(container.GetEntryCount(), 0);
    EXPECT_EQ(sub->GetOpenList().GetEntryCount(), 0);
}

TEST(CGUISkinData, ASkinDestroyedWhileNestedLeavesNothingInItsContainer)
{
    AppEngine::CWidgetOpenList container;
    {
        auto sub = MakeSkin();
        sub->OpenWidgets(&container);
        sub->OpenWidgets(&container); // nested once only
        // Two calls make a single entry, so the sub-skin has just one to take back when it goes.
        EXPECT_EQ(container.GetEntryCount(), 1);
    }
    EXPECT_EQ(container.GetEntryCount(), 0);
    // An entry left behind would point to a destroyed list, and this call would run into it.
    EXPECT_TRUE(container.Execute());
}

TEST(CGUISkinData, StoppingDisconnectsDestroysTheViewsAndStopsTheChildrenAndClearingDeletesLastFirst)
{
    Journal journal;
    auto skin = MakeSkin();
    skin->AddDisconnectable(new CJournalDisconnectable(journal, "link 1"));
    skin->AddDisconnectable(new CJournalDisconnectable(journal, "link 2"));
    skin->AddNativeWidget(new CViewJournalWidget(journal, "box"));
    // A local object that the skin only borrows, unlike the heap objects around it. It is taken
    // out of the skin again before Clear, and no deletion of it appears in the journal.
    CJournalCommand childStop(journal, "child stop");
    skin->AddStopCommand(&childStop);
    skin->AddDisconnectCommand(new CJournalCommand(journal, "cleanup"));

    skin->Stop();
    // Stop deletes nothing and does not run the "cleanup" command, so the skin's parts stay in
    // place for another opening.
    EXPECT_EQ(journal, (Journal{"disconnect link 1", "disconnect link 2", "destroy view box", "run child stop"}));

    journal.clear();
    skin->RemoveStopCommand(&childStop);
    skin->Clear();
    // Clear goes through the disconnection again, although Stop has already done it, and so linked
    // objects must stand being disconnected twice. Then it runs the disconnect command and
    // deletes: the command first, then link 2 before link 1, and the native widget last.
    EXPECT_EQ(journal, (Journal{"disconnect link 1", "disconnect link 2", "destroy view box", "run cleanup",
                                "delete cleanup", "delete link 2", "delete link 1", "delete box"}));
    journal.clear();
    skin->Clear(); // nothing left
    EXPECT_TRUE(journal.empty());
}

TEST(CGUISkinData, DisconnectingDetachesTheWidgetsAndCellsThatClearingThenDeletes)
{
    Journal journal;
    auto skin = MakeSkin();
    CJournalLightWidget root(journal, "root");
    auto* knob = new CJournalLightWidget(journal, "knob");
    root.AddChild(knob, 0, nullptr);
    // The knob sits in the tree of root but is registered with the skin, which is what deletes it
    // on Clear. The cells and the row below are registered in the same way.
    skin->AddLightWidget(knob);

    Layout::CGroupLayoutCell container(100, 100, 0, 0, 0, 0);
    auto* row = new Layout::CGroupLayoutCell(50, 20, 0, 0, 0, 0);
    auto* column = new Layout::CGroupLayoutCell(50, 20, 0, 0, 0, 1);
    container.InsertCell(row, Layout::CLayoutOptions(), 0);
    container.InsertCell(column, Layout::CLayoutOptions(), 0);
    skin->AddRootCell(row);
    skin->AddRootCell(column);

    Layout::CTableLayoutCell table(100, 100, 0, 0, 0, 0);
    // This row is not registered with the skin, so of the two rows it is the one that must
    // survive.
    table.AddRow(Layout::CTableLayoutCell::CRowSettings());
    skin->AddTableRow(table.AddRow(Layout::CTableLayoutCell::CRowSettings()));

    skin->Disconnect();
    EXPECT_EQ(knob->GetLightParent(), nullptr);
    EXPECT_EQ(row->GetParent(), nullptr);
    EXPECT_EQ(column->GetParent(), nullptr);
    EXPECT_TRUE(container.IsLayoutEnabled()); // switched on again after the removal
    EXPECT_TRUE(journal.empty());             // nothing deleted yet
    // Disconnecting detaches widgets and cells but leaves table rows alone; the registered row
    // goes only with Clear, which takes the count from 2 to 1.
    EXPECT_EQ(table.GetRowCount(), 2);

    skin->Clear();
    EXPECT_EQ(journal, Journal{"delete knob"});
    EXPECT_EQ(table.GetRowCount(), 1); // the registered row left the table
}

TEST(CGUISkinData, TwoSkinsOnOneFontFileKeepItsFamilyUntilTheLastIsCleared)
{
    const std::string path = CT::WriteRenamedFontFile(TestFolder());
    // The family must be unknown at the start, or finding it later would prove nothing about the
    // registration.
    ASSERT_FALSE(RenamedFamilyIsFound());
    auto first = MakeSkin();
    auto second = MakeSkin();
    // What each skin's font loading does: register, then record it with the skin.
    for (CGUISkinData* skin : {first.get(), second.get()})
    {
        ASSERT_TRUE(Graphics::RegisterFontFile(path.c_str()));
        // This records the file with the skin and is no registration in itself. Each skin gives
        // back one registration when cleared, so the number of records has to match the number of
        // registrations.
        skin->AddLoadedFontFile(path.c_str());
    }
    EXPECT_TRUE(RenamedFamilyIsFound());
    first->Clear();
    // Two registrations less one leave the family in use by the second skin.
    EXPECT_TRUE(RenamedFamilyIsFound());
    second->Clear();
    EXPECT_FALSE(RenamedFamilyIsFound());
}

TEST(CGUISkinData, TheScalesAndPriorityAreKeptAsGiven)
{
    auto skin = MakeSkin();
    EXPECT_EQ(skin->GetRefreshPriority(), 0);
    EXPECT_EQ(skin->GetScaleFactor(), 1.0);
    EXPECT_EQ(skin->GetDeviceScale(), 1.0);
    skin->SetRefreshPriority(2);
    skin->SetScaleFactor(1.5);
    skin->SetDeviceScale(2.0);
    EXPECT_EQ(skin->GetRefreshPriority(), 2);
    EXPECT_EQ(skin->GetScaleFactor(), 1.5);
    EXPECT_EQ(skin->GetDeviceScale(), 2.0);
    // Both accessors must lead to the same model object, not to two copies.
    EXPECT_EQ(&skin->GetSkinModel(), &skin->GetModel());
}

// The native widgets of a skin open when their container does, each straight above the one
// declared before it, so that they overlap in the skin's order with the first at the back.
TEST(CGUISkinData, QueuedNativeWidgetsOpenInTheirContainerStackedInSkinOrder)
{
    using namespace NativeUI;
    CT::CViews views;
    CT::CRecordingWidget container; // outlives the skins
    container.SetSize(Core::C2DSize(200, 100));
    ASSERT_TRUE(container.Create(views.Make(CGRect{{0, 0}, {200, 100}})));
    id view = static_cast<id>(container.GetNativeObject());
    // With a view already present, the test can tell stacking among the new widgets from stacking
    // against what was there.
    id earlier = views.Make(CGRect{{0, 0}, {10, 10}}); // a view the container had before
    objc_msgSend<void, id>(view, sel_registerName("addSubview:"), earlier);

    auto parent = MakeSkin();
    auto sub = MakeSkin(parent.get());
    std::vector<CT::CRecordingWidget*> widgets;
    GUI::IWidget* previous = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        auto* widget = new CT::CRecordingWidget;
        widget->SetSize(Core::C2DSize(30, 20));
        sub->AddNativeWidget(widget);
        // Each command names the widget declared before it as the one to open above; for the first
        // that is null. So the second opens above the first and the third above the second.
        sub->GetRootOpenList().AddCommand(
            new AppEngine::TOpenWidgetCommand<GUI::IWidget>(widget, &container, previous));
        widgets.push_back(widget);
        previous = widget;
    }
    parent->GetRootOpenList().SetActive(false); // built while the editor is closed
    // The sub-skin's list goes into the parent's, which is inactive, so the parent's flag also
    // holds back the sub-skin's widgets.
    sub->OpenWidgets(&parent->GetRootOpenList());
    parent->OpenWidgets(nullptr);
    EXPECT_EQ(widgets[0]->GetNativeObject(), nullptr);

    const auto expectSkinOrder = [&]
    {
        // Three new views and the earlier one make four. Subviews are listed from back to front,
        // so the new ones take 0 to 2 in skin order and the earlier view stays on top at 3.
        ASSERT_EQ(NativeUIViewSubviewCount(view), 4u);
        for (std::size_t i = 0; i < 3; ++i) // back to front
            EXPECT_EQ(NativeUIViewSubviewAt(view, i), static_cast<id>(widgets[i]->GetNativeObject())) << i;
        EXPECT_EQ(NativeUIViewSubviewAt(view, 3), earlier);
    };
    parent->GetRootOpenList().SetActive(true); // the editor opens
    EXPECT_TRUE(parent->GetRootOpenList().Execute());
    expectSkinOrder();

    // The editor closes: the stop reaches the sub-skin's views; opened again, they come back
    // in the same order.
    parent->GetRootOpenList().SetActive(false);
    // Entries that have run stay done, so without this reset the second Execute would open
    // nothing.
    parent->GetRootOpenList().Reset();
    // Stopping the parent also stops the sub-skin that owns the widgets. Their native views go,
    // but the widget objects stay, so the pointers collected above remain valid for the second
    // opening.
    parent->Stop();
    for (CT::CRecordingWidget* widget : widgets)
        EXPECT_EQ(widget->GetNativeObject(), nullptr);
    EXPECT_EQ(NativeUIViewSubviewCount(view), 1u);
    parent->GetRootOpenList().SetActive(true);
    EXPECT_TRUE(parent->GetRootOpenList().Execute());
    expectSkinOrder();
}

/*
 * Loads small skins from markup and plays the drag session's part by hand: a test asks a widget
 * for its drag source or drop target, puts data on the clipboard and calls them in the order a
 * drag would. The effect is read back through the skin's parameters, strings, events, capture
 * state and logged messages. SDragSkin finds widgets and values by index and name, while DragData
 * and DroppedFile prepare the data for a drag between widgets and for a file. Both clear and
 * refill the one CClipboard instance, so the data of one call is gone once the next is made.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "GUI/CDragDropSourceBase.h"
#include "GUI/CDragDropTargetBase.h"
#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"
#include "GUI/OSXPasteboardUtils.h"
#include "System/CClipboard.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/GUI/DragDropFakes.h"
#include "Tests/Support/CEventCounter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using GUI::DragDropOperation;
using GUI::kDragDropCopy;
using GUI::kDragDropLink;
using GUI::kDragDropMove;
using GUI::kDragDropNone;

// Both parameters have the same range and rest at 0, so 12 set on one can arrive unchanged on the
// other, and a reset is visible as 0.
constexpr const char* kTwoParams = R"(<PARAM id="gain" min="-24" max="24" default="0"/>)"
                                   R"(<PARAM id="wide" min="-24" max="24" default="0"/>)";

// A skin of widgets that drag and drop, driven as the in-process session drives them.
struct SDragSkin : Corvel::Test::SParamSkin
{
    // Counts along the root's child iterator, so the two knobs inside a ROW are found at 0 and 1.
    // An index past the end gives nullptr, which SourceOf and TargetOf turn into a null of their
    // own. The iterator is owned here and freed on return; the widget is only borrowed from the
    // skin.
    GUI::ILightWidget* WidgetAt(std::size_t index)
    {
        std::unique_ptr<GUI::ILightWidgetIterator> it(root.CreateChildIterator());
        std::size_t i = 0;
        for (it->First(); !it->IsDone(); it->Next(), ++i)
            if (i == index)
                return it->Current();
        return nullptr;
    }
    // In the widget's own coordinates.
    static Core::C2DPoint Inside(GUI::ILightWidget&) { return Core::C2DPoint(2, 2); }
    // Null has three causes: no widget at the index, no source offered at the point, or a source
    // that is not a CDragDropSourceBase, for which the cast fails. Tests therefore assert the
    // result before using it.
    GUI::CDragDropSourceBase* SourceOf(std::size_t index)
    {
        GUI::ILightWidget* widget = WidgetAt(index);
        return widget != nullptr ? dynamic_cast<GUI::CDragDropSourceBase*>(widget->GetDragSourceAt(Inside(*widget)))
                                 : nullptr;
    }
    GUI::CDragDropTargetBase* TargetOf(std::size_t index)
    {
        GUI::ILightWidget* widget = WidgetAt(index);
        return widget != nullptr ? dynamic_cast<GUI::CDragDropTargetBase*>(widget->GetDropTargetAt(Inside(*widget)))
                                 : nullptr;
    }
    // Param is dereferenced unchecked, and so is ConstString in Text, so the name has to be an
    // object of the loaded skin.
    double Value(const char* name) { return Param(name)->GetValue(); }
    std::string Text(const char* name) { return ConstString(name)->GetValue(); }
    // Compares whole messages, so a text that is only part of a logged message is not found.
    bool HasError(const std::string& text)
    {
        const std::vector<std::string> errors = Messages(0);
        return std::find(errors.begin(), errors.end(), text) != errors.end();
    }
};

// The data of a drag as the session hands it over: every type the source offers.
System::IClipboard& DragData(GUI::CDragDropSourceBase& source)
{
    // The instance is shared, so a reference returned earlier shows the new content too. Without
    // the Clear, types left by the previous case would still be offered to the target.
    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    clipboard.Clear();
    for (const std::string& type : Corvel::Test::CollectTypes(source.GetTypes()))
        source.SaveDataForType(&clipboard, type.c_str());
    return clipboard;
}

// Stands for a file dragged in from outside the skin. No file is created here, so a test whose
// target must read the content has to write it first.
System::IClipboard& DroppedFile(const std::string& path)
{
    System::CClipboard& clipboard = System::CClipboard::GetInstance();
    clipboard.Clear();
    GUI::WriteFilePathToPasteboard(&clipboard, path.c_str());
    return clipboard;
}

TEST(SkinDragDrop, DragOperationsAreTheSumOfTheNamedOperationsInAnyCase)
{
    // Each mask is the union of the names listed: "Move;LINK" gives move and link whatever the
    // case of the letters, and a name that is not known adds nothing, so "copy;bogus" is copy
    // alone.
    const struct
    {
        const char* attribute;
        int allowed;
    } cases[] = {
        {"", kDragDropCopy | kDragDropMove},
        {R"(drag_operations="Move;LINK")", kDragDropMove | kDragDropLink},
        {R"(drag_operations="copy;bogus")", kDragDropCopy},
        {R"(drag_operations="")", kDragDropNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        SDragSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" )") +
                              R"(drag_source_ids="gain" )" + c.attribute + "/>"))
            << ::testing::PrintToString(skin.Messages(0));
        GUI::CDragDropSourceBase* source = skin.SourceOf(0);
        ASSERT_NE(source, nullptr);
        Corvel::Test::CDragMouseEvent press(Core::C2DPoint(2, 2));
        EXPECT_EQ(source->BeginDrag(Core::C2DPoint(2, 2), press), c.allowed);
        // Ends the drag as one that was dropped nowhere. The capture has to be given up on this
        // path as well, also in the case where BeginDrag allowed no operation.
        source->EndDrag(kDragDropNone);
        EXPECT_FALSE(skin.skinData.IsCaptured()) << "the drag's gesture is over";
    }
}

// Plays one complete drag from gain to wide, with 12 arriving on wide in each case. With modifier
// 0 the operation is a copy and gain keeps 12. Without it the operation is a move and gain goes
// back to its default of 0, unless reset_drag_source_on_move is "false": then a move is still
// reported, but gain stays at 12.
TEST(SkinDragDrop, AKnobDroppedOnAnotherCopiesOrMovesItsParameterAndAMoveResetsTheSource)
{
    const struct
    {
        const char* what;
        const char* extra;
        std::vector<int> modifiers;
        DragDropOperation operation;
        double sourceAfter;
    } cases[] = {
        {"modifier 0 copies", "", {0}, kDragDropCopy, 12.0},
        {"plain drag moves", "", {}, kDragDropMove, 0.0},
        {"move kept without reset", R"(reset_drag_source_on_move="false")", {}, kDragDropMove, 12.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SDragSkin skin;
        // The part before the dot is the id that the markup below gives to each knob, so renaming
        // a knob means changing these names and the lookups further down together.
        skin.Require({"from.dragging", "from.drag_operation", "to.dropping", "to.drop_operation", "to.dropped"});
        ASSERT_TRUE(skin.Load(std::string(R"(<ROW>)"
                                          R"(<INVISIBLE_PARAM_KNOB id="from" param_id="gain" width="40" height="40" )"
                                          R"(drag_source_ids="gain" )") +
                                  c.extra +
                                  R"(/><INVISIBLE_PARAM_KNOB id="to" param_id="wide" width="40" height="40" )"
                                  R"(drop_target_ids="wide"/></ROW>)",
                              kTwoParams))
            << ::testing::PrintToString(skin.Messages(0));
        GUI::CDragDropSourceBase* source = skin.SourceOf(0);
        GUI::CDragDropTargetBase* target = skin.TargetOf(1);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        // Attached before the drag begins, so an event fired too early, when the drag merely
        // enters the target, would raise the count to 2 and fail the test.
        Corvel::Test::CEventCounter dropped(*skin.Event("to.dropped"));
        // Moved off the default of 0, since otherwise neither the transfer to wide nor the reset
        // of gain could be told from nothing having happened.
        skin.Param("gain")->SetValue(12.0);

        Corvel::Test::CDragMouseEvent event(Core::C2DPoint(2, 2), true, c.modifiers);
        // The source's mask is kept and handed to both target calls. The target answers with a
        // single operation out of it: copy with modifier 0, move without.
        const int allowed = source->BeginDrag(Core::C2DPoint(2, 2), event);
        EXPECT_EQ(skin.ConstParam("from.dragging")->GetValue(), 1.0);
        EXPECT_TRUE(skin.skinData.IsCaptured());
        // The source writes its data here, so gain must have its 12 by now.
        System::IClipboard& data = DragData(*source);
        EXPECT_EQ(target->OnDragEnter(&data, event, allowed), c.operation);
        // Entering alone raises the target's state and announces the operation. No OnDragExit
        // follows in this test, so the drop itself has to bring both values back to 0 by the time
        // the drag has ended.
        EXPECT_EQ(skin.ConstParam("to.dropping")->GetValue(), 1.0);
        EXPECT_EQ(skin.ConstParam("to.drop_operation")->GetValue(), static_cast<double>(c.operation));
        const DragDropOperation done = target->OnPerformDrop(&data, event, allowed);
        // The source is told what the target really did, not what was allowed. This comes after
        // the drop, so wide has been given its value before the drag is closed.
        source->EndDrag(done);

        EXPECT_EQ(done, c.operation);
        EXPECT_EQ(dropped.Count(), 1);
        EXPECT_DOUBLE_EQ(skin.Value("wide"), 12.0);
        EXPECT_DOUBLE_EQ(skin.Value("gain"), c.sourceAfter);
        EXPECT_EQ(skin.ConstParam("from.dragging")->GetValue(), 0.0);
        EXPECT_EQ(skin.ConstParam("to.dropping")->GetValue(), 0.0);
        EXPECT_EQ(skin.ConstParam("to.drop_operation")->GetValue(), 0.0);
        EXPECT_FALSE(skin.skinData.IsCaptured());
    }
}

TEST(SkinDragDrop, DroppedFilesAreTakenByTheirExtensionCaseIncluded)
{
    // Patterns are compared with case, so x.WAV fails "*.wav", and so does x, which has no
    // extension. With system::filepath and no pattern even x.mp3 is taken, and "*.*" lets x.WAV
    // through.
    const struct
    {
        const char* attributes;
        const char* file;
        bool taken;
    } cases[] = {
        {R"(drop_file_types="*.wav,*.aif")", "x.wav", true},
        {R"(drop_file_types="*.wav,*.aif")", "x.aif", true},
        {R"(drop_file_types="*.wav,*.aif")", "x.WAV", false},
        {R"(drop_file_types="*.wav,*.aif")", "x.mp3", false},
        {R"(drop_file_types="*.wav,*.aif")", "x", false},
        {R"(drop_applicative_types="system::filepath")", "x.mp3", true},
        {R"(drop_applicative_types="system::filepath" drop_file_types="*.*")", "x.WAV", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.file);
        SDragSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" )"
                                          R"(drop_target_ids="ir" )") +
                                  c.attributes + "/>",
                              R"(<PARAM id="gain"/><STRING id="ir"/>)"))
            << ::testing::PrintToString(skin.Messages(0));
        GUI::CDragDropTargetBase* target = skin.TargetOf(0);
        ASSERT_NE(target, nullptr);
        Corvel::Test::CDragMouseEvent event(Core::C2DPoint(2, 2));
        // The path is all the target gets to judge by: the test creates nothing under
        // /tmp/dropped.
        System::IClipboard& data = DroppedFile(std::string("/tmp/dropped/") + c.file);
        // Move is offered as well, so the answer shows that a file is taken as a copy even where a
        // move would be allowed, unlike the plain drag from knob to knob.
        EXPECT_EQ(target->OnDragEnter(&data, event, kDragDropCopy | kDragDropMove),
                  c.taken ? kDragDropCopy : kDragDropNone);
        // The drag leaves without a drop, so ir is not meant to receive anything, and hovering
        // must not leave the skin captured.
        target->OnDragExit();
        EXPECT_FALSE(skin.skinData.IsCaptured());
    }
}

// The object loads from the file's full path whatever the working folder; the relative form
// is only shown, and a root matches only with its own case.
TEST(SkinDragDrop, AFileDroppedUnderARootLoadsItsFullPathAndShowsItRelativeToTheRoot)
{
    Corvel::Test::SPictureFolder folder;
    const std::filesystem::path irs = folder.path / "IRs";
    std::filesystem::create_directories(irs / "room");
    // other.wav is not written, yet its case expects the drop to succeed, because the STRING
    // target ir receives the path itself as its text.
    std::ofstream(irs / "room" / "a.wav") << "x";
    // With IRs as the root, the first path loses everything up to that folder and is shown as
    // room/a.wav. The second differs from the root only in the case of the folder name and the
    // third lies beside the folder, so both are shown in full. The name drops folder and
    // extension, so other.wav gives "other".
    const struct
    {
        std::string dropped;
        std::string shown;
        const char* name;
    } cases[] = {
        {(irs / "room" / "a.wav").string(), "room/a.wav", "a"},
        {(folder.path / "irs" / "room" / "a.wav").string(), (folder.path / "irs" / "room" / "a.wav").string(), "a"},
        {(folder.path / "other.wav").string(), (folder.path / "other.wav").string(), "other"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dropped);
        SDragSkin skin;
        ASSERT_TRUE(skin.Load(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" drop_target_ids="ir" )"
                              R"(drop_applicative_types="system::filepath" drop_file_types="*.wav" )"
                              R"(dropped_file_path_string_ids="shown" dropped_file_name_string_ids="name" )"
                              R"(dropped_file_root_paths=")" +
                                  irs.string() + R"("/>)",
                              R"(<PARAM id="gain"/><STRING id="ir"/><STRING id="shown"/><STRING id="name"/>)"))
            << ::testing::PrintToString(skin.Messages(0));
        GUI::CDragDropTargetBase* target = skin.TargetOf(0);
        ASSERT_NE(target, nullptr);
        Corvel::Test::CDragMouseEvent event(Core::C2DPoint(2, 2));
        System::IClipboard& data = DroppedFile(c.dropped);
        // No OnDragEnter comes first, so the target has to accept and load the data within this
        // one call.
        EXPECT_EQ(target->OnPerformDrop(&data, event, kDragDropCopy), kDragDropCopy);
        EXPECT_EQ(skin.Text("ir"), c.dropped);
        EXPECT_EQ(skin.Text("shown"), c.shown);
        EXPECT_EQ(skin.Text("name"), c.name);
    }
}

TEST(SkinDragDrop, ObjectsThatCannotTravelFailTheLoadWithTheirMessage)
{
    // gain.ResetValue exists but cannot be carried as data, and its message says whether it failed
    // as source or as target. A name that does not exist gets the same message in both directions.
    const struct
    {
        const char* attributes;
        const char* error;
    } cases[] = {
        {R"(drag_source_ids="gain.ResetValue")", "gain.ResetValue: cannot use as drag source, object is not serializable."},
        {R"(drop_target_ids="gain.ResetValue")",
         "gain.ResetValue: cannot use as drop target, object is not deserializable."},
        {R"(drag_source_ids="nothing")", "nothing: Unknown identifier (object does not exist)."},
        {R"(drop_target_ids="nothing")", "nothing: Unknown identifier (object does not exist)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SDragSkin skin;
        const bool loaded =
            skin.Load(std::string(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" )") + c.attributes + "/>");
        // Load may signal the problem by its result, by a message or by both; only a success with
        // no message at all fails here. The next check then asks for the exact text.
        EXPECT_FALSE(loaded && skin.Messages(0).empty());
        EXPECT_TRUE(skin.HasError(c.error)) << ::testing::PrintToString(skin.Messages(0));
    }
}

TEST(SkinDragDrop, DragAndDropEnabledAreReadOnlyForElementsWithAnId)
{
    // Both "false" and "0" switch the two directions off for the knob with id k. The same "false"
    // on a knob without an id changes nothing, and an id alone leaves both on.
    const struct
    {
        const char* attributes;
        bool enabled;
    } cases[] = {
        {R"(drag_enabled="false" drop_enabled="false")", true},
        {R"(id="k" drag_enabled="false" drop_enabled="false")", false},
        {R"(id="k" drag_enabled="0" drop_enabled="0")", false},
        {R"(id="k")", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SDragSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" )"
                                          R"(drag_source_ids="gain" drop_target_ids="gain" )") +
                              c.attributes + "/>"))
            << ::testing::PrintToString(skin.Messages(0));
        // The widget is asked directly, because a null from SourceOf or TargetOf could also mean
        // an object of another class.
        GUI::ILightWidget* knob = skin.WidgetAt(0);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->GetDragSourceAt(SDragSkin::Inside(*knob)) != nullptr, c.enabled);
        EXPECT_EQ(knob->GetDropTargetAt(SDragSkin::Inside(*knob)) != nullptr, c.enabled);
    }
}

TEST(SkinDragDrop, EachSourceObjectTravelsUnderItsOwnApplicativeType)
{
    SDragSkin skin;
    // Two sources share a list with one type entry. It goes to gain, the first of them, and wide
    // must then travel under a type of its own: two types in all, with plain text among them once.
    ASSERT_TRUE(skin.Load(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" drag_source_ids="gain;wide" )"
                          R"(drag_applicative_types="system::text"/>)",
                          kTwoParams))
        << ::testing::PrintToString(skin.Messages(0));
    GUI::CDragDropSourceBase* source = skin.SourceOf(0);
    ASSERT_NE(source, nullptr);
    const std::vector<std::string> types = Corvel::Test::CollectTypes(source->GetTypes());
    ASSERT_EQ(types.size(), 2u) << ::testing::PrintToString(types);
    EXPECT_EQ(std::count(types.begin(), types.end(), "public.utf8-plain-text"), 1) << "gain as text";
}

TEST(SkinDragDrop, AnEmptyTargetListStillFiresDroppedButReceivesNothing)
{
    SDragSkin skin;
    ASSERT_TRUE(skin.Load(R"(<INVISIBLE_PARAM_KNOB id="k" param_id="gain" width="40" height="40" drop_target_ids=""/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    GUI::CDragDropTargetBase* target = skin.TargetOf(0);
    ASSERT_NE(target, nullptr);
    // The event reports a drop on the widget, not a successful load, so it fires once although the
    // operation that comes back is none.
    Corvel::Test::CEventCounter dropped(*skin.Event("k.dropped"));
    Corvel::Test::CDragMouseEvent event(Core::C2DPoint(2, 2));
    System::IClipboard& data = DroppedFile("/tmp/dropped/x.wav");
    EXPECT_EQ(target->OnPerformDrop(&data, event, kDragDropCopy), kDragDropNone);
    EXPECT_EQ(dropped.Count(), 1);
}

TEST(SkinDragDrop, ADroppedFileThatDoesNotLoadPerformsNoOperationAndLeavesTheStrings)
{
    Corvel::Test::SPictureFolder folder;
    const std::string bad = (folder.path / "bad.wav").string();
    // The file exists and matches "*.wav", so the refusal has to come from its content and not
    // from the filter. The temporary stream closes at the end of the statement, which puts the
    // text on disk before the drop.
    std::ofstream(bad) << "not an object file";
    SDragSkin skin;
    ASSERT_TRUE(skin.Load(R"(<INVISIBLE_PARAM_KNOB param_id="gain" width="40" height="40" drop_target_ids="gain" )"
                          R"(drop_file_types="*.wav" dropped_file_name_string_ids="name"/>)",
                          R"(<PARAM id="gain" min="-24" max="24" default="0"/><STRING id="name" default="none"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    GUI::CDragDropTargetBase* target = skin.TargetOf(0);
    ASSERT_NE(target, nullptr);
    Corvel::Test::CDragMouseEvent event(Core::C2DPoint(2, 2));
    System::IClipboard& data = DroppedFile(bad);
    EXPECT_EQ(target->OnPerformDrop(&data, event, kDragDropCopy), kDragDropNone);
    // Had the name been written before the object was loaded, this would read "bad". The strings
    // may change only after the load has succeeded.
    EXPECT_EQ(skin.Text("name"), "none");
    EXPECT_DOUBLE_EQ(skin.Value("gain"), 0.0);
}

} // namespace
} // namespace Corvel::AppEngine

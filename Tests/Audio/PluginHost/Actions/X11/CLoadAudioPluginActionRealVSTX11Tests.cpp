// The slot menu end to end over a real VST2 module from the system's plug-in folders: load it
// through the file dialog, show its own editor in our window, close it as a user does, and
// open its audio I/O window.

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/CWidgetRoot.h"
#include "GUI/ILightWidgetIterator.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/X11/CRealModuleSlotTest.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/Support/CLambdaCommand.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

using NativeUI::id;

// The reverb's modules as Debian installs them (dragonfly-reverb-vst).
std::string FindReverbModule()
{
    // Folder order outranks name order: all four names are tried in /usr/lib/vst before
    // /usr/lib/lxvst is looked at, so a plate reverb in the first folder wins over a room reverb
    // in the second.
    for (const char* folder : {"/usr/lib/vst", "/usr/lib/lxvst"})
        for (const char* name : {"DragonflyRoomReverb-vst.so", "DragonflyHallReverb-vst.so",
                                 "DragonflyPlateReverb-vst.so", "DragonflyEarlyReflections-vst.so"})
        {
            const std::string path = std::string(folder) + "/" + name;
            if (std::filesystem::exists(path))
                return path;
        }
    return "";
}

// The texts of the light widgets under a view, in tree order.
void CollectTexts(GUI::ILightWidget& widget, std::vector<std::string>& texts)
{
    // A widget's own text is stored before its children are visited, which gives the tree order. A
    // null value becomes an empty entry, because a std::string cannot be built from a null
    // pointer.
    if (auto* text = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&widget))
        texts.emplace_back(text->text.GetValue() != nullptr ? text->text.GetValue() : "");
    // The iterator belongs to this call and is freed on return; a null one marks a widget without
    // children to walk.
    std::unique_ptr<GUI::ILightWidgetIterator> children(widget.CreateChildIterator());
    if (children == nullptr)
        return;
    for (children->First(); !children->IsDone(); children->Next())
        CollectTexts(*children->Current(), texts);
}

// Walks the native views and passes each light widget tree hosted in one of them to CollectTexts.
// Results are appended, so the caller starts with an empty list.
void CollectViewTexts(id view, std::vector<std::string>& texts)
{
    if (view == nullptr)
        return;
    // A view that is not backed by a light widget adapter adds no text itself, but its subviews
    // are still walked below.
    if (auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(GUI::CWidgetRoot::FromNativeObject(view)))
        if (GUI::ILightWidget* root = adapter->GetHostedWidget())
            CollectTexts(*root, texts);
    for (std::size_t i = 0; i < NativeUI::NativeUIViewSubviewCount(view); ++i)
        CollectViewTexts(NativeUI::NativeUIViewSubviewAt(view, i), texts);
}

class CLoadAudioPluginActionRealVSTX11 : public CRealModuleSlotTest
{
protected:
    std::string FindModule() const override { return FindReverbModule(); }
    const char* MissingModuleMessage() const override
    {
        return "no Dragonfly reverb VST2 module: install dragonfly-reverb-vst (scripts/install-deps.sh)";
    }
};

TEST_F(CLoadAudioPluginActionRealVSTX11, ALoadedModuleShowsItsOwnEditorInOurWindowAndOffersItsAudioIO)
{
    // Recording starts before the load, so a message box raised by it becomes a test failure
    // carrying its title and text.
    CRecordingMessageBoxes alerts;
    {
        // The scripted answer lives in this block alone, so the later menu choices run without it.
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + m_Module});
        ASSERT_TRUE(Choose("Load VST..."));
        EXPECT_EQ(dialogs.CallsStartingWith("SetFileTypes"), (std::vector<std::string>{"SetFileTypes *.so;*.vst"}));
    }
    for (const auto& box : alerts.boxes)
        ADD_FAILURE() << box.title << ": " << box.text;
    const std::string name = SlotPluginName();
    ASSERT_FALSE(name.empty()) << "the module did not load";

    // A load opens the new editor; a user's close takes it away again.
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    ASSERT_NE(EditorWindow(), nullptr);
    // Closing here makes the next opening come from the Show Editor command rather than from the
    // load.
    CloseEditorWindow();

    ASSERT_TRUE(Choose("Show Editor"));
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    CPluginEditorWindow* window = m_pAction->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(EditorWindow(), nullptr);
    Plugin::IPluginEditor* editor = window->GetEditor();
    ASSERT_NE(editor, nullptr);
    const Core::C2DSize editorSize = editor->GetSize();
    EXPECT_GT(editorSize.width, 0);
    EXPECT_GT(editorSize.height, 0);
    // Both sizes are read again on each pass, so an editor that resizes itself while events are
    // pumped is compared at its current size, not at editorSize.
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return window->GetClientSize() == editor->GetSize(); },
                                             kRealEditorPatience))
        << "window " << window->GetClientSize().width << "x" << window->GetClientSize().height << ", editor "
        << editor->GetSize().width << "x" << editor->GetSize().height;
    const std::string title = window->GetTitle() != nullptr ? window->GetTitle() : "";
    // The length test has to come first: the subtraction is unsigned, so a title of 5 characters
    // and a name of 8 would wrap to a huge offset and compare would throw. With 20 and 8, the last
    // 8 characters are compared from offset 12.
    EXPECT_TRUE(title.size() >= name.size() && title.compare(title.size() - name.size(), name.size(), name) == 0)
        << title << " does not end with " << name;

    // The plug-in draws on its own timers and ours: many colours are its drawing, not our background.
    PumpUntilDrawn("RealVSTEditor.png", 50);
    CloseEditorWindow();

    // The I/O window is modal: a timer of the main loop reads it and closes it.
    std::vector<std::string> texts;
    bool opened = false;
    Corvel::Test::CLambdaCommand look(
        [&]
        {
            id modal = NativeUI::NativeUIModalWindow();
            // The timer keeps firing: a tick before the window is up finds no modal window and
            // leaves the work to a later one, and a tick after the first reading does nothing.
            if (modal == nullptr || opened)
                return;
            opened = true;
            // The texts are gathered before the close, while the window's views are still there to
            // be walked.
            CollectViewTexts(NativeUI::objc_msgSend<id>(modal, NativeUI::sel_registerName("contentView")), texts);
            NativeUI::objc_msgSend(modal, NativeUI::sel_registerName("close"));
        });
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    // The timer has to be set before the menu choice, because Choose does not return until the
    // modal window is closed, and it is this command that closes it.
    timers.AddTimer(30, &look);
    EXPECT_TRUE(Choose("Audio I/O..."));
    // Taken off before the command and the locals it captures by reference go out of scope.
    timers.RemoveTimer(&look, false);
    EXPECT_TRUE(opened);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Audio Inputs:"), texts.end()) << ::testing::PrintToString(texts);
}

TEST_F(CLoadAudioPluginActionRealVSTX11, RemovingOrReloadingTheModuleWhileItsEditorIsOpenLetsTheEditorGoFirst)
{
    RemoveOrReloadWithEditorOpen("Load VST...");
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

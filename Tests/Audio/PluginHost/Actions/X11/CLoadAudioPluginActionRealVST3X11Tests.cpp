// The slot menu end to end over a real VST3 module from the system's plug-in folder: its
// editor draws only when the frame's run loop serves its toolkit's X events and timers.

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/X11/CRealModuleSlotTest.h"
#include "Tests/GUI/TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

// Debian's zam-plugins: its editors draw with OpenGL on a display connection of their own.
constexpr const char* kModule = "/usr/lib/vst3/ZaMaximX2.vst3";

class CLoadAudioPluginActionRealVST3X11 : public CRealModuleSlotTest
{
protected:
    std::string FindModule() const override { return std::filesystem::exists(kModule) ? kModule : ""; }
    const char* MissingModuleMessage() const override
    {
        return "no ZaMaximX2 VST3 module: install zam-plugins (scripts/install-deps.sh)";
    }
};

// An X error would end the process: Xlib's default handler is in place throughout.
TEST_F(CLoadAudioPluginActionRealVST3X11, ALoadedModulesEditorDrawsOverTheMainLoopAndLeavesNoRegistrationWhenClosed)
{
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    const std::size_t watchedBefore = loop.GetDescriptorHandlerCount();
    CRecordingMessageBoxes alerts;
    {
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + m_Module});
        ASSERT_TRUE(Choose("Load VST3..."));
    }
    for (const auto& box : alerts.boxes)
        ADD_FAILURE() << box.title << ": " << box.text;
    const std::string name = SlotPluginName();
    ASSERT_FALSE(name.empty()) << "the module did not load";

    // A load opens the new editor.
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    CPluginEditorWindow* window = m_pAction->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    auto* editor = dynamic_cast<VST3Host::CVST3EditorAdapter*>(window->GetEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->GetSize().width, 0);
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return window->GetClientSize() == editor->GetSize(); },
                                             kRealEditorPatience))
        << "window " << window->GetClientSize().width << "x" << window->GetClientSize().height << ", editor "
        << editor->GetSize().width << "x" << editor->GetSize().height;
    // Its toolkit asked our frame's run loop for a timer.
    const VST3Host::CVST3RunLoopHandlers& handlers = editor->GetRunLoopHandlers();
    EXPECT_GT(handlers.GetTimerCount(), 0u);
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), watchedBefore + handlers.GetEventHandlerCount());

    // Many colours are the plug-in's drawing, not one flat background.
    PumpUntilDrawn("RealVST3Editor.png", 20);

    // Closed as a user closes it: the view is removed and nothing of it stays registered.
    CloseEditorWindow();
    EXPECT_EQ(handlers.GetEventHandlerCount(), 0u);
    EXPECT_EQ(handlers.GetTimerCount(), 0u);
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), watchedBefore);
    Drain();
}

TEST_F(CLoadAudioPluginActionRealVST3X11, RemovingOrReloadingTheModuleWhileItsEditorIsOpenLeavesNothingRegistered)
{
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    const std::size_t watchedBefore = loop.GetDescriptorHandlerCount();
    RemoveOrReloadWithEditorOpen("Load VST3...");
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), watchedBefore);
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

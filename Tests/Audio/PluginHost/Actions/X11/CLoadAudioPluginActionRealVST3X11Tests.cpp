// The slot menu end to end over a real VST3 module from the system's plug-in folder: its
// editor draws only when the frame's run loop serves its toolkit's X events and timers.

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/PluginFileLoaders.h"
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/CLayerInputTest.h"
#include "X11/RealEditorPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

// Debian's zam-plugins: its editors draw with OpenGL on a display connection of their own.
constexpr const char* kModule = "/usr/lib/vst3/ZaMaximX2.vst3";

// Real editors draw on their own connection and timers: give them time on a loaded machine.
constexpr auto kPatience = std::chrono::seconds(30);

class CLoadAudioPluginActionRealVST3X11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!std::filesystem::exists(kModule))
            GTEST_SKIP() << "no " << kModule << ": install zam-plugins (scripts/install-deps.sh)";
        Corvel::Test::KeepMesaDriverLoaded();
        m_pSlot = &AddSlotBasics(m_Model, "dsp.input_property0");
        m_pSlot->GetInfo().AttachMetadata(&m_Metadata, false);
        RegisterPluginFileLoaders(m_Metadata);
        m_pShow = &m_Model.AddParam("slot.show_editor", 0.0);
        m_Model.AddWidget();
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("display_prefix", "Strumfold: ");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        ASSERT_TRUE(m_pAction->Connect(m_Model));
    }

    void TearDown() override
    {
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_pAction.reset();
        m_Model.invoker.Drain();
        Drain();
        CLayerInputTest::TearDown();
    }

    bool Choose(const std::string& title)
    {
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* item = FindMenuItem(menu, title);
        if (item == nullptr || item->action == nullptr)
            return false;
        item->action->Execute();
        return true;
    }

    std::string SlotPluginName() const
    {
        const auto* value = static_cast<const CAudioPluginPropertyValue*>(
            m_pSlot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
        return value != nullptr ? value->GetPluginName().GetString() : "";
    }

    DataModel::Objects::CMTSharedMetadata m_Metadata;
    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureParam* m_pShow = nullptr;
};

// An X error would end the process: Xlib's default handler is in place throughout.
TEST_F(CLoadAudioPluginActionRealVST3X11, ALoadedModulesEditorDrawsOverTheMainLoopAndLeavesNoRegistrationWhenClosed)
{
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    const std::size_t watchedBefore = loop.GetDescriptorHandlerCount();
    CRecordingMessageBoxes alerts;
    {
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs({std::string("accept ") + kModule});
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
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return window->GetClientSize() == editor->GetSize(); }, kPatience))
        << "window " << window->GetClientSize().width << "x" << window->GetClientSize().height << ", editor "
        << editor->GetSize().width << "x" << editor->GetSize().height;
    // Its toolkit asked our frame's run loop for a timer.
    const VST3Host::CVST3RunLoopHandlers& handlers = editor->GetRunLoopHandlers();
    EXPECT_GT(handlers.GetTimerCount(), 0u);
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), watchedBefore + handlers.GetEventHandlerCount());

    // Many colours are the plug-in's drawing, not one flat background.
    const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window->GetNativeObject()));
    const std::string png = Corvel::Test::PicturePath("RealVST3Editor.png");
    int colours = 0;
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil(
        [&]
        {
            XSync(m_Input, False);
            colours = Corvel::Test::CountWindowColours(m_Input, xid, png);
            return colours > 20;
        },
        kPatience))
        << colours << " colours in " << png;

    // Closed as a user closes it: the view is removed and nothing of it stays registered.
    Corvel::Test::SendDeleteWindow(m_Input, xid);
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return m_pShow->GetValue() == 0.0; }, kPatience));
    EXPECT_EQ(window->GetNativeObject(), nullptr);
    EXPECT_EQ(handlers.GetEventHandlerCount(), 0u);
    EXPECT_EQ(handlers.GetTimerCount(), 0u);
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), watchedBefore);
    Drain();
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

#pragma once
// A slot action over a model of one slot, under the test's own Xvfb, for modules from the
// system's plug-in folders: skipped when the derived test finds none.

#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/PluginFileLoaders.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/CLayerInputTest.h"
#include "X11/RealEditorPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace Corvel::Audio::PluginHost::TestSupport
{

// Real editors draw on their own connection and timers: give them time on a loaded machine.
inline constexpr auto kRealEditorPatience = std::chrono::seconds(30);

class CRealModuleSlotTest : public Corvel::Test::CLayerInputTest
{
protected:
    // The module's path, empty when the system has none.
    virtual std::string FindModule() const = 0;
    // Why the test is skipped without the module.
    virtual const char* MissingModuleMessage() const = 0;
    // A module this build makes is no absent program: without it the test fails.
    virtual bool IsModuleBuiltHere() const { return false; }

    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Module = FindModule();
        if (m_Module.empty() && IsModuleBuiltHere())
            FAIL() << MissingModuleMessage();
        if (m_Module.empty())
            GTEST_SKIP() << MissingModuleMessage();
        m_pSlot = &AddSlotBasics(m_Model, "dsp.input_property0");
        m_pSlot->GetInfo().AttachMetadata(&m_Metadata, false);
        RegisterPluginFileLoaders(m_Metadata);
        m_Model.AddParam("dsp.connected_inputs_count", 2.0, 64.0);
        m_Model.AddParam("dsp.connected_outputs_count", 2.0, 64.0);
        m_pShow = &m_Model.AddParam("slot.show_editor", 0.0);
        m_Model.AddParam("slot.x", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_Model.AddParam("slot.y", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_Model.AddWidget();
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("plugin_editor_h_position_param_id", "slot.x");
        attributes.SetValue("plugin_editor_v_position_param_id", "slot.y");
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

    // Runs the slot menu's item of that title; false when the menu has none.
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

    NativeUI::id EditorWindow() const
    {
        CPluginEditorWindow* window = m_pAction->GetEditorWindow();
        return window != nullptr ? static_cast<NativeUI::id>(window->GetNativeObject()) : nullptr;
    }

    // Runs the main loop until the editor window's picture, written as the named PNG, holds
    // more than the given number of colours; false with what it held when it never did.
    bool PumpUntilDrawn(const char* pictureName, int moreColoursThan)
    {
        const unsigned long xid = NativeUI::NativeUIWindowXID(EditorWindow());
        const std::string png = Corvel::Test::PicturePath(pictureName);
        int colours = 0;
        const bool drawn = Corvel::Test::PumpLayerUntil(
            [&]
            {
                XSync(m_Input, False);
                colours = Corvel::Test::CountWindowColours(m_Input, xid, png);
                return colours > moreColoursThan;
            },
            kRealEditorPatience);
        EXPECT_TRUE(drawn) << colours << " colours in " << png;
        return drawn;
    }

    // Closes the editor window as a user does and waits for the slot to write show-editor 0.
    void CloseEditorWindow()
    {
        Corvel::Test::SendDeleteWindow(m_Input, NativeUI::NativeUIWindowXID(EditorWindow()));
        EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return m_pShow->GetValue() == 0.0; }, kRealEditorPatience));
        EXPECT_EQ(EditorWindow(), nullptr);
    }

    // Reloads the module through the load item, then removes it, each while its editor has
    // been running a while; the main loop then runs on as long again, so that whatever of the
    // editor the module's going left behind would fire.
    void RemoveOrReloadWithEditorOpen(const char* loadItem)
    {
        for (const std::string item : {loadItem, "Remove Plug-in"})
        {
            SCOPED_TRACE(item);
            CRecordingMessageBoxes alerts;
            AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept " + m_Module, "accept " + m_Module});
            if (SlotPluginName().empty())
                ASSERT_TRUE(Choose(loadItem));
            ASSERT_NE(EditorWindow(), nullptr);
            PumpFor(std::chrono::milliseconds(300));
            ASSERT_TRUE(Choose(item));
            // Not drained: an open editor's timers may keep every pass busy.
            const bool reloaded = item == loadItem;
            Corvel::Test::PumpLayerUntil(
                [&] { return SlotPluginName().empty() != reloaded && (EditorWindow() != nullptr) == reloaded; },
                kRealEditorPatience);
            EXPECT_TRUE(alerts.boxes.empty());
            EXPECT_EQ(SlotPluginName().empty(), !reloaded);
            EXPECT_EQ(EditorWindow() != nullptr, reloaded) << "a reload opens the new module's editor";
        }
        PumpFor(std::chrono::milliseconds(300));
    }

    static void PumpFor(std::chrono::milliseconds time)
    {
        const auto until = std::chrono::steady_clock::now() + time;
        Corvel::Test::PumpLayerUntil([&] { return std::chrono::steady_clock::now() > until; }, kRealEditorPatience);
    }

    std::string SlotPluginName() const
    {
        const auto* value = static_cast<const CAudioPluginPropertyValue*>(
            m_pSlot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
        return value != nullptr ? value->GetPluginName().GetString() : "";
    }

    std::string m_Module;
    DataModel::Objects::CMTSharedMetadata m_Metadata;
    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureParam* m_pShow = nullptr;
};

} // namespace Corvel::Audio::PluginHost::TestSupport

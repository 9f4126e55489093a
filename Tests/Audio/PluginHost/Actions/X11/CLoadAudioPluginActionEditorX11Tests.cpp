#include <memory>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "GUI/CGenericWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "X11/CLayerInputTest.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;

class CSizedEditor : public Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override { return Core::C2DSize(300, 200); }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    bool Open(void*) override
    {
        ++opens;
        return true;
    }
    void Close() override { ++closes; }
    bool SetScaleFactor(double) override { return false; }
    void Idle() override {}

    int opens = 0;
    int closes = 0;

private:
    Core::CEventProvider m_SizeChanged;
};

class CEditorPlugin : public CSlotTestPlugin
{
public:
    CEditorPlugin() : CSlotTestPlugin("Hosted", 0, 0) {}
    Plugin::IPluginEditor* GetEditor() override { return &editor; }
    CSizedEditor editor;
};

class CLoadAudioPluginActionEditorX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pAlive = &m_Model.AddParam("alive", 1.0);
        m_Model.AddOpaque("global");
        m_Model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        m_pShow = &m_Model.AddParam("slot.show_editor", 0.0);
        m_pX = &m_Model.AddParam("slot.x", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_pY = &m_Model.AddParam("slot.y", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_pCustomName = &m_Model.AddString("slot.custom_name");
        m_pOnTop = &m_Model.AddParam("slot.on_top", 0.0);
        m_Model.AddWidget();
        m_pSlot = &m_Model.AddCustomProperty("dsp.input_property0");
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("plugin_editor_h_position_param_id", "slot.x");
        attributes.SetValue("plugin_editor_v_position_param_id", "slot.y");
        attributes.SetValue("plugin_custom_name_string_id", "slot.custom_name");
        attributes.SetValue("display_prefix", "Strumfold: ");
        attributes.SetValue("always_on_top_param_id", "slot.on_top");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        m_pAction->Connect(m_Model);
        m_pPlugin = new CEditorPlugin;
        m_pSlot->SetValue(*MakeSlotValue(m_pPlugin));
    }

    void TearDown() override
    {
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_pAction.reset();
        CLayerInputTest::TearDown();
    }

    CPluginEditorWindow* OpenWindow()
    {
        CPluginEditorWindow* window = m_pAction->GetEditorWindow();
        return window != nullptr && window->GetNativeObject() != nullptr ? window : nullptr;
    }

    // Where a window of the editor's size sits when centred.
    static Core::C2DPoint CentredPosition()
    {
        GUI::CGenericWindow reference;
        reference.SetStyle(CPluginEditorWindow::kEditorWindowStyle);
        reference.SetSize(Core::C2DSize(300, 200));
        reference.SetVisible(false);
        if (!reference.CreateChild(nullptr))
            return Core::C2DPoint(-1, -1);
        reference.Center();
        return reference.GetPosition();
    }

    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    CEditorPlugin* m_pPlugin = nullptr;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureParam* m_pAlive = nullptr;
    DataModel::Objects::CCaptureParam* m_pShow = nullptr;
    DataModel::Objects::CCaptureParam* m_pOnTop = nullptr;
    DataModel::Objects::CCaptureParam* m_pX = nullptr;
    DataModel::Objects::CCaptureParam* m_pY = nullptr;
    DataModel::Objects::CCaptureString* m_pCustomName = nullptr;
};

TEST_F(CLoadAudioPluginActionEditorX11, ShowEditorFromAPresetOpensItAndAUserCloseWritesZeroWithoutReopening)
{
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_pPlugin->editor.opens, 1);
    EXPECT_EQ(window->GetClientSize(), Core::C2DSize(300, 200));

    // The close button's way.
    NativeUI::objc_msgSend<void, NativeUI::id>(static_cast<NativeUI::id>(window->GetNativeObject()),
                                               NativeUI::sel_registerName("performClose:"), nullptr);
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_EQ(m_pPlugin->editor.opens, 1);
    EXPECT_EQ(m_pPlugin->editor.closes, 1);
}

TEST_F(CLoadAudioPluginActionEditorX11, ShowEditorMenuCommandOpensAndWritesOneHideClosesAndWritesZero)
{
    m_pAction->OnToggleEditor();
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    m_pAction->OnToggleEditor();
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
    EXPECT_EQ(m_pPlugin->editor.closes, 1);
}

TEST_F(CLoadAudioPluginActionEditorX11, PositionsOnAScreenAreKeptOthersAreCentred)
{
    const Core::C2DPoint centred = CentredPosition();
    struct Case
    {
        double x, y;
        Core::C2DPoint expected;
    };
    const Case cases[] = {
        {120, 80, Core::C2DPoint(120, 80)},
        {CLoadAudioPluginAction::kUnplacedPosition, 80, centred},
        // Stored on a larger screen than this one.
        {5000, 4000, centred},
        {50, 3000, centred},
    };
    for (const Case& c : cases) {
        m_pShow->SetValue(0.0);
        m_pX->SetValue(c.x);
        m_pY->SetValue(c.y);
        m_pShow->SetValue(1.0);
        CPluginEditorWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPosition(), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(CLoadAudioPluginActionEditorX11, MovingTheWindowWritesItsPositionWithoutAJumpBack)
{
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->SetPosition(Core::C2DPoint(210, 140));
    PumpUntil([&] { return m_pX->GetValue() == 210.0; });
    EXPECT_EQ(m_pX->GetValue(), 210.0);
    EXPECT_EQ(m_pY->GetValue(), 140.0);
    EXPECT_EQ(window->GetPosition(), Core::C2DPoint(210, 140));
}

TEST_F(CLoadAudioPluginActionEditorX11, WhileNotAliveTheWindowStaysHiddenAndUnmoved)
{
    m_pAlive->SetValue(0.0);
    m_pX->SetValue(100.0);
    m_pY->SetValue(90.0);
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    const Core::C2DPoint before = window->GetPosition();
    m_pX->SetValue(300.0);
    EXPECT_EQ(window->GetPosition(), before);

    m_pAlive->SetValue(1.0);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetPosition(), Core::C2DPoint(300, 90));
}

TEST_F(CLoadAudioPluginActionEditorX11, AlwaysOnTopOpensTheWindowAboveTheOthers)
{
    for (const double onTop : {0.0, 1.0}) {
        m_pShow->SetValue(0.0);
        m_pOnTop->SetValue(onTop);
        m_pShow->SetValue(1.0);
        CPluginEditorWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        XSync(Platform::CX11Display::Get(), False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window->GetNativeObject()));
        ASSERT_EQ(XGetWindowProperty(m_Input, xid, XInternAtom(m_Input, "_NET_WM_STATE", False), 0, 8, False, XA_ATOM,
                                     &type, &format, &count, &left, &data),
                  Success);
        bool above = false;
        for (unsigned long i = 0; i < count; ++i)
            above = above || reinterpret_cast<unsigned long*>(data)[i] == XInternAtom(m_Input, "_NET_WM_STATE_ABOVE", False);
        if (data != nullptr)
            XFree(data);
        EXPECT_EQ(above, onTop != 0.0) << onTop;
    }
}

TEST_F(CLoadAudioPluginActionEditorX11, TitleIsPrefixCustomNameAndPluginName)
{
    m_pCustomName->SetValue("Lead");
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTitle(), "Strumfold: Lead / Hosted");
}

TEST_F(CLoadAudioPluginActionEditorX11, LosingThePluginClosesTheEditorAndLeavesTheNextOneCentred)
{
    m_pX->SetValue(120.0);
    m_pY->SetValue(80.0);
    m_pShow->SetValue(1.0);
    ASSERT_NE(OpenWindow(), nullptr);
    auto* next = new CEditorPlugin;
    m_pSlot->SetValue(*MakeSlotValue(next));
    EXPECT_EQ(m_pAction->GetEditorWindow(), nullptr);
    EXPECT_EQ(m_pX->GetValue(), CLoadAudioPluginAction::kUnplacedPosition);
    EXPECT_EQ(m_pY->GetValue(), CLoadAudioPluginAction::kUnplacedPosition);
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
}

} // namespace
} // namespace Corvel::Audio::PluginHost

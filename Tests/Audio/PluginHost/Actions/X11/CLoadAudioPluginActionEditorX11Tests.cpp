/*
 * Tests how the slot action opens, closes, places, titles and scales its plug-in's editor window
 * on a real X display. A test changes captured model parameters or calls the action directly, then
 * reads the window, the editor's recorded calls and the parameters written back. The central state
 * is "slot.show_editor", which says whether the editor is wanted; the window may be closed while
 * it is still 1. The first fixture connects the action before it puts a plug-in into the slot. The
 * second adds a native widget and connects again, so that the widget's own events drive the window
 * too.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Audio/PluginHost/IPluginEditorScaling.h"
#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "GUI/CGenericWindow.h"
#include "GUI/CWidget.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/GUI/RecordingWidget.h"
#include "X11/CLayerInputTest.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;

// A slot value with the editor scaling setting that VST and VST3 values carry.
class CScalingSlotValue : public CBuiltInPluginPropertyValue, public virtual IPluginEditorScaling
{
public:
    CScalingSlotValue() = default;
    CScalingSlotValue(const CScalingSlotValue&) = default;
    // Answers the scaling interface itself and passes other identifiers on to the base class. The
    // cast comes before the conversion to a void pointer, so the caller gets the address of the
    // IPluginEditorScaling part, which ScalingOf casts back to that type.
    void* GetInterface(const char* interfaceID) override
    {
        if (std::strcmp(interfaceID, IPluginEditorScaling::kInterfaceID) == 0)
            return static_cast<IPluginEditorScaling*>(this);
        return CBuiltInPluginPropertyValue::GetInterface(interfaceID);
    }
    // Goes through the overload above, so const and non-const callers get the same answer for an
    // identifier.
    const void* GetInterface(const char* interfaceID) const override
    {
        return const_cast<CScalingSlotValue*>(this)->GetInterface(interfaceID);
    }
    // The clone has to be of this class, or a copied value would no longer answer the scaling
    // interface. The copy constructor carries the setting over.
    DataModel::Objects::IDynamicPropertyValue* Clone() const override { return new CScalingSlotValue(*this); }
    void SetAutoScaleEditor(bool autoScale) override { m_AutoScale = autoScale; }
    bool GetAutoScaleEditor() const override { return m_AutoScale; }

private:
    bool m_AutoScale = false;
};

// The setting is made on the concrete type before the value reaches a slot, so the action meets it
// already in place.
std::unique_ptr<CScalingSlotValue> MakeScalingSlotValue(Plugin::IAudioPlugin* plugin, bool autoScale)
{
    auto value = std::make_unique<CScalingSlotValue>();
    value->LoadPlugin(plugin, "test");
    value->SetAutoScaleEditor(autoScale);
    return value;
}

// Null when the slot's value has no scaling setting. The pointer belongs to the value that is in
// the slot now, so it is fetched again after anything that may replace that value.
IPluginEditorScaling* ScalingOf(DataModel::Objects::CCaptureCustomProperty& slot)
{
    return static_cast<IPluginEditorScaling*>(
        const_cast<DataModel::Objects::IDynamicPropertyValue&>(slot.GetValue()).GetInterface(IPluginEditorScaling::kInterfaceID));
}

// A connected action over a model with an editor plug-in in its slot. The model starts with the
// editor not wanted and no stored position, so no window is open when a test begins.
class CLoadAudioPluginActionEditorX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // After a skip or a fatal failure in the base there may be no display to work with, so
        // nothing more is set up; TearDown allows for a null action.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pAlive = &m_Model.AddParam("alive", 1.0);
        m_Model.AddOpaque("global");
        m_Model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        m_pShow = &m_Model.AddParam("slot.show_editor", 0.0);
        // Both coordinates start at the marker for "no stored position", which makes the window
        // open centred.
        m_pX = &m_Model.AddParam("slot.x", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_pY = &m_Model.AddParam("slot.y", CLoadAudioPluginAction::kUnplacedPosition, 1.0e7);
        m_pCustomName = &m_Model.AddString("slot.custom_name");
        m_Model.AddString("slot.name");
        m_pOnTop = &m_Model.AddParam("slot.on_top", 0.0);
        m_Model.AddWidget();
        m_pSlot = &m_Model.AddCustomProperty("dsp.input_property0");
        // These tie the action's roles to the model entries added above, so an identifier changed
        // in one place has to be changed in the other.
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("plugin_editor_h_position_param_id", "slot.x");
        attributes.SetValue("plugin_editor_v_position_param_id", "slot.y");
        attributes.SetValue("plugin_custom_name_string_id", "slot.custom_name");
        attributes.SetValue("plugin_name_string_id", "slot.name");
        attributes.SetValue("display_prefix", "Strumfold: ");
        attributes.SetValue("always_on_top_param_id", "slot.on_top");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        m_pAction->Connect(m_Model);
        m_pPlugin = new CEditorPlugin;
        // The plug-in arrives after Connect, so the action learns of it through the slot's change,
        // as it does when a plug-in is loaded later.
        m_pSlot->SetValue(*MakeSlotValue(m_pPlugin));
    }

    void TearDown() override
    {
        // Disconnected first, so that the action no longer listens to the model while it is being
        // destroyed.
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_pAction.reset();
        CLayerInputTest::TearDown();
    }

    // The action can keep its window object after the native window has closed. Both that state
    // and no object at all count as not open here, and tests that need to tell them apart call
    // GetEditorWindow directly.
    CPluginEditorWindow* OpenWindow()
    {
        CPluginEditorWindow* window = m_pAction->GetEditorWindow();
        return window != nullptr && window->GetNativeObject() != nullptr ? window : nullptr;
    }

    // Where a window of the editor's size sits when centred.
    static Core::C2DPoint CentredPosition()
    {
        // A hidden window is centred by the same platform code and then asked where it is, so the
        // expected point is not tied to one screen size. If it cannot be created, the answer is
        // (-1, -1), which is not a centred place.
        GUI::CGenericWindow reference;
        reference.SetStyle(CPluginEditorWindow::kEditorWindowStyle);
        // Has to equal the client size of the test editor, 300 by 200. Another size would centre
        // at another point.
        reference.SetSize(Core::C2DSize(300, 200));
        // Set before the window is created, so it does not show up on the screen.
        reference.SetVisible(false);
        if (!reference.CreateChild(nullptr))
            return Core::C2DPoint(-1, -1);
        reference.Center();
        return reference.GetPosition();
    }

    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    // Kept to read the editor's counters. It refers to the plug-in put in by SetUp, so tests that
    // load another one keep their own pointer.
    CEditorPlugin* m_pPlugin = nullptr;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureParam* m_pAlive = nullptr;
    DataModel::Objects::CCaptureParam* m_pShow = nullptr;
    DataModel::Objects::CCaptureParam* m_pOnTop = nullptr;
    DataModel::Objects::CCaptureParam* m_pX = nullptr;
    DataModel::Objects::CCaptureParam* m_pY = nullptr;
    DataModel::Objects::CCaptureString* m_pCustomName = nullptr;
};

// Writing the parameter stands for a preset that was saved with the editor open. After the user
// closes the window, the zero written back must not set off another open or close, hence exactly
// one of each.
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
    // The zero records that the user no longer wants the editor. When the skin closes the window
    // instead, the parameter stays 1.
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_EQ(m_pPlugin->editor.opens, 1);
    EXPECT_EQ(m_pPlugin->editor.closes, 1);
}

// The command turns the current state over: the first call opens the window and writes 1, the
// second closes it and writes 0.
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

// A stored place is used only if it lies on the screen. One coordinate is enough to reject it:
// (50, 3000) has a usable x but is still centred, and so is a window whose x alone is unplaced.
TEST_F(CLoadAudioPluginActionEditorX11, PositionsOnAScreenAreKeptOthersAreCentred)
{
    // Worked out before the loop, while no editor window is open.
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
        // Closes the window left by the case before. The coordinates are then stored while nothing
        // is open, so what is checked is the placing at opening and not the moving of an open
        // window.
        m_pShow->SetValue(0.0);
        m_pX->SetValue(c.x);
        m_pY->SetValue(c.y);
        m_pShow->SetValue(1.0);
        CPluginEditorWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetPosition(), c.expected) << c.x << ", " << c.y;
    }
}

// The action both writes a moved window's position to the parameters and moves the window when
// they change. Writing x must not push the window back to an old y, so the final position is
// checked as well.
TEST_F(CLoadAudioPluginActionEditorX11, MovingTheWindowWritesItsPositionWithoutAJumpBack)
{
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->SetPosition(Core::C2DPoint(210, 140));
    // The move is reported through X events and not at once, so events are processed until x
    // arrives. The check of y follows without another wait, so y has to be written along with it.
    PumpUntil([&] { return m_pX->GetValue() == 210.0; });
    EXPECT_EQ(m_pX->GetValue(), 210.0);
    EXPECT_EQ(m_pY->GetValue(), 140.0);
    EXPECT_EQ(window->GetPosition(), Core::C2DPoint(210, 140));
}

// While "alive" is 0, the native window is created but not shown, and changes of position are not
// applied. They are made up for when it becomes 1.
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
    // x changes from 100 to 300 while y stays 90, so the window should appear at (300, 90) once
    // alive, and not at the place stored when it was opened.
    m_pX->SetValue(300.0);
    EXPECT_EQ(window->GetPosition(), before);

    m_pAlive->SetValue(1.0);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetPosition(), Core::C2DPoint(300, 90));
}

// Reads the window state from the X server instead of asking the window object, so the hint a
// window manager would see is what gets checked.
TEST_F(CLoadAudioPluginActionEditorX11, AlwaysOnTopOpensTheWindowAboveTheOthers)
{
    for (const double onTop : {0.0, 1.0}) {
        // The editor is closed while the option changes, since the test is about the state a
        // window opens with.
        m_pShow->SetValue(0.0);
        m_pOnTop->SetValue(onTop);
        m_pShow->SetValue(1.0);
        CPluginEditorWindow* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        // The property is read through m_Input below. Waiting until the server has handled the
        // requests on the platform's display makes sure the state has been set by then.
        XSync(Platform::CX11Display::Get(), False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window->GetNativeObject()));
        // Reads up to eight 32-bit units, which is eight atoms, from the start of the property. A
        // window without the property still gives Success, with a count of zero, and so counts as
        // not above.
        ASSERT_EQ(XGetWindowProperty(m_Input, xid, XInternAtom(m_Input, "_NET_WM_STATE", False), 0, 8, False, XA_ATOM,
                                     &type, &format, &count, &left, &data),
                  Success);
        bool above = false;
        // Xlib hands back 32-bit property data as an array of long, even where long has 64 bits,
        // so the atoms are read as unsigned long.
        for (unsigned long i = 0; i < count; ++i)
            above = above || reinterpret_cast<unsigned long*>(data)[i] == XInternAtom(m_Input, "_NET_WM_STATE_ABOVE", False);
        // The buffer was allocated by Xlib and has to be released with XFree; it can be null when
        // the property is missing.
        if (data != nullptr)
            XFree(data);
        EXPECT_EQ(above, onTop != 0.0) << onTop;
    }
}

// The prefix comes from the "display_prefix" attribute, followed by the custom name, a slash and
// the plug-in's name.
TEST_F(CLoadAudioPluginActionEditorX11, TitleIsPrefixCustomNameAndPluginName)
{
    m_pCustomName->SetValue("Lead");
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTitle(), "Strumfold: Lead / Hosted");
}

// The show command works without an editor as well: a window of the fixed empty size opens and the
// parameter follows as usual. With no custom name set, the title has no slash.
TEST_F(CLoadAudioPluginActionEditorX11, APluginWithoutAnyEditorGetsATitledWindowWithNothingInIt)
{
    m_pSlot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Bare", 0, 0)));
    m_pAction->OnToggleEditor();
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetEditor(), nullptr);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_STREQ(window->GetTitle(), "Strumfold: Bare");
    EXPECT_EQ(window->GetClientSize(),
              Core::C2DSize(CPluginEditorWindow::kEmptyWidth, CPluginEditorWindow::kEmptyHeight));
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
    m_pAction->OnToggleEditor();
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
}

// Unlike a plain close, removing the plug-in drops the window object too, so GetEditorWindow
// itself is null. The stored position goes back to unplaced, so the next plug-in's window does not
// open where this one stood.
TEST_F(CLoadAudioPluginActionEditorX11, LosingThePluginClosesTheEditorAndLeavesTheNextOneCentred)
{
    m_pX->SetValue(120.0);
    m_pY->SetValue(80.0);
    m_pShow->SetValue(1.0);
    ASSERT_NE(OpenWindow(), nullptr);
    m_pAction->OnRemovePlugin();
    EXPECT_EQ(m_pAction->GetEditorWindow(), nullptr);
    EXPECT_EQ(m_pX->GetValue(), CLoadAudioPluginAction::kUnplacedPosition);
    EXPECT_EQ(m_pY->GetValue(), CLoadAudioPluginAction::kUnplacedPosition);
    EXPECT_EQ(m_pShow->GetValue(), 0.0);
}

// Replacing the plug-in directly is not a removal: the same window object stays open, takes the
// new editor, and keeps both its place and the parameter.
TEST_F(CLoadAudioPluginActionEditorX11, AnotherPluginTakesTheOpenWindowOverWhereItIs)
{
    m_pX->SetValue(120.0);
    m_pY->SetValue(80.0);
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Kept to compare the editor in the window with this one and to see that it was opened once.
    auto* next = new CEditorPlugin;
    m_pSlot->SetValue(*MakeSlotValue(next));
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_EQ(window->GetEditor(), &next->editor);
    EXPECT_EQ(next->editor.opens, 1);
    EXPECT_EQ(window->GetPosition(), Core::C2DPoint(120, 80));
    EXPECT_EQ(m_pShow->GetValue(), 1.0);
}

// The menu item depends on whether the slot's value answers the scaling interface, and its check
// mark on the setting. A value without the interface must have no item at all, not one that is
// unchecked.
TEST_F(CLoadAudioPluginActionEditorX11, AutoScaleItemFollowsCenterEditorOnlyForValuesWithEditorScaling)
{
    struct Case
    {
        const char* name;
        bool scalingValue;
        bool autoScale;
    };
    const Case cases[] = {
        {"a value without the setting", false, false},
        {"scaling off", true, false},
        {"scaling on", true, true},
    };
    for (const Case& c : cases) {
        // A new plug-in and a new value for each case, so no setting is carried over from the one
        // before.
        auto* plugin = new CEditorPlugin;
        if (c.scalingValue)
            m_pSlot->SetValue(*MakeScalingSlotValue(plugin, c.autoScale));
        else
            m_pSlot->SetValue(*MakeSlotValue(plugin));
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const std::vector<std::string> titles = MenuTitles(menu);
        const auto center = std::find(titles.begin(), titles.end(), "Center Editor");
        ASSERT_NE(center, titles.end()) << c.name;
        const MenuItem* item = FindMenuItem(menu, "Auto Scale Plugin Window");
        EXPECT_EQ(item != nullptr, c.scalingValue) << c.name;
        // Right for the value without the setting; the checks of place and mark below need an
        // item.
        if (item == nullptr)
            continue;
        // "Center Editor" may be the last title, so the position after it is tested before it is
        // read. An empty string then fails the comparison.
        EXPECT_EQ(center + 1 != titles.end() ? *(center + 1) : "", "Auto Scale Plugin Window") << c.name;
        EXPECT_EQ(item->checked, c.autoScale) << c.name;
    }
}

// Toggling changes the setting in the slot, but the editor on screen gets the scale only when it
// is next opened.
TEST_F(CLoadAudioPluginActionEditorX11, AutoScaleItemTurnsTheSettingOverAndTheEditorShownNextTakesTheScale)
{
    // A fixed factor of 2.0, set before the window opens, gives the editor a known scale to
    // receive whatever the display is.
    NativeUI::NativeUISetBackingScaleOverride(2.0);
    auto* plugin = new CEditorPlugin;
    m_pSlot->SetValue(*MakeScalingSlotValue(plugin, false));
    // Opened with scaling off, so the editor has been given no scale when the first step begins.
    m_pShow->SetValue(1.0);
    ASSERT_NE(OpenWindow(), nullptr);
    struct Step
    {
        bool autoScaleAfterToggle;
        // The whole list of scales the editor has received so far, not just those of this step.
        // Turning the setting on adds 2.0 at the next opening; turning it off adds nothing, so the
        // list stays at one entry.
        std::vector<double> scalesAfterReopen;
    };
    // This editor does not scale itself, so turning the setting off has nothing to undo.
    const Step steps[] = {{true, {2.0}}, {false, {2.0}}};
    for (const Step& step : steps) {
        // Built again for each step, because the command belongs to the slot's value as it was
        // when the menu was made.
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* item = FindMenuItem(menu, "Auto Scale Plugin Window");
        ASSERT_NE(item, nullptr);
        // Copies taken just before the toggle, so that a call reaching the open editor shows up as
        // a difference.
        const int opens = plugin->editor.opens;
        const std::vector<double> scales = plugin->editor.scales;
        item->action->Execute();
        ASSERT_NE(ScalingOf(*m_pSlot), nullptr);
        EXPECT_EQ(ScalingOf(*m_pSlot)->GetAutoScaleEditor(), step.autoScaleAfterToggle);
        // The copy shares the plug-in: the open editor is left alone until it is shown again.
        EXPECT_EQ(plugin->editor.opens, opens);
        EXPECT_EQ(plugin->editor.scales, scales);
        // Hiding and showing through the parameter opens the editor afresh, which is when the new
        // setting takes effect.
        m_pShow->SetValue(0.0);
        m_pShow->SetValue(1.0);
        ASSERT_NE(OpenWindow(), nullptr);
        EXPECT_EQ(plugin->editor.scales, step.scalesAfterReopen);
    }
}

// The open window follows the name at once, without being reopened. An empty name takes the slash
// away with it, which gives "Strumfold: Hosted".
TEST_F(CLoadAudioPluginActionEditorX11, ChangingTheCustomNameRetitlesTheOpenWindow)
{
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    const char* const names[][2] = {
        {"Lead", "Strumfold: Lead / Hosted"},
        {"Rhythm", "Strumfold: Rhythm / Hosted"},
        {"", "Strumfold: Hosted"},
    };
    for (const auto& name : names) {
        m_pCustomName->SetValue(name[0]);
        EXPECT_STREQ(window->GetTitle(), name[1]) << name[0];
    }
}

// The skin widget's native part in a window of its own, and a second window to move it to.
class CLoadAudioPluginActionWidgetEventsX11 : public CLoadAudioPluginActionEditorX11
{
protected:
    // The base SetUp has already connected the action, but at that time the model had no native
    // widget. It is connected again once the widget exists, so that it takes the widget's window
    // as parent and receives the widget's events.
    void SetUp() override
    {
        CLoadAudioPluginActionEditorX11::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (GUI::CGenericWindow* host : {&m_Host, &m_OtherHost}) {
            host->SetStyle(CPluginEditorWindow::kEditorWindowStyle);
            host->SetSize(Core::C2DSize(320, 240));
            // A failed assertion leaves SetUp here, before the widget is created in a window that
            // does not exist.
            ASSERT_TRUE(host->CreateChild(nullptr));
        }
        ASSERT_TRUE(m_Widget.Create(ContentView(m_Host)));
        // Has to come before the second Connect, which is where the action gets to know the
        // widget.
        m_Model.widget.nativeWidget = &m_Widget;
        ASSERT_TRUE(m_pAction->Connect(m_Model));
    }

    void TearDown() override
    {
        // Comes before the widget is destroyed, so that its closing does not reach the action as
        // an event. The base TearDown disconnects once more and then destroys the action.
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_Widget.DestroyNativeObject();
        CLoadAudioPluginActionEditorX11::TearDown();
    }

    // The window must have been created, since its native object is what is asked for the view.
    static NativeUI::id ContentView(GUI::CGenericWindow& window)
    {
        return NativeUI::objc_msgSend<NativeUI::id>(static_cast<NativeUI::id>(window.GetNativeObject()),
                                                    NativeUI::sel_registerName("contentView"));
    }

    GUI::CGenericWindow m_Host;
    GUI::CGenericWindow m_OtherHost;
    // Declared after the two windows, so it is destroyed before the windows that can hold its
    // view.
    Corvel::Test::CRecordingWidget m_Widget;
};

// The widget's view going away closes the editor window but leaves the wish at 1. That is what
// lets the view's return open it again without a new command.
TEST_F(CLoadAudioPluginActionWidgetEventsX11, ClosingTheWidgetsViewClosesTheEditorAndOpeningItShowsItAgain)
{
    m_pShow->SetValue(1.0);
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(m_pAction->GetEditorWindow()->GetParentWindow(), m_Host.GetNativeObject());

    m_Widget.DestroyNativeObject();
    EXPECT_EQ(OpenWindow(), nullptr);
    // Wanted still: the skin closed, not the user.
    EXPECT_EQ(m_pShow->GetValue(), 1.0);

    ASSERT_TRUE(m_Widget.Create(ContentView(m_Host)));
    ASSERT_NE(OpenWindow(), nullptr);
    // One opening from the parameter and one from the widget's return.
    EXPECT_EQ(m_pPlugin->editor.opens, 2);
}

// The two toggles open and close the editor, which leaves a closed window object and a wish of 0.
// The widget's view then goes and comes back, and the count of openings has to stay at one.
TEST_F(CLoadAudioPluginActionWidgetEventsX11, OpeningTheWidgetsViewLeavesAnUnwantedEditorClosed)
{
    m_pAction->OnToggleEditor();
    m_pAction->OnToggleEditor();
    ASSERT_EQ(m_pShow->GetValue(), 0.0);
    m_Widget.DestroyNativeObject();
    ASSERT_TRUE(m_Widget.Create(ContentView(m_Host)));
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_EQ(m_pPlugin->editor.opens, 1);
}

// Moves the widget's view while the editor is open. Only the parent of the editor's window
// changes; the window object stays the same, and the editor is neither closed nor opened again.
TEST_F(CLoadAudioPluginActionWidgetEventsX11, TheEditorWindowFollowsTheWidgetIntoAnotherWindow)
{
    m_pShow->SetValue(1.0);
    CPluginEditorWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // Adding a view to another parent takes it out of its old one, so this single call is the
    // whole move.
    NativeUI::objc_msgSend<void, NativeUI::id>(ContentView(m_OtherHost), NativeUI::sel_registerName("addSubview:"),
                                               static_cast<NativeUI::id>(m_Widget.GetNativeObject()));
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_EQ(window->GetParentWindow(), m_OtherHost.GetNativeObject());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(m_pPlugin->editor.opens, 1);
}

// Calls the three widget handlers directly, so each can be tried from a state that is awkward to
// reach through real views, such as a window change while the editor is closed but wanted.
TEST_F(CLoadAudioPluginActionWidgetEventsX11, EachWidgetEventOpensOrClosesTheEditorAsShowEditorWants)
{
    using Handler = void (CLoadAudioPluginAction::*)();
    struct Case
    {
        const char* name;
        double showEditor;
        bool openBefore;
        Handler event;
        bool openAfter;
    };
    // The order matters: the last case leaves the window closed with the parameter at 1. Writing 1
    // again does not open it, as the first case shows, so a case placed after it would not find an
    // open window.
    const Case cases[] = {
        {"view opened, editor wanted", 1.0, false, &CLoadAudioPluginAction::OnWidgetShowEvent, true},
        {"view opened, editor not wanted", 0.0, false, &CLoadAudioPluginAction::OnWidgetShowEvent, false},
        {"window changed, editor wanted", 1.0, false, &CLoadAudioPluginAction::OnWidgetWindowEvent, true},
        {"window changed, editor not wanted", 0.0, false, &CLoadAudioPluginAction::OnWidgetWindowEvent, false},
        {"window changed, editor open", 1.0, true, &CLoadAudioPluginAction::OnWidgetWindowEvent, true},
        {"view closed", 1.0, true, &CLoadAudioPluginAction::OnWidgetHideEvent, false},
    };
    for (const Case& c : cases) {
        // The window exists closed, as after the skin's view went, or open.
        m_pShow->SetValue(1.0);
        // Every case starts from an open window, so that there is a window object for the hide
        // event or the parameter to close.
        ASSERT_NE(OpenWindow(), nullptr) << c.name;
        // Closes the window without touching the parameter, which gives the state "closed but
        // wanted".
        if (!c.openBefore)
            m_pAction->OnWidgetHideEvent();
        // For a wanted editor this writes the value that is already there, and the next check
        // makes sure that this alone did not open the window.
        m_pShow->SetValue(c.showEditor);
        ASSERT_EQ(OpenWindow() != nullptr, c.openBefore) << c.name;
        (m_pAction.get()->*c.event)();
        EXPECT_EQ(OpenWindow() != nullptr, c.openAfter) << c.name;
        // The handlers act on the wish but do not change it; only the user's commands and a
        // removal of the plug-in do that in these tests.
        EXPECT_EQ(m_pShow->GetValue(), c.showEditor) << c.name;
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost

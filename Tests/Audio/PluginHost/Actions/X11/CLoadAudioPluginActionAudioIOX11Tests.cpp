// The slot menu's "Audio I/O..." over a held 2-in/2-out plug-in, under the test's X server.

#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "Core/CNamedAttributes.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Runtime/CObjectsFactory.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/CLayerInputTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport
{
namespace
{

using NativeUI::id;

// For selectors without arguments that answer an object. The return type is fixed to id, so
// selectors answering numbers, flags or C strings need their own objc_msgSend call.
id Send(id object, const char* selector)
{
    return NativeUI::objc_msgSend<id>(object, NativeUI::sel_registerName(selector));
}

// The views of a kind under a view, in creation order.
void CollectViews(id view, NativeUI::Class kind, std::vector<id>& found)
{
    // A null view ends the walk, so a window without a content view simply adds nothing.
    if (view == nullptr)
        return;
    // isKindOfClass: accepts subclasses too. In AppKit a pop-up button is also an NSButton, so a
    // search for buttons can bring in the lists; Run filters them by title.
    if (NativeUI::objc_msgSend<bool, NativeUI::Class>(view, NativeUI::sel_registerName("isKindOfClass:"),
                                                      kind))
        found.push_back(view);
    // A view is added before the views under it, and siblings keep their order. The tests rely on
    // this when they address the lists by index.
    for (std::size_t i = 0; i < NativeUI::NativeUIViewSubviewCount(view); ++i)
        CollectViews(NativeUI::NativeUIViewSubviewAt(view, i), kind, found);
}

// Windows and buttons answer their title as a C string.
std::string CText(id object)
{
    // A null object or a null title both become an empty string, because a std::string must not be
    // built from a null pointer.
    const char* text = object != nullptr
                           ? NativeUI::objc_msgSend<const char*>(object, NativeUI::sel_registerName("title"))
                           : nullptr;
    return text != nullptr ? text : "";
}

// The counterpart of CText for string objects: a menu item's title is an object whose characters
// are reached through UTF8String.
std::string Text(id string)
{
    const char* text =
        string != nullptr
            ? NativeUI::objc_msgSend<const char*>(string, NativeUI::sel_registerName("UTF8String"))
            : nullptr;
    return text != nullptr ? text : "";
}

// What the modal I/O window showed, and what the test did in it.
struct SSeen
{
    // Set on the first tick that finds the modal window. It also tells later ticks that the window
    // has been dealt with.
    bool opened = false;
    std::string title;
    // The items of the first input channel list.
    std::vector<std::string> channelItems;
};

// Makes the 2-in test plug-in by class identifier, as a slot made anew from its saved form
// asks for it; registered while it lives.
class CRebuildablePlugin : public Runtime::IObjectFactory
{
public:
    // The key the factory is registered under. A test has to pass the same identifier to
    // LoadPlugin, or the rebuilt value would not ask this factory for its plug-in.
    static constexpr const char* kClassID = "{6B1C3D1E-2F0A-4E57-9C3B-1D2E3F405162}";
    // The registry gets a pointer to this object, so the factory has to stay alive for as long as
    // a slot may be rebuilt; the destructor takes the entry out again.
    CRebuildablePlugin() { Runtime::RegisterObjectFactory(kClassID, Plugin::IAudioPlugin::kInterfaceID, this); }
    ~CRebuildablePlugin() override { Runtime::UnregisterObjectFactory(kClassID, Plugin::IAudioPlugin::kInterfaceID); }
    void* Create(const char*, const char*) override
    {
        ++made;
        // Converted to IAudioPlugin before it becomes a void pointer, because Destroy casts back
        // to that same type. Passing the derived pointer straight through could give a different
        // address.
        return static_cast<Plugin::IAudioPlugin*>(new CSlotTestPlugin("Hosted", 2, 0));
    }
    bool Destroy(const char*, void* object) override
    {
        delete static_cast<Plugin::IAudioPlugin*>(object);
        return true;
    }
    // Counts plug-ins made through the registry. The one a test creates itself with new is not
    // included.
    int made = 0;
};

// Holds a captured model with one plug-in slot and runs the real menu command on it. Connect is
// left to the tests, so that they can add the connected channel counts or a custom name
// beforehand.
class CLoadAudioPluginActionAudioIOX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Model.AddParam("alive", 1.0);
        m_Model.AddOpaque("global");
        m_Model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        m_pCustomName = &m_Model.AddString("slot.custom_name");
        m_Model.AddWidget();
        m_pSlot = &m_Model.AddCustomProperty("dsp.input_property0");
        m_pSlot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Hosted", 2, 0)));
    }

    void TearDown() override
    {
        // The action is disconnected from the model before it is destroyed. It is null when SetUp
        // was skipped or the test never connected it.
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_pAction.reset();
        CLayerInputTest::TearDown();
    }

    // Call this after the test has added its parameters to the model. A failed assertion here
    // leaves only this helper, not the test that called it.
    void Connect()
    {
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("plugin_custom_name_string_id", "slot.custom_name");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        // Submenus made while the menu is built become recording menus as well, so no native menu
        // is needed to look into them.
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        m_pAction->Connect(m_Model);
    }

    // Looks the value up on each call, since an accepted edit can put another value object into
    // the slot. A reference obtained before Run should not be used after it.
    const CAudioPluginPropertyValue& SlotValue() const
    {
        // The cast from the void pointer is valid because the interface asked for is that of the
        // very type it is cast to.
        return *static_cast<const CAudioPluginPropertyValue*>(
            m_pSlot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
    }
    const DSP::CProcessorIOMap& SlotMap() const { return SlotValue().GetIOMap(); }

    // Runs "Audio I/O..."; inside the window, act gets its pop-up lists and buttons
    // ("Ok" first) and closes it.
    SSeen Run(const std::function<void(const std::vector<id>& lists, const std::vector<id>& buttons)>& act)
    {
        // The command blocks in a modal window, so the work inside it is done by a timer command,
        // and what it saw is handed back after the window has closed.
        SSeen seen;
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        const MenuItem* item = FindMenuItem(menu, "Audio I/O...");
        // Reported without an assertion macro that returns, because those cannot be used in a
        // function that returns a value.
        if (item == nullptr || item->action == nullptr)
        {
            ADD_FAILURE() << "no Audio I/O... command";
            return seen;
        }
        int ticks = 0;
        Corvel::Test::CLambdaCommand step(
            [&]
            {
                id window = NativeUI::NativeUIModalWindow();
                // The timer may tick before the window is up; such ticks are passed over.
                if (window == nullptr)
                    return;
                if (seen.opened)
                {
                    // A close that did nothing fails the case instead of hanging it.
                    if (++ticks > 100)
                    {
                        ADD_FAILURE() << "the window stayed open";
                        NativeUI::objc_msgSend(window, NativeUI::sel_registerName("close"));
                    }
                    return;
                }
                // Set before act is called, so a tick that arrives while act is working does not
                // run it a second time.
                seen.opened = true;
                seen.title = CText(window);
                std::vector<id> lists;
                std::vector<id> buttons;
                CollectViews(Send(window, "contentView"), NativeUI::objc_getClass("NSPopUpButton"), lists);
                std::vector<id> all;
                CollectViews(Send(window, "contentView"), NativeUI::objc_getClass("NSButton"), all);
                for (id button : all)
                {
                    const std::string title = CText(button);
                    if (title == "Ok" || title == "Cancel")
                        buttons.push_back(button);
                }
                // The first input channel list is the third pop-up in the window; the one at index
                // 0 is the inputs count list that the tests choose from.
                if (lists.size() > 2)
                {
                    id listMenu = Send(lists[2], "menu");
                    // The items are copied before act runs, so they show the window as it opened
                    // and not after a pick changed it.
                    const long count =
                        NativeUI::objc_msgSend<long>(listMenu, NativeUI::sel_registerName("numberOfItems"));
                    for (long i = 0; i < count; ++i)
                        seen.channelItems.push_back(
                            Text(Send(NativeUI::objc_msgSend<id, long>(
                                          listMenu, NativeUI::sel_registerName("itemAtIndex:"), i),
                                      "title")));
                }
                // Comes last, because act is expected to close the window and the views collected
                // above belong to it.
                act(lists, buttons);
            });
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        // Has to be set before Execute, which returns only when the modal window is gone.
        timers.AddTimer(30, &step);
        item->action->Execute();
        // The command refers to locals of this function, so it is taken off the timer before they
        // end.
        timers.RemoveTimer(&step, false);
        // Catches a command that returned without showing a window, in which case act was never
        // called.
        EXPECT_TRUE(seen.opened);
        return seen;
    }

    // For a count list the index is the count plus one, with "Automatic" at 0, so 2 picks "1
    // Input" and 3 picks "2 Inputs".
    static void Choose(id list, long index)
    {
        NativeUI::objc_msgSend<void, long>(Send(list, "menu"),
                                           NativeUI::sel_registerName("performActionForItemAtIndex:"), index);
    }

    // If no button has the title, nothing is pressed, the window stays up, and the tick limit in
    // Run reports it.
    static void Press(const std::vector<id>& buttons, const char* title)
    {
        for (id button : buttons)
            if (CText(button) == title)
                NativeUI::objc_msgSend<void, id>(button, NativeUI::sel_registerName("performClick:"),
                                                 nullptr);
    }

    // Declared before the action, so the model is still there when the action is destroyed.
    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    DataModel::Objects::CCaptureString* m_pCustomName = nullptr;
    DataModel::Objects::ICaptureCustomProperty* m_pSlot = nullptr;
};

// The model reports 4 connected inputs and 2 outputs. The larger number sets the choice, which
// gives "None" and four channels even for an input list.
TEST_F(CLoadAudioPluginActionAudioIOX11, OkAfterAChangeWritesTheEditedMapIntoTheSlot)
{
    m_Model.AddParam("dsp.connected_inputs_count", 4.0, 64.0);
    m_Model.AddParam("dsp.connected_outputs_count", 2.0, 64.0);
    Connect();
    const SSeen seen = Run(
        [](const std::vector<id>& lists, const std::vector<id>& buttons)
        {
            ASSERT_GE(lists.size(), 1U);
            Choose(lists[0], 2); // "1 Input"
            Press(buttons, "Ok");
        });
    EXPECT_EQ(seen.title, "Hosted Audio I/O");
    EXPECT_EQ(seen.channelItems,
              (std::vector<std::string>{"None", "Channel 1", "Channel 2", "Channel 3", "Channel 4"}))
        << "the larger connected count is offered";
    EXPECT_EQ(SlotMap().GetInputsCount(), 1);
}

// Uses a slot value that names a registered class, so that the plug-in can be made again. Checks
// that the new value has another plug-in, the edited map, the saved settings and the model's
// sample rate.
TEST_F(CLoadAudioPluginActionAudioIOX11, AChangedMapRebuildsTheValueFromItsSavedFormWithTheModelsSetUp)
{
    CRebuildablePlugin factory;
    auto value = std::make_unique<CBuiltInPluginPropertyValue>();
    value->LoadPlugin(new CSlotTestPlugin("Hosted", 2, 0), CRebuildablePlugin::kClassID);
    value->SetInfiniteTail(true);
    m_pSlot->SetValue(*value);
    Connect();
    CAudioPluginPropertyValue::PluginItem* before = SlotValue().GetPlugin();
    ASSERT_NE(before, nullptr);
    // The extra reference keeps the old plug-in alive over the rebuild. Otherwise the new one
    // could be placed at the same address, and comparing the pointers would prove nothing.
    before->AddRef();
    Run(
        [](const std::vector<id>& lists, const std::vector<id>& buttons)
        {
            ASSERT_GE(lists.size(), 1U);
            Choose(lists[0], 2); // "1 Input"
            Press(buttons, "Ok");
        });
    const CAudioPluginPropertyValue& rebuilt = SlotValue();
    // The first plug-in was made directly by the test, so a count of one means exactly one
    // rebuild.
    EXPECT_EQ(factory.made, 1) << "the plug-in is made anew for its new channels";
    ASSERT_NE(rebuilt.GetPlugin(), nullptr);
    EXPECT_NE(rebuilt.GetPlugin(), before);
    EXPECT_NE(rebuilt.GetPlugin()->Get(), nullptr);
    EXPECT_EQ(rebuilt.GetIOMap().GetInputsCount(), 1);
    EXPECT_TRUE(rebuilt.GetInfiniteTail()) << "the saved settings carry over";
    // The rate that SetUp gave the model's "dsp.sample_rate", which shows that the rebuilt value
    // was configured from the model.
    EXPECT_DOUBLE_EQ(rebuilt.GetRequestedConfig().sampleRate, 44100.0);
    before->Release();
}

// The window edits the map of the plug-in it was opened for. If the slot holds another plug-in by
// the time of the Ok, the edit must not reach it.
TEST_F(CLoadAudioPluginActionAudioIOX11, AnEditWhoseSlotTookAnotherPluginMeanwhileIsDropped)
{
    Connect();
    Run(
        [this](const std::vector<id>& lists, const std::vector<id>& buttons)
        {
            ASSERT_GE(lists.size(), 1U);
            // Done from inside the modal run, so the slot changes after the window opened but
            // before the pick and the Ok.
            m_pSlot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Other", 2, 0)));
            Choose(lists[0], 2);
            Press(buttons, "Ok");
        });
    EXPECT_EQ(std::string(SlotValue().GetPluginName().GetString()), "Other");
    // The new plug-in's map is still automatic; a value of 1 would mean that the edit had been
    // applied to it.
    EXPECT_EQ(SlotMap().GetInputsCount(), -1);
}

// Covers both ways of writing nothing: Ok without an edit, then an edit followed by Cancel.
TEST_F(CLoadAudioPluginActionAudioIOX11, AnUnchangedOkOrACancelWritesNothing)
{
    m_Model.AddParam("dsp.connected_inputs_count", 2.0, 64.0);
    m_Model.AddParam("dsp.connected_outputs_count", 2.0, 64.0);
    m_pCustomName->SetValue("Lead");
    Connect();
    // Kept as an address, because the check is that the very same value object is still in the
    // slot, not merely an equal one.
    const DataModel::Objects::IDynamicPropertyValue* before = &m_pSlot->GetValue();
    const SSeen ok =
        Run([](const std::vector<id>&, const std::vector<id>& buttons) { Press(buttons, "Ok"); });
    EXPECT_EQ(ok.title, "Lead Audio I/O") << "the custom name comes first";
    EXPECT_EQ(&m_pSlot->GetValue(), before);
    Run(
        [](const std::vector<id>& lists, const std::vector<id>& buttons)
        {
            ASSERT_GE(lists.size(), 1U);
            Choose(lists[0], 2);
            Press(buttons, "Cancel");
        });
    EXPECT_EQ(&m_pSlot->GetValue(), before);
    // "1 Input" was picked before the Cancel, so -1 here shows that picks do not go straight into
    // the slot's own map.
    EXPECT_EQ(SlotMap().GetInputsCount(), -1);
}

// The model has no connected count parameters here, so the choice falls back to the plug-in's two
// channels: "None" and two entries.
TEST_F(CLoadAudioPluginActionAudioIOX11, WithoutConnectedCountsThePluginsChannelsAreOffered)
{
    Connect();
    const SSeen seen = Run(
        [](const std::vector<id>& lists, const std::vector<id>& buttons)
        {
            ASSERT_GE(lists.size(), 1U);
            Choose(lists[0], 3); // "2 Inputs"
            Press(buttons, "Ok");
        });
    EXPECT_EQ(seen.channelItems, (std::vector<std::string>{"None", "Channel 1", "Channel 2"}));
    EXPECT_EQ(SlotMap().GetInputsCount(), 2);
}

} // namespace
} // namespace Corvel::Audio::PluginHost::TestSupport

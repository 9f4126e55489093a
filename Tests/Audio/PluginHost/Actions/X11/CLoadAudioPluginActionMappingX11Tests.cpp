/*
 * Drives a plug-in slot's learn mode end to end: a skin with two mapping controls and a menu
 * button opens in an X11 window, a pointer click brings up the slot's menu, and the learn item is
 * chosen from its submenu. The fixture builds two properties, one with a loaded VST plug-in and
 * one with an empty mapping table, and hands them to the editor through its connections. The test
 * then moves a parameter on the hosted plug-in itself and reads the outcome from the skin's
 * objects. Results arrive through the event loop, so the test pumps events until they show.
 */
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"

#include "AppEngine/FindTypedObject.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/Plugin/TMTRefCountCaptureObjectFactories.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Containers/TCollection.h"
#include "DataModel/CCustomPropertyInfo.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/Editor/EditorLinksFakes.h"
#include "Tests/Audio/Plugin/Editor/X11/EditorWindows.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/CLayerInputTest.h"
#include "X11/MenuClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The suite's only definitions of these: a skin's text style starts from the system font.
// The suite's leak and race suppressions are in CLoadAudioPluginActionX11Tests.cpp.

using namespace Corvel;
namespace CT = Corvel::Test;

namespace
{

// SetUp skips the test when this file is absent, so a machine without the package reports a skip
// and not a failure.
constexpr const char* kModule = "/usr/lib/vst/3BandEQ-vst.so";

// Two mapping controls with knobs, and a button over the whole skin that opens the menu of
// slot 0; the slot is the plug-in's first input property, its mapping table the second.
constexpr const char* kMappingSkin =
    R"(<SKIN width="200" height="100" show_messages="false">)"
    R"(<PARAM id="macro0" min="0" max="1" default="0"/>)"
    R"(<PARAM id="macro1" min="0" max="1" default="0"/>)"
    R"(<ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property0" )"
    R"(param_mapping_property_id="dsp.input_property1" plugin_param_mapping_index="0" )"
    R"(mapping_parameters_ids="macro0;macro1"/>)"
    R"(<LAYER_STACK><INVISIBLE_PARAM_KNOB param_id="macro0" width="40" height="40"/>)"
    R"(<INVISIBLE_PARAM_KNOB param_id="macro1" width="40" height="40"/>)"
    R"(<INVISIBLE_ACTION_BUTTON action_id="slot" width="200" height="100"/></LAYER_STACK>)"
    R"(</SKIN>)";

// A skin that does not load asks for another one: the test answers with a cancel.
class CCancelledPanels
{
public:
    // The hook is set through a free function and cleared to null by the destructor, not put back
    // to an earlier one, so only one of these objects can be alive at a time.
    CCancelledPanels()
    {
        NativeUI::NativeUISetOpenPanelShownHook(
            [](NativeUI::id panel, void*) {
                // The panel is cancelled from inside its own shown hook, so the test needs no
                // second thread or pointer input to get past it.
                NativeUI::objc_msgSend<void, NativeUI::id>(panel, NativeUI::sel_registerName("cancel:"),
                                                           nullptr);
            },
            nullptr);
    }
    ~CCancelledPanels() { NativeUI::NativeUISetOpenPanelShownHook(nullptr, nullptr); }
};

// A missing item gives an empty text, the same as an item with an empty title.
std::string ItemTitle(NativeUI::id menu, long index)
{
    using namespace NativeUI;
    id item = objc_msgSend<id, long>(menu, sel_registerName("itemAtIndex:"), index);
    return item != nullptr ? NativeUIStringText(objc_msgSend<id>(item, sel_registerName("title"))) : "";
}

// Compares whole titles and returns the first match. The result is -1 when there is none, so
// callers check it before using it as an index.
long FindItem(NativeUI::id menu, const std::string& title)
{
    const long count = NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
    for (long i = 0; i < count; ++i)
        if (ItemTitle(menu, i) == title)
            return i;
    return -1;
}

// The editor is given the address of m_Connections, which is given the addresses of m_Properties
// and of the plain values below. All of these have to outlive the editor, which decides the order
// in TearDown.
class SlotMappingX11 : public CT::CLayerInputTest
{
protected:
    using Factories =
        Audio::Plugin::TMTRefCountCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                                         DataModel::Objects::IConstCustomPropertyInfo,
                                                         DataModel::Objects::CCustomPropertyInfo>;

    void SetUp() override
    {
        CT::CLayerInputTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!std::filesystem::exists(kModule))
            GTEST_SKIP() << "dpf-plugins-vst is not installed";
        m_Slot = std::make_unique<Audio::VSTHost::CVSTPluginPropertyValue>();
        ASSERT_TRUE(m_Slot->LoadVSTPlugin(kModule, 0));
        auto* slotInfo = new DataModel::Objects::CCustomPropertyInfo("slot");
        // Hosted() reaches the plug-in through m_Slot while the editor sees it through this
        // property. The test depends on both leading to the same plug-in instance.
        slotInfo->SetDefaultValue(*m_Slot);
        // The order of the two Add calls matters: the skin names the properties by position, so
        // this one becomes dsp.input_property0 and the mapping table dsp.input_property1.
        m_Infos.Add(slotInfo);
        auto* mappingInfo = new DataModel::Objects::CCustomPropertyInfo("mapping");
        mappingInfo->SetDefaultValue(Audio::PluginHost::CParamsMappingTable());
        m_Infos.Add(mappingInfo);
        m_Properties = std::make_unique<Factories>(m_Infos, nullptr);

        // The skin has to be on disk before the editor opens, since the editor loads it from this
        // folder.
        CT::CEditorFolders::Write(m_Folders.DefaultSkin(), kMappingSkin);
        m_Connections = m_Folders.Connections();
        m_Connections.SetInputCustomProperties(m_Properties.get());
        m_Connections.SetSampleRate(&m_SampleRate);
        m_Connections.SetMaxBlockSize(&m_BlockSize);
        m_Connections.SetConnectedInputsCount(&m_Channels);
        m_Connections.SetConnectedOutputsCount(&m_Channels);
        m_Connections.SetInputBussesCount(&m_Busses);
        m_Connections.SetOutputBussesCount(&m_Busses);
        m_Editor = std::make_unique<Audio::Plugin::CAudioPluginSkinGUI>();
        m_Editor->SetConnections(&m_Connections);
    }

    void TearDown() override
    {
        // Users go before what they use: the editor first, then its windows, then the properties
        // and the plug-in. Drain handles the events that closing left behind while the base's
        // display is still there. This also runs after a skipped SetUp, when the pointers are
        // still null and the resets do nothing.
        m_Editor.reset();
        m_Windows.Release();
        Drain();
        m_Properties.reset();
        m_Slot.reset();
        CT::CLayerInputTest::TearDown();
    }

    // Looks the object up in the loaded skin, so it is called only after the editor has been
    // opened. Null also stands for a model that is no dictionary.
    template <class T> T* Find(const char* id)
    {
        const auto* dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary*>(
            &m_Editor->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects());
        return dictionary != nullptr ? AppEngine::FindTypedObject<T>(*dictionary, id, false) : nullptr;
    }

    // Goes round the editor, so a change made here looks like one from the hosted plug-in's own
    // side.
    Audio::Plugin::IAudioProcessor::Parameter& Hosted(int index)
    {
        return m_Slot->GetPlugin()->Get()->GetAudioProcessor().GetParameters().GetAt(index);
    }

    // Each entry's ties as "slot:parameter" texts, as the skin's mapping property holds them.
    std::vector<std::vector<std::string>> Ties()
    {
        std::vector<std::vector<std::string>> entries;
        auto* property = Find<DataModel::Objects::IConstCaptureCustomProperty>("dsp.input_property1");
        if (property == nullptr)
            return entries;
        const auto* table = static_cast<const Audio::PluginHost::CParamsMappingTable*>(
            property->GetValue().GetInterface(Audio::PluginHost::CParamsMappingTable::kClassID));
        // The null check sits in the loop condition: a value that is no mapping table gives no
        // entries.
        for (std::int32_t k = 0; table != nullptr && k < table->GetCount(); ++k)
        {
            // An entry without ties still adds an empty list, so positions match the controls.
            // Parameter 3 of slot 0 tied to the second control alone would read {{}, {"0:3"}}.
            auto& ties = entries.emplace_back();
            for (std::int32_t t = 0; t < (*table)[k].GetCount(); ++t)
                ties.push_back(std::to_string((*table)[k][t].pluginPropIndex) + ":" +
                               std::to_string((*table)[k][t].paramIndex));
        }
        return entries;
    }

    // Brackets the change with a capture, as a drag of a knob does.
    void Gesture(Audio::Plugin::IAudioProcessor::Parameter& parameter, double value)
    {
        parameter.BeginCapture();
        parameter.SetValue(value);
        parameter.EndCapture();
    }

    CT::CEditorFolders m_Folders;
    CT::CPlainValue<double> m_SampleRate{48000.0};
    CT::CPlainValue<double> m_BlockSize{512.0};
    CT::CPlainValue<int> m_Channels{2};
    CT::CPlainValue<int> m_Busses{1};
    std::unique_ptr<Audio::VSTHost::CVSTPluginPropertyValue> m_Slot;
    CoreUtilities::TCollection<DataModel::Objects::CCustomPropertyInfo,
                               DataModel::Objects::IConstCustomPropertyInfo>
        m_Infos;
    std::unique_ptr<Factories> m_Properties;
    Audio::Plugin::CGUIConnections m_Connections;
    std::unique_ptr<Audio::Plugin::CAudioPluginSkinGUI> m_Editor;
    CT::CEditorWindows m_Windows;
};

} // namespace

TEST_F(SlotMappingX11, LearnModeTiesTheTouchedHostedParameterToTheFirstControlWhichThenFollowsIt)
{
    // Has to exist before Open, so that a message box raised while the skin loads is recorded.
    Audio::PluginHost::TestSupport::CRecordingMessageBoxes alerts;
    CCancelledPanels panels;
    void* parent = m_Windows.NewParent();
    ASSERT_TRUE(m_Editor->Open(parent));
    Drain();
    // The message is built only when the assertion fails, so front() is never asked of an empty
    // list.
    ASSERT_TRUE(alerts.boxes.empty()) << "the skin loads: " << alerts.boxes.front().text;
    auto* macro0 = Find<AppEngine::LookupKinds::IParam>("macro0");
    ASSERT_NE(macro0, nullptr);

    std::vector<std::string> titles;
    // Runs later, once the click has opened the menu, and fills titles by reference.
    CT::CMenuOpened opened(
        [&](NativeUI::id menu, unsigned long window)
        {
            const long count =
                NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
            for (long i = 0; i < count; ++i)
                titles.push_back(ItemTitle(menu, i));
            EXPECT_TRUE(CT::SaveWindowPNG(m_Input, window, CT::PicturePath("SlotMappingX11_menu.png")));
            const long paramsMap = FindItem(menu, "Params Map");
            // A failing ASSERT leaves only this lambda: the failure is recorded and the test body
            // carries on.
            ASSERT_GE(paramsMap, 0);
            NativeUI::id item = NativeUI::objc_msgSend<NativeUI::id, long>(
                menu, NativeUI::sel_registerName("itemAtIndex:"), paramsMap);
            NativeUI::id sub =
                NativeUI::objc_msgSend<NativeUI::id>(item, NativeUI::sel_registerName("submenu"));
            ASSERT_NE(sub, nullptr);
            // The title carries the mode's state, so finding it also shows that learn mode starts
            // switched off.
            const long learn = FindItem(sub, "Learn Mode (Off)");
            ASSERT_GE(learn, 0);
            EXPECT_TRUE(NativeUI::NativeUIChooseMenuItem(sub, learn));
        });
    // The middle of the skin's button, on the root window.
    NativeUI::id window = NativeUI::objc_msgSend<NativeUI::id>(static_cast<NativeUI::id>(parent),
                                                               NativeUI::sel_registerName("window"));
    int x = 0;
    int y = 0;
    Window child = 0;
    // The call returns zero when the two windows are on different screens.
    ASSERT_NE(XTranslateCoordinates(m_Input, NativeUI::NativeUIWindowXID(window), DefaultRootWindow(m_Input),
                                    100, 50, &x, &y, &child),
              0);
    ASSERT_TRUE(CT::MovePointer(m_Input, x, y));
    Drain();
    ASSERT_TRUE(CT::ClickButton(m_Input, 1));
    // Both conditions are needed: no menu is being tracked before the click takes effect either,
    // so the count shows that one did open.
    ASSERT_TRUE(PumpUntil([&] { return opened.opened > 0 && !NativeUI::NativeUIIsTrackingMenu(); }));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Params Map"), titles.end())
        << ::testing::PrintToString(titles);

    // Index 3 is the number after the colon in the expected "0:3". The control starts at 0, so
    // 0.25 can only have come from this gesture.
    Gesture(Hosted(3), 0.25);
    ASSERT_TRUE(PumpUntil([&] { return !Ties().empty(); }));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"0:3"}}));
    EXPECT_NEAR(macro0->GetValue(), 0.25, 1e-6) << "the new tie takes the parameter's position";

    // The first gesture made the tie; this one checks that the tie carries later changes, with a
    // value the control has not had yet.
    Gesture(Hosted(3), 0.75);
    EXPECT_TRUE(PumpUntil([&] { return std::abs(macro0->GetValue() - 0.75) < 1e-6; }))
        << "the control follows its parameter; at " << macro0->GetValue();
}

/*
 * Drives plug-in slot actions through load, reload, remove, relocate, cut, copy and paste on a
 * test model. For a load, scripted dialogs supply the file, the action asks the slot's metadata
 * for a loader named after the extension, and that loader returns a slot value over a test plug-in
 * named after the path. The base fixture connects one action to a slot, the mapping and the name
 * and colour properties; the clipboard fixture adds a second action that shares the mapping and
 * its controls. The configuration takes effect through Connect, so tests that change it later
 * connect again.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Containers/IConstValueIterator.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

namespace Corvel::Audio::PluginHost
{
namespace
{

using DataModel::Objects::CCaptureCustomProperty;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::IDynamicPropertyValue;
using DataModel::Objects::IDynamicPropertyValueLoader;
using Lines = std::vector<std::string>;

// Makes a slot value over a new test plug-in named after the file.
class CTestPluginLoader : public IDynamicPropertyValueLoader
{
public:
    explicit CTestPluginLoader(int& loads) : m_Loads(loads) {}
    IDynamicPropertyValue* Load(const char* path) override
    {
        // Counts attempts, so a file that fails to load is counted too.
        ++m_Loads;
        // A module that holds no usable plug-in reports it as the format loaders do.
        if (std::strstr(path, "broken") != nullptr)
        {
            // The message goes out before the null result, which in turn leaves the slot with the
            // plug-in it had.
            ShowLoadError(nullptr, "broken", "VST3", nullptr);
            return nullptr;
        }
        // The full path becomes the plug-in name, which lets a test read back from the slot which
        // file was loaded. The caller takes over the released value.
        return TestSupport::MakeSlotValue(new TestSupport::CSlotTestPlugin(path, 4, 0)).release();
    }

private:
    int& m_Loads;
};

// The slot's metadata: records every name asked for and makes loaders under the offered names.
class CRecordingMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        // Recorded before any check, so that names without a loader show up as well, such as
        // dll_file_loader.
        asked.push_back(name);
        if (std::strcmp(interfaceID, IDynamicPropertyValueLoader::kInterfaceID) != 0)
            return nullptr;
        for (const std::string& offered : names)
            if (offered == name)
            {
                // Converted to the interface type before it turns into a void pointer, because
                // DestroyObject casts back to exactly that type. Returning the derived pointer
                // directly would break the pairing.
                IDynamicPropertyValueLoader* loader = new CTestPluginLoader(loads);
                return loader;
            }
        return nullptr;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        // Compared with the number of loaders made, to show that the action gives each one back.
        ++destroyed;
        delete static_cast<IDynamicPropertyValueLoader*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override { return nullptr; }
    Runtime::IClonableNamedObjectsFactory* Clone() const override { return nullptr; }

    // Matched exactly and with case, so x.VST3 finds its loader only if the action lower-cases the
    // extension first. There is no entry for dll and no catch-all.
    Lines names{"vst3_file_loader", "so_file_loader", "vst_file_loader", "component_file_loader"};
    // The factory methods are const, so what they record has to be mutable.
    mutable Lines asked;
    mutable int loads = 0;
    mutable int destroyed = 0;
};

// A writable slot ("dsp.input_property1", mapping index 1) over the recording metadata,
// with custom name, colour, VST path and mapping with two controls.
class CSlotLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Model.AddParam("dsp.sample_rate", 48000.0, 192000.0);
        m_Model.AddParam("alive", 1.0);
        m_Model.AddWidget();
        m_Slot = &m_Model.AddCustomProperty("dsp.input_property1");
        m_Slot->GetInfo().AttachMetadata(&m_Metadata, false);
        m_Mapping = &m_Model.AddCustomProperty("mapping");
        // Starts with an empty table, so that the mapping property holds a table from the outset
        // for the tie counts to read.
        m_Mapping->SetValue(CParamsMappingTable());
        m_CustomName = &m_Model.AddString("slot.custom_name");
        m_VSTPath = &m_Model.AddString("vst.path");
        for (const char* component : {"r", "g", "b"})
        {
            CCaptureParam& param = m_Model.AddParam(std::string("slot.color.") + component);
            // The default is what a colour reset must return to. It differs from the 0.9 that
            // Dress sets, so a missing reset cannot go unnoticed.
            param.GetInfo().SetDefaultValue(0.25);
            m_Colors.push_back(&param);
        }
        m_Action = std::make_unique<CLoadAudioPluginAction>(nullptr, nullptr);
        auto& config = m_Action->GetConfig();
        config.pluginPropertyID = "dsp.input_property1";
        config.paramMappingPropertyID = "mapping";
        config.pluginCustomNameStringID = "slot.custom_name";
        // A prefix and not a property of its own: the parameters are slot.color.r, slot.color.g
        // and slot.color.b.
        config.pluginColorID = "slot.color";
        config.vstPathStringID = "vst.path";
        for (const char* id : {"macro0", "macro1"})
        {
            m_Model.AddParam(id);
            // The position in this list is the row in the mapping table, so macro0 is control 0
            // and macro1 is control 1.
            config.mappingParametersIDs.push_back(id);
        }
        ASSERT_TRUE(m_Action->Connect(m_Model));
    }
    void TearDown() override
    {
        // Calls still queued in the model run after the action has disconnected but before it is
        // destroyed.
        m_Action->Disconnect();
        m_Model.invoker.Drain();
        m_Action.reset();
    }

    // The slot's plug-in name, "" when it holds none.
    std::string SlotPluginName() const
    {
        // GetInterface hands out an untyped pointer, so the cast has to name the same class as the
        // ID. Null means that the slot holds no plug-in value.
        const auto* value = static_cast<const CAudioPluginPropertyValue*>(
            m_Slot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
        return value != nullptr ? value->GetPluginName().GetString() : "";
    }

    std::int32_t TieCount() const { return TestSupport::CountTies(*m_Mapping); }

    // A tied, renamed and coloured slot.
    void Dress()
    {
        // Needs a plug-in in the slot, so callers load or set one first. The mapping must be free
        // of ties too, or the count below would not be 1.
        ASSERT_TRUE(m_Action->LearnPluginParam(2));
        ASSERT_EQ(TieCount(), 1);
        m_CustomName->SetValue("My Amp");
        for (CCaptureParam* color : m_Colors)
            color->SetValue(0.9);
    }

    void ExpectUndressed()
    {
        EXPECT_EQ(TieCount(), 0);
        EXPECT_STREQ(m_CustomName->GetValue(), "");
        for (CCaptureParam* color : m_Colors)
            EXPECT_DOUBLE_EQ(color->GetValue(), 0.25);
    }

    // Declared before the model and therefore destroyed after it, since the slot in the model
    // refers to this object.
    CRecordingMetadata m_Metadata;
    TestSupport::CSlotTestModel m_Model;
    CCaptureCustomProperty* m_Slot = nullptr;
    CCaptureCustomProperty* m_Mapping = nullptr;
    CCaptureString* m_CustomName = nullptr;
    CCaptureString* m_VSTPath = nullptr;
    std::vector<CCaptureParam*> m_Colors;
    std::unique_ptr<CLoadAudioPluginAction> m_Action;
};

// The rows run in order on one slot, so the later rows expect the plug-in that the Audio Unit row
// left there. In /p.d/noext the only dot belongs to the folder; taking it for an extension would
// ask for a loader.
TEST_F(CSlotLoadingTest, EachLoadItemOpensItsDialogAndAsksForTheLoaderOfTheLowerCasedExtension)
{
    // Two folders separated by a semicolon; the VST dialog is expected to open in the first,
    // /opt/vst.
    m_VSTPath->SetValue("/opt/vst;/usr/lib/vst");
    // The expected VST3 folder is built from the home directory, so the test cannot run without
    // this variable.
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string vst3Folder = "SetInitialFolder " + std::string(home) + "/.vst3";
    const struct
    {
        void (CLoadAudioPluginAction::*item)();
        std::string chosen;
        // Calls that have to occur among those recorded, in any order; further calls do not fail
        // the row.
        Lines dialog;
        // Compared as a whole, so an extra or repeated request for a loader fails the row.
        Lines asked;
        std::string loaded;
    } cases[] = {
        {&CLoadAudioPluginAction::OnLoadVST3,
         "/p/x.VST3",
         {"SetTitle Open VST3 (64-bit)", "SetTreatPackagesAsDirectories 0", vst3Folder,
          "SetFileTypes *.vst3"},
         {"vst3_file_loader"},
         "/p/x.VST3"},
        {&CLoadAudioPluginAction::OnLoadVST,
         "/p/x.so",
         {"SetTitle Open VST (64-bit)", "SetTreatPackagesAsDirectories 0", "SetInitialFolder /opt/vst",
          "SetFileTypes *.so;*.vst"},
         {"so_file_loader"},
         "/p/x.so"},
        {&CLoadAudioPluginAction::OnLoadAU,
         "/p/Big.Component",
         {"SetTitle Open Audio Unit (64-bit)", "SetTreatPackagesAsDirectories 0", "SetFileTypes *.component"},
         {"component_file_loader"},
         "/p/Big.Component"},
        // No extension: no loader is looked for and the slot keeps its plug-in.
        {&CLoadAudioPluginAction::OnLoadVST,
         "/p.d/noext",
         {"SetTitle Open VST (64-bit)"},
         {},
         "/p/Big.Component"},
        // An unknown extension falls back to the catch-all loader, which is missing here.
        {&CLoadAudioPluginAction::OnLoadVST,
         "/p/x.dll",
         {},
         {"dll_file_loader", "ANY_file_loader"},
         "/p/Big.Component"},
        // A cancelled dialog changes nothing.
        {&CLoadAudioPluginAction::OnLoadVST3,
         "",
         {"SetTitle Open VST3 (64-bit)", "Show"},
         {},
         "/p/Big.Component"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        // A new script for each row, with one answer and an empty list of calls.
        AppEngine::GUIActions::Test::CScriptedDialogs dialogs(
            {c.chosen.empty() ? "cancel" : "accept " + c.chosen});
        m_Metadata.asked.clear();
        (m_Action.get()->*c.item)();
        for (const std::string& call : c.dialog)
            EXPECT_NE(std::find(dialogs.calls.begin(), dialogs.calls.end(), call), dialogs.calls.end())
                << call;
        EXPECT_EQ(m_Metadata.asked, c.asked);
        EXPECT_EQ(SlotPluginName(), c.loaded);
    }
    // Every loader made was handed back.
    EXPECT_EQ(m_Metadata.destroyed, 3);
}

TEST_F(CSlotLoadingTest, AModuleThatCannotLoadShowsTheLoadErrorAlertAndKeepsThePlugin)
{
    // The first file loads, which gives the slot a plug-in to keep when the second one fails.
    AppEngine::GUIActions::Test::CScriptedDialogs files({"accept /p/a.vst3", "accept /p/broken.vst3"});
    TestSupport::CRecordingMessageBoxes alerts;
    m_Action->OnLoadVST3();
    m_Action->OnLoadVST3();
    ASSERT_EQ(alerts.boxes.size(), 1u);
    EXPECT_EQ(alerts.boxes[0].style, "error");
    EXPECT_EQ(alerts.boxes[0].title, "Error Loading the Plug-In");
    EXPECT_EQ(alerts.boxes[0].text,
              "Could not load \"broken\"\n\nPlease check that this is a compatible 64-bit Intel VST3 plug-in.");
    EXPECT_EQ(SlotPluginName(), "/p/a.vst3");
    // The slot's dialogs are there only while it loads.
    EXPECT_EQ(GetPluginLoadDialogs(), nullptr);
}

TEST_F(CSlotLoadingTest, TheMenuItemsRunTheLoadAndRemoveCommands)
{
    AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept /p/a.vst3"});
    TestSupport::CRecordingMenu empty;
    m_Action->BuildMenu(empty);
    const TestSupport::MenuItem* load = TestSupport::FindMenuItem(empty, "Load VST3...");
    ASSERT_NE(load, nullptr);
    load->action->Execute();
    EXPECT_EQ(SlotPluginName(), "/p/a.vst3");

    // Built again after the load, as the first menu was made for an empty slot.
    TestSupport::CRecordingMenu full;
    m_Action->BuildMenu(full);
    const TestSupport::MenuItem* remove = TestSupport::FindMenuItem(full, "Remove Plug-in");
    ASSERT_NE(remove, nullptr);
    remove->action->Execute();
    EXPECT_NE(m_Slot->GetValue().GetInterface(DataModel::Objects::CEmptyDynamicPropertyValue::kClassID),
              nullptr);
}

TEST_F(CSlotLoadingTest, ReloadingTheSameFileReplacesThePluginAndClearsTiesCustomNameAndColour)
{
    AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept /p/a.vst3", "accept /p/a.vst3"});
    m_Action->OnLoadVST3();
    // Name and path are the same after a reload, so the address has to tell the two values apart.
    // It is only compared and never followed.
    const void* first = m_Slot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID);
    Dress();
    m_Action->OnLoadVST3();
    EXPECT_EQ(m_Metadata.loads, 2);
    EXPECT_NE(m_Slot->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID), first);
    EXPECT_EQ(SlotPluginName(), "/p/a.vst3");
    ExpectUndressed();
}

TEST_F(CSlotLoadingTest, RemovePluginEmptiesTheSlotInOneCaptureAndResetsTiesCustomNameAndColour)
{
    AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept /p/a.vst3"});
    m_Action->OnLoadVST3();
    Dress();
    struct CCounter : Core::ICommand
    {
        void Execute() override { ++runs; }
        int runs = 0;
    } captures;
    // Connected after the load and Dress, so that the removal alone is counted.
    m_Slot->GetCaptureBegunEvent().Connect(captures);
    m_Action->OnRemovePlugin();
    // The counter is a local object and has to be off the event before it goes out of scope.
    m_Slot->GetCaptureBegunEvent().DisconnectAll(&captures);
    // One capture means that the slot is emptied as a single change and not in several.
    EXPECT_EQ(captures.runs, 1);
    EXPECT_NE(m_Slot->GetValue().GetInterface(DataModel::Objects::CEmptyDynamicPropertyValue::kClassID),
              nullptr);
    ExpectUndressed();
}

TEST_F(CSlotLoadingTest, AFailedRelocationNamesThePluginInItsAlertAndOffersTheDialogAgain)
{
    VSTHost::CVSTPluginPropertyValue missing;
    // The load has to fail, yet the value remembers the path: the name Amp in the dialog title and
    // in the alert is taken from it.
    ASSERT_FALSE(missing.LoadVSTPlugin("/tmp/wt-ld-no-such/Amp.so", 0));
    m_Slot->SetValue(missing);
    m_CustomName->SetValue("My Amp");
    const void* before = m_Slot->GetValue().GetInterface(VSTHost::CVSTPluginPropertyValue::kClassID);
    TestSupport::CRecordingMessageBoxes boxes;
    // The first answer picks a file that fails as well, which brings the alert and a second
    // dialog; cancelling that one ends the loop. Hence two Show calls and one alert.
    AppEngine::GUIActions::Test::CScriptedDialogs dialogs({"accept /tmp/wt-ld-no-such/Other.so", "cancel"});
    TestSupport::CRecordingMenu menu;
    m_Action->BuildMenu(menu);
    const TestSupport::MenuItem* relocate = TestSupport::FindMenuItem(menu, "Relocate...");
    ASSERT_NE(relocate, nullptr);
    relocate->action->Execute();

    EXPECT_EQ(std::count(dialogs.calls.begin(), dialogs.calls.end(), "Show"), 2);
    EXPECT_NE(std::find(dialogs.calls.begin(), dialogs.calls.end(), "SetTitle Locate Amp (64-bit)"),
              dialogs.calls.end());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, "error");
    EXPECT_EQ(boxes.boxes[0].title, "Error Relocating the Plug-In");
    EXPECT_EQ(boxes.boxes[0].text,
              "Could not reload \"Amp (64-bit)\" from this file.\n\nPlease select a compatible plug-in.");
    // Nothing was written: the slot keeps its value and its custom name.
    EXPECT_EQ(m_Slot->GetValue().GetInterface(VSTHost::CVSTPluginPropertyValue::kClassID), before);
    EXPECT_STREQ(m_CustomName->GetValue(), "My Amp");
}

// A second slot ("dsp.input_property2", mapping index 2) sharing the mapping and the controls.
class CSlotClipboardTest : public CSlotLoadingTest
{
protected:
    void SetUp() override
    {
        // Runs first, because the second action connects to the mapping and controls created
        // there.
        CSlotLoadingTest::SetUp();
        m_Target = &m_Model.AddCustomProperty("dsp.input_property2");
        m_TargetName = &m_Model.AddString("target.custom_name");
        m_TargetAction = std::make_unique<CLoadAudioPluginAction>(nullptr, nullptr);
        auto& config = m_TargetAction->GetConfig();
        config.pluginPropertyID = "dsp.input_property2";
        config.paramMappingPropertyID = "mapping";
        config.pluginCustomNameStringID = "target.custom_name";
        // The same controls in the same order as for the first slot, so ties of both slots compete
        // for rows 0 and 1.
        config.mappingParametersIDs = {"macro0", "macro1"};
        ASSERT_TRUE(m_TargetAction->Connect(m_Model));
        // Set directly, without a dialog or loader, so the clipboard tests start with a full first
        // slot and an empty second one.
        m_Slot->SetValue(*TestSupport::MakeSlotValue(new TestSupport::CSlotTestPlugin("Hosted", 4, 0)));
    }
    void TearDown() override
    {
        m_TargetAction->Disconnect();
        m_TargetAction.reset();
        CSlotLoadingTest::TearDown();
    }

    // Writes each tie as control=slot:parameter, ordered by control. For example 0=2:3 means that
    // control 0 drives parameter 3 of the slot with mapping index 2.
    std::vector<std::string> Ties() const
    {
        const auto& table = *static_cast<const CParamsMappingTable*>(
            m_Mapping->GetValue().GetInterface(CParamsMappingTable::kClassID));
        std::vector<std::string> ties;
        for (std::int32_t k = 0; k < table.GetCount(); ++k)
            for (std::int32_t t = 0; t < table[k].GetCount(); ++t)
                ties.push_back(std::to_string(k) + "=" + std::to_string(table[k][t].pluginPropIndex) + ":" +
                               std::to_string(table[k][t].paramIndex));
        return ties;
    }

    bool TargetHoldsASlotValue() const
    {
        return m_Target->GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID) != nullptr;
    }

    CCaptureCustomProperty* m_Target = nullptr;
    CCaptureString* m_TargetName = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> m_TargetAction;
};

TEST_F(CSlotClipboardTest, CutThenPasteIntoAnotherSlotCarriesTheCustomNameAndEmptiesTheFirst)
{
    Dress();
    TestSupport::CRecordingMenu menu;
    m_Action->BuildMenu(menu);
    const TestSupport::MenuItem* cut = TestSupport::FindMenuItem(menu, "Cut");
    ASSERT_NE(cut, nullptr);
    cut->action->Execute();
    EXPECT_NE(m_Slot->GetValue().GetInterface(DataModel::Objects::CEmptyDynamicPropertyValue::kClassID),
              nullptr);
    // The source name is already cleared here, so the name found after the paste can only have
    // come with the clipboard.
    ExpectUndressed();

    TestSupport::CRecordingMenu target;
    m_TargetAction->BuildMenu(target);
    const TestSupport::MenuItem* paste = TestSupport::FindMenuItem(target, "Paste");
    ASSERT_NE(paste, nullptr);
    // Enabled because the cut has just filled the clipboard.
    EXPECT_TRUE(paste->enabled);
    paste->action->Execute();
    EXPECT_TRUE(TargetHoldsASlotValue());
    EXPECT_STREQ(m_TargetName->GetValue(), "My Amp");
    // A plain paste leaves the mapping alone.
    EXPECT_TRUE(Ties().empty());
}

// Preferences holding one string.
class COneStringPreferences : public Runtime::INamedObjectsFactory
{
public:
    COneStringPreferences(std::string name, std::string text) : m_Name(std::move(name)), m_Text(std::move(text)) {}
    void* CreateObject(const char* name, const char* interfaceID, System::IThreadInvoker*) const override
    {
        // Both the name and the interface have to match; a request for the right name under
        // another interface gets null.
        if (m_Name != name || std::strcmp(interfaceID, DataModel::ModelInterfaceIDs::kConstString) != 0)
            return nullptr;
        // Held as the interface type before it becomes a void pointer, since DestroyObject deletes
        // it through that same type.
        ConstString* string = new CCaptureString(m_Text.c_str());
        return string;
    }
    bool DestroyObject(void* object, const char*) const override
    {
        delete static_cast<ConstString*>(object);
        return true;
    }
    Containers::IConstValueIterator<const char*>* NewNameIterator() const override { return nullptr; }

private:
    using ConstString = DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;
    std::string m_Name;
    std::string m_Text;
};

TEST_F(CSlotClipboardTest, PastedValueIsConnectedToTheGlobalPreferences)
{
    COneStringPreferences preferences("vst_plugins_paths", "/pref/a;/pref/b");
    m_Model.AddPreferences("global", preferences);
    // The preferences were added after SetUp had connected the actions, so both connect again to
    // find them.
    ASSERT_TRUE(m_Action->Connect(m_Model));
    ASSERT_TRUE(m_TargetAction->Connect(m_Model));
    // A plug-in that is not installed: the slot keeps its path.
    VSTHost::CVSTPluginPropertyValue missing;
    // A null adapter with a path gives a value that knows its file but has no plug-in running.
    missing.AttachVSTAdapter(nullptr, "/pref/a/Amp.so", 7);
    m_Slot->SetValue(missing);

    m_Action->OnCopy();
    m_TargetAction->OnPaste();
    const auto* pasted = static_cast<const VSTHost::CVSTPluginPropertyValue*>(
        m_Target->GetValue().GetInterface(VSTHost::CVSTPluginPropertyValue::kClassID));
    ASSERT_NE(pasted, nullptr);
    const Core::CCharStringArray folders = pasted->GetFolderList();
    // The preference text /pref/a;/pref/b splits at the semicolon into two folders. The pasted
    // value has them only if the paste connected it to the preferences.
    ASSERT_EQ(folders.GetCount(), 2);
    EXPECT_STREQ(folders[0].GetString(), "/pref/a");
    EXPECT_STREQ(folders[1].GetString(), "/pref/b");
}

TEST_F(CSlotClipboardTest, CopyCarriesTheExtraObjectAndPasteReadsItIntoTheTargetsOwn)
{
    CCaptureParam& extra = m_Model.AddSavedParam("slot.extra");
    CCaptureParam& targetExtra = m_Model.AddSavedParam("target.extra");
    // The two values differ, so the target can show 0.625 only if the paste wrote it. Both are
    // exact in binary, which keeps the comparison free of rounding.
    extra.SetValue(0.625);
    targetExtra.SetValue(0.125);
    m_Action->GetConfig().copyPasteExtraObjectID = "slot.extra";
    m_TargetAction->GetConfig().copyPasteExtraObjectID = "target.extra";
    // The extra object's ID was set after the first Connect, so both actions connect again to take
    // it up.
    ASSERT_TRUE(m_Action->Connect(m_Model));
    ASSERT_TRUE(m_TargetAction->Connect(m_Model));
    m_Action->OnCopy();
    m_TargetAction->OnPaste();
    EXPECT_TRUE(TargetHoldsASlotValue());
    EXPECT_DOUBLE_EQ(targetExtra.GetValue(), 0.625);
    EXPECT_DOUBLE_EQ(extra.GetValue(), 0.625) << "copying leaves the source alone";
}

TEST_F(CSlotClipboardTest, PasteWithMapTiesEachCopiedParameterToTheFirstFreeControl)
{
    ASSERT_TRUE(m_Action->LearnPluginParam(3));
    ASSERT_TRUE(m_Action->LearnPluginParam(1));
    m_Action->OnCopy();
    // Frees both controls after the copy. The ties to be pasted must therefore come from the
    // clipboard, as the table no longer has them.
    m_Action->OnRemovePlugin();
    ASSERT_TRUE(Ties().empty());
    m_TargetAction->OnPasteWithMap();
    EXPECT_TRUE(TargetHoldsASlotValue());
    // Parameter 3 was learnt first and gets control 0, parameter 1 gets control 1. The slot index
    // is now 2, that of the target, and not 1 as in the copied ties.
    EXPECT_EQ(Ties(), (std::vector<std::string>{"0=2:3", "1=2:1"}));
}

TEST_F(CSlotClipboardTest, PasteWithMapOntoTakenControlsKeepsThePluginAndSaysTheMappingIsIncomplete)
{
    ASSERT_TRUE(m_Action->LearnPluginParam(0));
    // Copied while the tie exists, so that the clipboard carries a parameter that needs a control.
    m_Action->OnCopy();
    CParamsMappingTable taken;
    // The rows have to exist before they can be indexed below.
    taken.EnsureCount(2);
    taken[0].AddTie(5, 0);
    taken[1].AddTie(5, 1);
    // Replaces the whole table, including the tie learnt above. Both controls now belong to slot
    // 5, which neither action uses, so no control is free for the paste.
    m_Mapping->SetValue(taken);
    m_Model.AddWidget();
    ASSERT_TRUE(m_TargetAction->Connect(m_Model));
    TestSupport::CRecordingMessageBoxes boxes;
    m_TargetAction->OnPasteWithMap();
    EXPECT_TRUE(TargetHoldsASlotValue());
    // The ties of the other slot have to survive: a paste may take free controls but not push out
    // existing ties.
    EXPECT_EQ(Ties(), (std::vector<std::string>{"0=5:0", "1=5:1"}));
    // The test plug-in cannot be made again from its saved form, so its load error comes first.
    ASSERT_FALSE(boxes.boxes.empty());
    // The mapping message comes after the load error, so the last box is the one to check.
    const auto& mapping = boxes.boxes.back();
    EXPECT_EQ(mapping.style, "error");
    EXPECT_EQ(mapping.title, "Incomplete Parameter Mapping");
    EXPECT_EQ(mapping.text, "Could not map all parameters: all controls are already assigned.");
}

} // namespace
} // namespace Corvel::Audio::PluginHost

/*
 * Exercises the skin editor without giving it a parent view: what its saved record holds, how
 * skin, zoom and changed flag come back from one, how skins folders are scanned, and how the
 * editor is wired to a plug-in, to custom widget factories and to right-click actions. The fixture
 * connects a fresh editor to temporary folders before each test. Tests that restore a record build
 * further editors and connect those as well, so that what they check comes from the record and not
 * from earlier use. The right-click test is parameterised and runs once for each skin variant at
 * the end.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginFromCore.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "AppEngine/CSkinModelFactory.h"
#include "PluginsFilters/ProductPluginSetup.h"

#include "Core/CNamedAttributes.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/AppEngine/SkinUI/CAskingWidgetFactory.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Support/MemoryStreamHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
using Audio::Plugin::CAudioPluginSkinGUI;

namespace
{

// ReadString hands over an array that the caller has to free. A missing name gives "<absent>", so
// a failed comparison shows it apart from an empty string, and a null text counts as empty.
std::string ReadText(const Serialization::IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<absent>";
    const std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// The skin widget's part of the record: its version and whether it holds a state.
struct CSkinRecord : Serialization::IDeSerialize
{
    // Accepts whatever it is given, so the result of ReadObject tells whether a state is there
    // without this test knowing its layout.
    struct CAnything : Serialization::IDeSerialize
    {
        bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    };
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        stream.ReadInt32("version", version);
        CAnything state;
        hasState = stream.ReadObject("state", state);
        return true;
    }
    // Starts at a value that the check for version 2 rejects, so a record without a version does
    // not pass.
    std::int32_t version = 0;
    bool hasState = false;
};

// An editor over temporary folders, not open: restores apply at once.
class CAudioPluginSkinGUITest : public ::testing::Test
{
protected:
    void SetUp() override { Connect(*m_Editor, m_Folders); }

    // Static and given both objects, so that tests can connect extra editors, also to a second set
    // of folders.
    static void Connect(CAudioPluginSkinGUI& editor, CT::CEditorFolders& folders)
    {
        const Audio::Plugin::CGUIConnections connections = folders.Connections();
        editor.SetConnections(&connections);
    }

    // Declared before the editor, because members are destroyed in reverse order and the editor is
    // connected to these folders.
    CT::CEditorFolders m_Folders;
    std::unique_ptr<CAudioPluginSkinGUI> m_Editor = std::make_unique<CAudioPluginSkinGUI>();
};

} // namespace

TEST_F(CAudioPluginSkinGUITest, TheSlotActionIsRegisteredUnderBothItsNamesOnceConnected)
{
    // Belongs to this editor's own loader, so the reference stays usable after the disconnect
    // below.
    AppEngine::CSkinModelFactory& factory = m_Editor->GetSkinWidget().GetLoader().GetHandler().GetModelFactory();
    for (const char* type : {"load_plugin_action", "PluginHost::ShowPluginMenu"})
    {
        SCOPED_TRACE(type);
        const auto* entry = factory.FindActionType(type);
        ASSERT_NE(nullptr, entry);
        ASSERT_NE(nullptr, entry->factory);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        // Create gives a raw pointer that the caller owns. The cast on the next line then checks
        // the concrete type, as a non-null result alone would not show that the right action was
        // made.
        std::unique_ptr<AppEngine::ICustomAction> action(entry->factory->Create(attributes));
        EXPECT_NE(nullptr, dynamic_cast<Audio::PluginHost::CLoadAudioPluginAction*>(action.get()));
    }
    // Disconnecting takes the registration away again, so the same lookup must now find nothing.
    m_Editor->SetConnections(nullptr);
    EXPECT_EQ(nullptr, factory.FindActionType("load_plugin_action"));
}

TEST_F(CAudioPluginSkinGUITest, TheRecordHoldsItsValuesAndAPresetCarriesNoZoom)
{
    Containers::CNamedAttributes preset;
    // This attribute on the stream's context is what tells the editor that it writes into a
    // preset. The session case has no context at all.
    preset.SetValue("ApplicativeContext", "Preset");
    struct Case
    {
        const char* name;
        Containers::INamedAttributes* context;
        bool zoomWritten;
    };
    for (const Case& c : {Case{"session", nullptr, true}, Case{"preset", &preset, false}})
    {
        Serialization::CMemDataObject record(c.context);
        ASSERT_TRUE(m_Editor->SaveState(record)) << c.name;
        std::int32_t version = 0;
        // This flag and the next start at the opposite of what is expected, so a read that leaves
        // them untouched fails the check.
        bool useDefault = false;
        bool changed = true;
        EXPECT_TRUE(record.ReadInt32("version", version) && version == 1) << c.name;
        EXPECT_TRUE(record.ReadBool("useDefault", useDefault) && useDefault) << c.name;
        EXPECT_FALSE(record.HasValue("skinFile")) << c.name << ": the global skin is not named";
        EXPECT_EQ(record.HasValue("skinZoom"), c.zoomWritten) << c.name;
        EXPECT_TRUE(record.ReadBool("changedSincePresetLoaded", changed) && !changed) << c.name;
        CSkinRecord skin;
        ASSERT_TRUE(record.ReadObject("skin", skin)) << c.name;
        EXPECT_EQ(skin.version, 2) << c.name;
        EXPECT_TRUE(skin.hasState) << c.name;
    }
}

TEST_F(CAudioPluginSkinGUITest, AUserSkinTravelsAsAPlaceholderAndIsFoundAfterTheFolderMoved)
{
    const std::string relative = "Mine/mine.xml";
    CT::CEditorFolders::Write(m_Folders.UserSkins() + relative, CT::kProbeSkin);
    m_Editor->SetSkinFile((m_Folders.UserSkins() + relative).c_str());
    ASSERT_FALSE(m_Editor->IsUsingGlobalSkin());
    Serialization::CMemDataObject record;
    ASSERT_TRUE(m_Editor->SaveState(record));
    // The folder part is replaced by a placeholder, so the record holds
    // "%USER_SKINS_PATH%/Mine/mine.xml" and no absolute path.
    EXPECT_EQ(ReadText(record, "skinFile"), "%USER_SKINS_PATH%/" + relative);

    // Other folders with the same relative file stand for the moved skins. The old file still
    // exists, so the last check also shows that the new folder is used and not the old path.
    CT::CEditorFolders elsewhere("moved");
    CT::CEditorFolders::Write(elsewhere.UserSkins() + relative, CT::kProbeSkin);
    CAudioPluginSkinGUI other;
    Connect(other, elsewhere);
    EXPECT_TRUE(other.DeSerializeFrom(record));
    EXPECT_FALSE(other.IsUsingGlobalSkin());
    EXPECT_EQ(other.GetSkinFilePath(), elsewhere.UserSkins() + relative);
}

// A host's second view of the instance: another editor with the same skin at the same zoom,
// over the same plug-in.
TEST_F(CAudioPluginSkinGUITest, AnEditorForAnotherViewStartsWithThisOnesSkinZoomAndConnections)
{
    const std::string skin = m_Folders.UserSkins() + "Mine/mine.xml";
    CT::CEditorFolders::Write(skin, CT::kProbeSkin);
    m_Editor->SetSkinFile(skin.c_str());
    // Either outcome of the call will do, as long as the zoom is 1.5 afterwards.
    ASSERT_TRUE(m_Editor->SetZoom(1.5) || m_Editor->GetZoom() == 1.5);
    // The new editor is owned by the caller, hence the smart pointer. The cast is needed because
    // the method returns the general interface.
    std::unique_ptr<Audio::Plugin::ICustomPluginGUI> made(m_Editor->CreateViewEditor());
    auto* other = dynamic_cast<CAudioPluginSkinGUI*>(made.get());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, m_Editor.get());
    EXPECT_FALSE(other->IsUsingGlobalSkin());
    EXPECT_EQ(other->GetSkinFilePath(), skin);
    EXPECT_DOUBLE_EQ(other->GetZoom(), 1.5);
    EXPECT_EQ(other->GetConnections().GetFilePaths(), m_Editor->GetConnections().GetFilePaths());
    // Rules out that the two pointers above are equal merely because both are null.
    EXPECT_NE(other->GetConnections().GetFilePaths(), nullptr);
    AppEngine::CSkinModelFactory& factory = other->GetSkinWidget().GetLoader().GetHandler().GetModelFactory();
    EXPECT_NE(factory.FindActionType("load_plugin_action"), nullptr) << "the other editor is connected";
    EXPECT_EQ(other->GetNativeHandle(), nullptr) << "made closed";
}

TEST_F(CAudioPluginSkinGUITest, ASkinFileOutsideTheSkinsFoldersGivesTheGlobalSkin)
{
    const std::string outside = m_Folders.Root() + "/elsewhere/evil.xml";
    const std::string chosen = m_Folders.Root() + "/chosen/global.xml";
    const std::string user = m_Folders.UserSkins() + "mine.xml";
    const std::string factory = m_Folders.FactorySkins() + "dark.xml";
    // All four files exist and hold the same skin, so a path that is turned down is turned down
    // for its place and not because loading failed.
    for (const std::string& path : {outside, chosen, user, factory})
        CT::CEditorFolders::Write(path, CT::kProbeSkin);
    // Makes the chosen file the global skin. It lies outside both skins folders too, yet a record
    // may name it.
    m_Folders.Settings().SetSkinFile(chosen.c_str());
    struct Case
    {
        std::string skinFile;
        bool undoStep;
        std::string shown;
    };
    // A placeholder does not make a path acceptable by itself:
    // "%USER_SKINS_PATH%/../../elsewhere/evil.xml" starts in the skins folder but climbs out of
    // it, so the place counts after the dots are resolved. An undo step is exempt and gets the
    // outside file it names.
    const Case cases[] = {
        {outside, false, chosen},
        {"%USER_SKINS_PATH%/../../elsewhere/evil.xml", false, chosen},
        {"%FACTORY_SKINS_PATH%/../../../elsewhere/evil.xml", false, chosen},
        {outside, true, outside},
        {chosen, false, chosen},
        {"%USER_SKINS_PATH%/mine.xml", false, user},
        {"%FACTORY_SKINS_PATH%/dark.xml", false, factory},
    };
    for (const Case& c : cases)
    {
        // The partial stream is what marks the record as an undo step; the values written below
        // are the same for both kinds.
        std::unique_ptr<Serialization::CMemDataObject> record =
            c.undoStep ? std::make_unique<CT::CPartialMemStream>() : std::make_unique<Serialization::CMemDataObject>();
        record->WriteInt32("version", 1);
        record->WriteBool("useDefault", false);
        record->WriteString("skinFile", c.skinFile.c_str());
        CAudioPluginSkinGUI editor;
        Connect(editor, m_Folders);
        EXPECT_TRUE(editor.DeSerializeFrom(*record));
        EXPECT_EQ(editor.GetSkinFilePath(), c.shown) << c.skinFile << (c.undoStep ? " (undo step)" : "");
        // The editor counts as following the global skin when it fell back to it, not when the
        // record named that file. So the outside path in a normal record gives true, and the
        // chosen path gives false although the same skin is shown.
        EXPECT_EQ(editor.IsUsingGlobalSkin(), c.shown == chosen && c.skinFile != chosen) << c.skinFile;
    }
}

TEST_F(CAudioPluginSkinGUITest, ARestoredZoomStaysInsideTheSkinsRange)
{
    struct Case
    {
        double stored;
        double zoom;
    };
    // The range is 0.7 to 2.0: 50.0 is cut to 2.0, while 0.0 and -3.0 are raised to 0.7. NaN
    // compares false with both limits, so it needs its own rule and gives 1.0.
    for (const Case& c : {Case{1.25, 1.25}, Case{50.0, 2.0}, Case{0.0, 0.7}, Case{-3.0, 0.7},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1.0}})
    {
        // A new editor for each value, so that a zoom left by the case before cannot pass for a
        // restored one.
        CAudioPluginSkinGUI editor;
        Connect(editor, m_Folders);
        Serialization::CMemDataObject record;
        record.WriteInt32("version", 1);
        record.WriteBool("useDefault", true);
        record.WriteDouble("skinZoom", c.stored);
        editor.DeSerializeFrom(record);
        EXPECT_DOUBLE_EQ(editor.GetZoom(), c.zoom) << c.stored;
    }
}

TEST_F(CAudioPluginSkinGUITest, TheChangedFlagIsReadOnlyFromVersionOneOn)
{
    struct Case
    {
        std::int32_t version;
        bool flagWritten;
        bool changed;
    };
    // Without a version the flag keeps its old value, whether or not the record holds one. With
    // version 1 the stored false replaces the true set below.
    for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{1, true, false}})
    {
        CAudioPluginSkinGUI editor;
        Connect(editor, m_Folders);
        // The opposite of the value written to the record, so the result shows whether the record
        // was read.
        editor.SetChanged(true);
        Serialization::CMemDataObject record;
        // Version 0 is expressed by leaving the value out, not by writing a zero.
        if (c.version > 0)
            record.WriteInt32("version", c.version);
        record.WriteBool("useDefault", true);
        if (c.flagWritten)
            record.WriteBool("changedSincePresetLoaded", false);
        editor.DeSerializeFrom(record);
        EXPECT_EQ(editor.IsChanged(), c.changed) << c.version << " " << c.flagWritten;
    }
}

TEST_F(CAudioPluginSkinGUITest, TheSkinsFoldersListTheirSkinsByNameOneLevelDeep)
{
    const std::string user = m_Folders.UserSkins();
    // Solo holds one skin and becomes a plain entry under the folder's name, while Pair holds two
    // and becomes a sub-folder. Empty has no skin and the one in Deep lies a level too low, so
    // neither is listed. LOUD.XML is left out as well, since the extension has to be in lower
    // case.
    for (const char* file : {"clean.xml", "LOUD.XML", "notes.txt", "Solo/only.xml", "Pair/a.xml", "Pair/b.xml",
                             "Empty/readme.txt", "Deep/x/y.xml"})
        CT::CEditorFolders::Write(user + file, CT::kProbeSkin);
    CAudioPluginSkinGUI::SkinFolder top("User");
    // Counts skins, not entries: Solo, Clean and the two inside Pair.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(user.c_str(), top, true), 4);

    std::vector<std::string> files;
    for (std::int32_t i = 0; i < top.GetItems().GetCount(); ++i)
        files.push_back(std::string(top.GetItems().GetAt(i).name) + "=" + top.GetItems().GetAt(i).path.GetString());
    // Byte order: capitals first.
    EXPECT_EQ(files, (std::vector<std::string>{"Solo=" + user + "Solo/only.xml", "Clean=" + user + "clean.xml"}));
    ASSERT_EQ(top.GetSubFolders().GetCount(), 1);
    const auto& pair = top.GetSubFolders().GetAt(0);
    EXPECT_STREQ(pair.GetName(), "Pair");
    ASSERT_EQ(pair.GetItems().GetCount(), 2);
    EXPECT_STREQ(pair.GetItems().GetAt(0).name, "A");
    EXPECT_STREQ(pair.GetItems().GetAt(1).name, "B");

    // Without sub-folders a folder is taken as a file, and listed only by its extension.
    CT::CEditorFolders::Write(user + "Bundle.xml/inner.xml", CT::kProbeSkin);
    CAudioPluginSkinGUI::SkinFolder flat("Factory");
    // The two are Bundle.xml and clean.xml. Solo, Pair and the other folders lack the extension
    // and drop out, and "Bundle" comes first as capitals sort before small letters.
    EXPECT_EQ(CAudioPluginSkinGUI::ScanSkinsFolder(user.c_str(), flat, false), 2);
    EXPECT_STREQ(flat.GetItems().GetAt(0).name, "Bundle");
}

TEST_F(CAudioPluginSkinGUITest, TheEditorOfAHostedPluginHasOnlyItsInformationIOAndParameters)
{
    CT::CHomeScope home(m_Folders.Root() + "/home");
    Audio::Plugin::CAudioPluginSetup setup;
    ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(setup));
    Audio::Plugin::CAudioPluginFromCore plugin(new Audio::Plugin::CAudioPluginInternals(setup, "TEST"));

    // The editor arrives as a raw pointer and goes back through DestroyForPlugin at the end, not
    // through delete.
    CAudioPluginSkinGUI* editor = CAudioPluginSkinGUI::CreateForPlugin(&plugin, 1.5);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->GetPluginEditor(), nullptr);
    EXPECT_DOUBLE_EQ(editor->GetHostScale(), 1.5);
    const Audio::Plugin::CGUIConnections& links = editor->GetConnections();
    // Addresses are compared, so these links must point at the plug-in's own objects and not at
    // copies.
    EXPECT_EQ(links.GetProductInfo(), &plugin.GetProductInfo());
    EXPECT_EQ(links.GetIOInfo(), &plugin.GetAudioProcessor().GetIOConfigurations());
    EXPECT_EQ(links.GetInputParams(), &plugin.GetAudioProcessor().GetParameters());
    // The links from here on stay null for a hosted plug-in. Without a presets manager, for
    // instance, the editor offers a skin no preset actions.
    EXPECT_EQ(links.GetPresetsManager(), nullptr);
    EXPECT_EQ(links.GetHistoryManager(), nullptr);
    EXPECT_EQ(links.GetModel(), nullptr);
    EXPECT_EQ(links.GetFilePaths(), nullptr);
    EXPECT_EQ(links.GetDefaultSettings(), nullptr);
    // Detaches the editor while the plug-in is still alive, after which its links must no longer
    // point into the plug-in.
    editor->SetPlugin(nullptr);
    EXPECT_EQ(editor->GetConnections().GetProductInfo(), nullptr);
    CAudioPluginSkinGUI::DestroyForPlugin(editor);
}

TEST_F(CAudioPluginSkinGUITest, ACustomWidgetFactoryHandedToTheEditorBuildsItsElementInTheSkin)
{
    // Owned: the editor destroys it with itself.
    auto* factory = new CT::CAskingWidgetFactory;
    ASSERT_TRUE(m_Editor->AddCustomWidgetFactory("GAUGE", factory, true));
    // The element asks for the object "level", which the PARAM beside it declares, so it can find
    // it only once the model has been filled.
    CT::CEditorFolders::Write(m_Folders.DefaultSkin(), R"(<SKIN width="40" height="20" show_messages="false">
        <PARAM id="level"/><GAUGE asks="level"/></SKIN>)");
    EXPECT_FALSE(m_Editor->TryLoadSkin(nullptr)) << "without a parent view nothing is attached";
    // One load connects the element twice. The first pass comes before the object exists and finds
    // nothing, but learns what is asked for; the second finds it.
    ASSERT_EQ(factory->connects.size(), 2u) << "one pre-parse connect, one at link time";
    EXPECT_FALSE(factory->connects[0].found);
    EXPECT_TRUE(factory->connects[1].found) << "the editor's pre-parse made what the element names";
    // The model keeps its objects even though the load reported false for want of a parent view.
    EXPECT_NE(m_Editor->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject("level"), nullptr);
}

namespace
{

struct CRightClickCase
{
    const char* name;
    // Pasted as it is into the SKIN element, so it must be valid attribute text or empty.
    const char* rootAttributes;
    // What the loaded skin's right click runs: the main menu, the presets menu or a do-nothing action.
    enum { mainMenu, presetsMenu, nothing } expected;
};

} // namespace

class CAudioPluginSkinGUIRightClickTest : public CAudioPluginSkinGUITest,
                                          public ::testing::WithParamInterface<CRightClickCase>
{
};

TEST_P(CAudioPluginSkinGUIRightClickTest, ASkinRunsTheRightClickActionItNamesElseTheMainMenuAndUnloadingGivesTheMainMenuBack)
{
    const CRightClickCase& c = GetParam();
    auto& widget = m_Editor->GetSkinWidget();
    auto& actions = m_Editor->GetActions();
    ASSERT_EQ(widget.GetRightClickAction(), &actions.mainMenu) << "the probe skin names none";
    // Drops the skin in use before its file is replaced, so that the loop starts with nothing
    // loaded and reads the new text.
    widget.UnloadSkin();
    CT::CEditorFolders::Write(m_Folders.DefaultSkin(), (std::string(R"(<SKIN width="40" height="20" show_messages="false" )") +
                                                         c.rootAttributes + "/>").c_str());
    // The second round shows that unloading leaves nothing behind that changes the next load.
    for (int load = 0; load < 2; ++load)
    {
        // The result is not checked, because it is false without a parent view even when the skin
        // was read. The object looked up below tells success from failure instead.
        m_Editor->TryLoadSkin(nullptr);
        // A failed load clears the model, the widget's own object with it.
        ASSERT_NE(widget.GetSkinData().GetSkinModel().GetObjects().GetObject("corvelUI.widget"), nullptr)
            << "load " << load << " failed";
        const auto* action = widget.GetRightClickAction();
        switch (c.expected)
        {
        case CRightClickCase::mainMenu: EXPECT_EQ(action, &actions.mainMenu) << "load " << load; break;
        case CRightClickCase::presetsMenu: EXPECT_EQ(action, &actions.presetsMenu) << "load " << load; break;
        // An empty attribute is not the same as a missing one: it yields a real action, so the
        // pointer is not null, but not the main menu.
        case CRightClickCase::nothing:
            EXPECT_NE(action, nullptr) << "load " << load;
            EXPECT_NE(action, &actions.mainMenu) << "load " << load;
            break;
        }
        widget.UnloadSkin();
        EXPECT_EQ(widget.GetRightClickAction(), &actions.mainMenu) << "after unload " << load;
    }
}

// The case names become part of the test names, so they must be unique and contain no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Skins, CAudioPluginSkinGUIRightClickTest,
    ::testing::Values(CRightClickCase{"Absent", "", CRightClickCase::mainMenu},
                      CRightClickCase{"NamedWithoutRequiredObjects", R"(right_click_action="OpenPresetsMenu")",
                                      CRightClickCase::presetsMenu},
                      CRightClickCase{"Empty", R"(right_click_action="")", CRightClickCase::nothing}),
    [](const ::testing::TestParamInfo<CRightClickCase>& info) { return std::string(info.param.name); });

/*
 * Checks which editor a plug-in slot action hands out and how long a generic editor lives. A
 * recording maker goes into the action through its factory, and the editors it builds count
 * themselves in and out of one shared counter. Connect sets up a new model and action, Load writes
 * a plug-in value into the slot property, and the test then asks the action for an editor. Connect
 * has to come before Load, because it sets the slot pointer that Load writes through. TearDown
 * destroys the action and expects the counter to be back at zero.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/IGenericPluginEditor.h"
#include "Audio/PluginHost/Actions/IGenericPluginEditorMaker.h"
#include "Core/CNamedAttributes.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;

// Counts the generic editors alive, so that one left behind shows.
class CCountedGenericEditor : public IGenericPluginEditor
{
public:
    explicit CCountedGenericEditor(int& alive) : m_Alive(alive) { ++m_Alive; }
    ~CCountedGenericEditor() override { --m_Alive; }
    Plugin::IPluginEditor& GetEditor() override { return m_Editor; }

private:
    // Refers to the maker's own counter, so the maker has to outlive the editors it made.
    int& m_Alive;
    CSizedEditor m_Editor;
};

// Notes the arguments of each request, so that a test can tell no request, one request and a
// repeated one apart.
class CRecordingMaker : public IGenericPluginEditorMaker
{
public:
    struct CCall
    {
        Plugin::IAudioPlugin* plugin;
        double scale;
        // A copy, so the record stays valid after the caller's string is gone.
        std::string path;
    };
    IGenericPluginEditor* CreateGenericEditor(Plugin::IAudioPlugin& plugin, double scale, const char* path) override
    {
        calls.push_back({&plugin, scale, path});
        // Ownership passes to the caller. The maker keeps no pointer, so the counter alone tells
        // whether the editor was deleted.
        return new CCountedGenericEditor(alive);
    }
    std::vector<CCall> calls;
    int alive = 0;
};

class CLoadAudioPluginActionGenericEditorTest : public ::testing::Test
{
public:
    // A new model and action; zoom below 0: "gui.zoom" is not in the model.
    void Connect(const char* skinPath, double zoom)
    {
        // The old action goes first, since the next line destroys the model it was connected to.
        m_pAction.reset();
        m_pModel = std::make_unique<CSlotTestModel>();
        // The count of living editors is deliberately not reset here: an editor left over from an
        // earlier round still shows in TearDown.
        m_Maker.calls.clear();
        m_pSlot = &AddSlotBasics(*m_pModel, "slot");
        if (zoom >= 0.0)
            m_pModel->AddParam("gui.zoom", zoom, 1000.0);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "slot");
        attributes.SetValue("generic_editor_skin_path", skinPath);
        CLoadAudioPluginActionFactory factory(nullptr, nullptr, &m_Maker, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        ASSERT_NE(m_pAction, nullptr);
        ASSERT_TRUE(m_pAction->Connect(*m_pModel));
    }

    Plugin::IAudioPlugin& Load(Plugin::IAudioPlugin* plugin)
    {
        // The temporary slot value dies at the end of this statement, so the returned reference is
        // good only as long as the slot keeps the plug-in.
        m_pSlot->SetValue(*MakeSlotValue(plugin));
        return *plugin;
    }

    void TearDown() override
    {
        m_pAction.reset();
        m_pModel.reset();
        EXPECT_EQ(m_Maker.alive, 0) << "a generic editor outlived the action";
    }

    std::unique_ptr<CSlotTestModel> m_pModel;
    CRecordingMaker m_Maker;
    // Not owned: it points into the current model and is renewed by each Connect.
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
};

// The first row has both an own editor and a skin path, which is what proves that the own editor
// takes precedence.
TEST_F(CLoadAudioPluginActionGenericEditorTest, OwnEditorFirstThenTheGenericSkinAtTheZoomElseNone)
{
    enum EExpected
    {
        kOwn,
        kGeneric,
        kNone
    };
    const struct
    {
        bool ownEditor;
        const char* path;
        double zoom; // below 0: not bound
        EExpected expected;
        // The zoom is a percentage, so 200 gives 200 / 100 = 2.0 and 50 gives 0.5; without the
        // parameter the scale is 1. The value is compared in the generic rows only.
        double scale;
    } cases[] = {
        {true, "/skins/generic.xml", 100.0, kOwn, 0.0},
        {false, "", 100.0, kNone, 0.0},
        {false, "/skins/generic.xml", -1.0, kGeneric, 1.0},
        {false, "/skins/generic.xml", 100.0, kGeneric, 1.0},
        {false, "/skins/generic.xml", 200.0, kGeneric, 2.0},
        {false, "/skins/generic.xml", 50.0, kGeneric, 0.5},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.path) + " zoom " + std::to_string(testCase.zoom) +
                     (testCase.ownEditor ? " with own editor" : ""));
        Connect(testCase.path, testCase.zoom);
        // Keeps the concrete type at hand, because the check below needs the address of the
        // plug-in's own editor member.
        auto* own = testCase.ownEditor ? new CEditorPlugin : nullptr;
        Plugin::IAudioPlugin& plugin = Load(own != nullptr ? own : new CSlotTestPlugin("Bare", 2, 0));

        Plugin::IPluginEditor* editor = m_pAction->GetEditorOrGenericGUI(plugin);
        switch (testCase.expected)
        {
        case kOwn:
            EXPECT_EQ(editor, &own->editor);
            EXPECT_TRUE(m_Maker.calls.empty());
            break;
        case kNone:
            EXPECT_EQ(editor, nullptr);
            EXPECT_TRUE(m_Maker.calls.empty());
            break;
        case kGeneric:
            // Stops here on a wrong count, since the next lines index the first call.
            ASSERT_EQ(m_Maker.calls.size(), 1u);
            EXPECT_EQ(m_Maker.calls[0].plugin, &plugin);
            EXPECT_DOUBLE_EQ(m_Maker.calls[0].scale, testCase.scale);
            EXPECT_EQ(m_Maker.calls[0].path, testCase.path);
            ASSERT_NE(m_pAction->GetGenericEditor(), nullptr);
            EXPECT_EQ(editor, &m_pAction->GetGenericEditor()->GetEditor());
            break;
        }
        m_pAction.reset();
    }
}

// Equal pointers, a single maker call and one living editor together show that the second request
// built nothing.
TEST_F(CLoadAudioPluginActionGenericEditorTest, ASecondRequestReusesTheGenericEditor)
{
    Connect("/skins/generic.xml", 100.0);
    Plugin::IAudioPlugin& plugin = Load(new CSlotTestPlugin("Bare", 2, 0));
    Plugin::IPluginEditor* first = m_pAction->GetEditorOrGenericGUI(plugin);
    EXPECT_EQ(m_pAction->GetEditorOrGenericGUI(plugin), first);
    EXPECT_EQ(m_Maker.calls.size(), 1u);
    EXPECT_EQ(m_Maker.alive, 1);
}

TEST_F(CLoadAudioPluginActionGenericEditorTest, TheGenericEditorGoesWithThePlugin)
{
    using Release = void (*)(CLoadAudioPluginActionGenericEditorTest&);
    const struct
    {
        const char* how;
        // A lambda without captures converts to this pointer type, so the fixture is passed in.
        // Its members have to be public, as protected ones could not be reached through a base
        // class reference.
        Release release;
    } cases[] = {
        {"another plug-in", [](CLoadAudioPluginActionGenericEditorTest& test) {
             test.Load(new CSlotTestPlugin("Next", 1, 0));
         }},
        {"an empty slot", [](CLoadAudioPluginActionGenericEditorTest& test) {
             test.m_pSlot->SetValue(CBuiltInPluginPropertyValue());
         }},
        {"disconnect", [](CLoadAudioPluginActionGenericEditorTest& test) { test.m_pAction->Disconnect(); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.how);
        Connect("/skins/generic.xml", 100.0);
        m_pAction->GetEditorOrGenericGUI(Load(new CSlotTestPlugin("Bare", 2, 0)));
        // Without this check a case in which no editor was ever made would pass the zero count
        // below.
        ASSERT_EQ(m_Maker.alive, 1);
        testCase.release(*this);
        // Checked while the action still exists, so it is the release and not the action's
        // destructor that has to delete the editor.
        EXPECT_EQ(m_Maker.alive, 0);
        EXPECT_EQ(m_pAction->GetGenericEditor(), nullptr);
        m_pAction.reset();
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost

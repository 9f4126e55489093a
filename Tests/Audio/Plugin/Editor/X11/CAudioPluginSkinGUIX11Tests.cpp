#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/FindTypedObject.h"
#include "AppEngine/MessageBoxes.h"
#include "Core/TCommand.h"
#include "GUI/NativePlatform.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/Editor/X11/EditorWindows.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "X11/LayerLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The suite's only definitions of these: a skin's text style starts from the system font.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
namespace CT = Corvel::Test;
using Audio::Plugin::CAudioPluginSkinGUI;

namespace
{

// Records the alerts instead of showing them.
class CRecordedAlerts : public AppEngine::IMessageBoxSink
{
public:
    CRecordedAlerts() : m_Previous(AppEngine::SetMessageBoxSink(this)) {}
    ~CRecordedAlerts() override { AppEngine::SetMessageBoxSink(m_Previous); }
    void ShowErrorMessageBox(void*, const char* text, const char* title) override { shown.emplace_back(title, text); }
    void ShowWarningMessageBox(void*, const char* text, const char* title) override { shown.emplace_back(title, text); }
    void ShowInformationMessageBox(void*, const char* text, const char* title) override
    {
        shown.emplace_back(title, text);
    }
    std::vector<std::pair<std::string, std::string>> shown;

private:
    AppEngine::IMessageBoxSink* m_Previous;
};

// Cancels every open panel, keeping its title.
class CCancelledPanels
{
public:
    CCancelledPanels()
    {
        NativeUI::NativeUISetOpenPanelShownHook(
            [](NativeUI::id panel, void* data) {
                const char* title = NativeUI::objc_msgSend<const char*>(panel, NativeUI::sel_registerName("title"));
                static_cast<CCancelledPanels*>(data)->titles.emplace_back(title != nullptr ? title : "");
                NativeUI::objc_msgSend<void, NativeUI::id>(panel, NativeUI::sel_registerName("cancel:"), nullptr);
            },
            this);
    }
    ~CCancelledPanels() { NativeUI::NativeUISetOpenPanelShownHook(nullptr, nullptr); }
    std::vector<std::string> titles;
};

// A factory that makes nothing: only its registration is looked at.
class CNoActionFactory : public AppEngine::ICustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CNoActionFactory; }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return log; }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes&) override { return nullptr; }
};

class CAudioPluginSkinGUIX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Editor = std::make_unique<CAudioPluginSkinGUI>();
        m_Editor->GetSkinWidget().GetWindowLoadedEvent().Connect(m_LoadedCommand);
        const Audio::Plugin::CGUIConnections connections = m_Folders.Connections();
        m_Editor->SetConnections(&connections);
    }

    void TearDown() override
    {
        if (m_Editor != nullptr)
            m_Editor->GetSkinWidget().GetWindowLoadedEvent().DisconnectAll(&m_LoadedCommand);
        m_Editor.reset();
        m_Windows.Release();
        CT::CLayerDisplayTest::TearDown();
    }

    void* NewParent() { return m_Windows.NewParent(); }

    AppEngine::ISkinModel::ICaptureParam* Probe()
    {
        const auto* dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary*>(
            &m_Editor->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects());
        return dictionary != nullptr
                   ? AppEngine::FindTypedObject<AppEngine::ISkinModel::ICaptureParam>(*dictionary, "probe", false)
                   : nullptr;
    }

    void OnWindowLoaded()
    {
        if (m_Editor->GetSkinWidget().IsWindowLoaded())
            ++m_Loads;
    }

    CT::CEditorFolders m_Folders;
    std::unique_ptr<CAudioPluginSkinGUI> m_Editor;
    CT::CEditorWindows m_Windows;
    int m_Loads = 0;
    Core::TCommand<CAudioPluginSkinGUIX11> m_LoadedCommand{this, &CAudioPluginSkinGUIX11::OnWindowLoaded};
};

} // namespace

TEST_F(CAudioPluginSkinGUIX11, OpenWithoutParentFailsAndOpenShowsTheGlobalSkin)
{
    EXPECT_FALSE(m_Editor->Open(nullptr));
    EXPECT_EQ(m_Editor->GetNativeHandle(), nullptr);
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    ASSERT_NE(m_Editor->GetNativeHandle(), nullptr);
    EXPECT_EQ(m_Editor->GetSize(), Core::C2DSize(120, 60));
    EXPECT_EQ(m_Editor->GetSkinFilePath(), m_Folders.DefaultSkin());
    EXPECT_TRUE(m_Editor->IsUsingGlobalSkin());
    EXPECT_NE(Probe(), nullptr);
    EXPECT_EQ(m_Loads, 1);
}

TEST_F(CAudioPluginSkinGUIX11, ASecondOpenMovesTheViewIntoTheNewParentWithoutReloading)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    auto* probe = Probe();
    void* second = NewParent();
    ASSERT_TRUE(m_Editor->Open(second));
    CT::DrainLayer();
    EXPECT_EQ(GUI::GetParentNativeView(m_Editor->GetNativeHandle()), second);
    EXPECT_EQ(Probe(), probe);
    EXPECT_EQ(m_Loads, 1);
}

TEST_F(CAudioPluginSkinGUIX11, AZoomReloadsOnceOnTheMainThreadAndGrowsTheView)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    EXPECT_TRUE(m_Editor->SetZoom(1.25));
    EXPECT_TRUE(m_Editor->IsReloadPending());
    EXPECT_EQ(m_Editor->GetSize(), Core::C2DSize(120, 60)) << "reloaded inside the caller";
    CT::DrainLayer();
    EXPECT_EQ(m_Editor->GetSize(), Core::C2DSize(150, 75));
    EXPECT_EQ(m_Loads, 2);
    EXPECT_FALSE(m_Editor->SetZoom(1.25));
    EXPECT_FALSE(m_Editor->IsReloadPending());
    CT::DrainLayer();
    EXPECT_EQ(m_Loads, 2);
}

TEST_F(CAudioPluginSkinGUIX11, ScaleFactorsBeforeTheMainThreadRunsReloadOnceAtTheLast)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    for (double scale : {1.5, 2.0, 0.5})
        EXPECT_TRUE(m_Editor->SetScaleFactor(scale));
    EXPECT_TRUE(m_Editor->SetScaleFactor(0.5)) << "the same value again";
    CT::DrainLayer();
    EXPECT_EQ(m_Loads, 2);
    EXPECT_EQ(m_Editor->GetSize(), Core::C2DSize(60, 30));
}

TEST_F(CAudioPluginSkinGUIX11, DetachingDestroysTheViewAndTakesTheActionTypesBack)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    m_Editor->RegisterCustomActionType("load_plugin_action", new CNoActionFactory, true);
    AppEngine::CSkinModelFactory& factory = m_Editor->GetSkinWidget().GetLoader().GetHandler().GetModelFactory();
    ASSERT_NE(factory.FindActionType("load_plugin_action"), nullptr);
    m_Editor->SetConnections(nullptr);
    EXPECT_EQ(m_Editor->GetNativeHandle(), nullptr);
    EXPECT_EQ(factory.FindActionType("load_plugin_action"), nullptr);
    EXPECT_EQ(Probe(), nullptr) << "the skin is unloaded";
    const Audio::Plugin::CGUIConnections connections = m_Folders.Connections();
    m_Editor->SetConnections(&connections);
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    EXPECT_NE(Probe(), nullptr);
}

TEST_F(CAudioPluginSkinGUIX11, ABrokenSkinAsksForAnotherAndACancelLoadsTheDefaultWithoutTouchingThePreferences)
{
    const std::string broken = m_Folders.UserSkins() + "broken.xml";
    CT::CEditorFolders::Write(broken, CT::kBrokenSkin);
    struct Case
    {
        const char* name;
        bool brokenDefault;
        std::vector<std::pair<std::string, std::string>> alerts;
        bool loaded;
    };
    const std::pair<std::string, std::string> chooseAgain{
        "Error", "Could not load skin. Please choose a valid skin file or cancel to load default."};
    const std::pair<std::string, std::string> reinstall{
        "Error", "Could not load factory default skin. Please reinstall the software."};
    for (const Case& c : {Case{"broken global skin", false, {chooseAgain}, true},
                          Case{"broken default skin too", true, {chooseAgain, reinstall}, false}})
    {
        if (c.brokenDefault)
            CT::CEditorFolders::Write(m_Folders.DefaultSkin(), CT::kBrokenSkin);
        m_Folders.Settings().SetSkinFile(broken.c_str());
        m_Editor = std::make_unique<CAudioPluginSkinGUI>();
        const Audio::Plugin::CGUIConnections connections = m_Folders.Connections();
        m_Editor->SetConnections(&connections);
        CRecordedAlerts alerts;
        CCancelledPanels panels;
        ASSERT_TRUE(m_Editor->Open(NewParent())) << c.name;
        // The skin's own load report comes before each of the editor's alerts.
        std::vector<std::pair<std::string, std::string>> editorAlerts;
        for (const auto& alert : alerts.shown)
            if (alert.first != "TSKML Loading Error")
                editorAlerts.push_back(alert);
        EXPECT_EQ(editorAlerts, c.alerts) << c.name;
        EXPECT_EQ(panels.titles, std::vector<std::string>{"Choose global skin"}) << c.name;
        EXPECT_EQ(Probe() != nullptr, c.loaded) << c.name;
        EXPECT_EQ(m_Folders.GlobalSkin(), broken) << c.name << ": the preferences keep the user's choice";
    }
}

TEST_F(CAudioPluginSkinGUIX11, ARestoreFromAnotherThreadReturnsBeforeTheReloadWhichFollowsOnTheMainThread)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    Serialization::CMemDataObject record;
    ASSERT_TRUE(m_Editor->SaveState(record));
    record.WriteDouble("skinZoom", 1.25);

    std::thread host([&] { EXPECT_TRUE(m_Editor->DeSerializeFrom(record)); });
    host.join();
    EXPECT_DOUBLE_EQ(m_Editor->GetZoom(), 1.0) << "the main thread's values change only there";
    EXPECT_TRUE(m_Editor->IsRestorePending());
    EXPECT_EQ(m_Loads, 1);

    // A save meanwhile hands back the restore that waits.
    Serialization::CMemDataObject saved;
    std::thread saver([&] { EXPECT_TRUE(m_Editor->SaveState(saved)); });
    saver.join();
    double zoom = 0.0;
    EXPECT_TRUE(saved.ReadDouble("skinZoom", zoom));
    EXPECT_DOUBLE_EQ(zoom, 1.25);

    CT::DrainLayer();
    EXPECT_FALSE(m_Editor->IsRestorePending());
    EXPECT_DOUBLE_EQ(m_Editor->GetZoom(), 1.25);
    EXPECT_EQ(m_Editor->GetSize(), Core::C2DSize(150, 75));
    EXPECT_EQ(m_Loads, 2);
}

TEST_F(CAudioPluginSkinGUIX11, RestoringTheCurrentStateReloadsNothing)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    auto* probe = Probe();
    Serialization::CMemDataObject record;
    ASSERT_TRUE(m_Editor->SaveState(record));
    EXPECT_TRUE(m_Editor->DeSerializeFrom(record));
    CT::DrainLayer();
    EXPECT_EQ(m_Loads, 1);
    EXPECT_EQ(Probe(), probe);
}

TEST_F(CAudioPluginSkinGUIX11, AnOpenSkinKeepsFollowingThePluginAfterAPresetLoadOrSave)
{
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    AppEngine::ISkinModel& model = m_Editor->GetSkinWidget().GetSkinData().GetSkinModel();
    m_Editor->OnPresetLoaded();
    EXPECT_TRUE(model.IsEnabled());
    std::thread host([&] { m_Editor->OnPresetLoaded(); });
    host.join();
    CT::DrainLayer();
    EXPECT_TRUE(model.IsEnabled());
    m_Editor->OnPresetSaved();
    EXPECT_TRUE(model.IsEnabled());
    m_Editor->Close();
    m_Editor->OnPresetSaved();
    EXPECT_FALSE(model.IsEnabled()) << "a closed skin stays stopped";
}

TEST_F(CAudioPluginSkinGUIX11, ASaveOnAnotherThreadWritesWhatTheMainThreadLastChose)
{
    const std::string mine = m_Folders.UserSkins() + "mine.xml";
    CT::CEditorFolders::Write(mine, CT::kProbeSkin);
    ASSERT_TRUE(m_Editor->Open(NewParent()));
    struct Case
    {
        const char* name;
        void (*change)(CAudioPluginSkinGUI& editor, const std::string& mine);
        bool useDefault;
        double zoom;
    };
    const Case cases[] = {
        {"preset skin named", [](CAudioPluginSkinGUI& e, const std::string& m) { e.SetSkinFile(m.c_str()); }, false, 1.0},
        {"global skin again", [](CAudioPluginSkinGUI& e, const std::string&) { e.UseGlobalSkin(); }, true, 1.0},
        {"preset skin picked", [](CAudioPluginSkinGUI& e, const std::string& m) { e.SelectSkinFile(m.c_str()); }, false,
         1.0},
        {"zoomed", [](CAudioPluginSkinGUI& e, const std::string&) { e.SetZoom(1.5); }, false, 1.5},
    };
    for (const Case& c : cases)
    {
        c.change(*m_Editor, mine);
        Serialization::CMemDataObject saved;
        std::thread host([&] { EXPECT_TRUE(m_Editor->SaveState(saved)); });
        host.join();
        bool useDefault = !c.useDefault;
        double zoom = 0.0;
        EXPECT_TRUE(saved.ReadBool("useDefault", useDefault) && useDefault == c.useDefault) << c.name;
        EXPECT_TRUE(saved.ReadDouble("skinZoom", zoom) && zoom == c.zoom) << c.name;
        EXPECT_EQ(saved.HasValue("skinFile"), !c.useDefault) << c.name;
        CT::DrainLayer();
    }
}

/*
 * Shows an editor's about box for real and checks which of its two forms appears: a modal window
 * made from the about skin, or a text alert when that skin cannot be loaded. Both forms block
 * until something closes them, so each has its own helper: a timer command stops the window, and a
 * message box hook answers the alert.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/CGUIConnections.h"
#include "DataModel/CProductInfo.h"
#include "GUI/OSXMessageBox.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Audio/Plugin/Editor/EditorLinksFakes.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Test {
namespace {

class CAlertTitles : public GUI::Private::IMessageBoxTestHook
{
public:
    // Registers itself in a single global slot, and the destructor clears that slot instead of
    // restoring an earlier hook. Keep only one instance alive at a time.
    CAlertTitles() { GUI::Private::SetMessageBoxTestHook(this); }
    ~CAlertTitles() override { GUI::Private::SetMessageBoxTestHook(nullptr); }
    void MessageBoxShown(GUI::Private::CMessageBoxDialog& box) override
    {
        titles.emplace_back(box.GetTitle().GetString());
        // Answers from inside the notification, so nobody has to click the box for the test to go
        // on.
        box.Answer(0);
    }
    std::vector<std::string> titles;
};

class CEditorAboutX11 : public CLayerDisplayTest
{
protected:
    CTemporaryFolder folder;
    CScratchPaths paths{folder.Path()};
    DataModel::Objects::CProductInfo product{"Ferrand Audio", "Ferrand's Strumfold", "1.31", "2026 Ferrand Audio"};
    Audio::Plugin::CGUIConnections links;
};

TEST_F(CEditorAboutX11, AboutSkinRunsAsAModalWindowTitledAfterTheProduct)
{
    folder.MakeFile("factory/About/about.xml", R"(<SKIN width="120" height="60"/>)");
    links.SetProductInfo(&product);
    links.SetFilePaths(&paths);
    Audio::Plugin::CAudioPluginSkinGUI editor;
    editor.SetConnections(&links);

    std::string title;
    CLambdaCommand close([&] {
        NativeUI::id application = NativeUI::NativeUIApplication();
        NativeUI::id window = NativeUI::objc_msgSend<NativeUI::id>(application, NativeUI::sel_registerName("modalWindow"));
        // A tick that arrives before the modal window is up does nothing.
        if (window == nullptr)
            return;
        const char* text = NativeUI::objc_msgSend<const char*>(window, NativeUI::sel_registerName("title"));
        title = text != nullptr ? text : "";
        // Ends the modal session that ShowAbout is waiting in; the title has to be read before
        // this.
        NativeUI::objc_msgSend(application, NativeUI::sel_registerName("stopModal"));
    });
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    // Armed before ShowAbout, which does not return until the command has stopped the window.
    timers.AddTimer(20, &close);
    CAlertTitles alerts;
    editor.ShowAbout();
    // Taken off the timer before the command goes out of scope.
    timers.RemoveTimer(&close, false);
    EXPECT_EQ(title, "About Ferrand's Strumfold");
    EXPECT_TRUE(alerts.titles.empty()) << "the window stands in for the text alert";
    editor.SetConnections(nullptr);
}

TEST_F(CEditorAboutX11, AnAboutSkinThatDoesNotLoadGivesTheTextAlert)
{
    // The markup breaks off inside an attribute, so the file exists but cannot be parsed.
    folder.MakeFile("factory/About/about.xml", "<SKIN width=");
    links.SetProductInfo(&product);
    links.SetFilePaths(&paths);
    Audio::Plugin::CAudioPluginSkinGUI editor;
    editor.SetConnections(&links);
    CAlertTitles alerts;
    editor.ShowAbout();
    // Stops the test here if no alert was shown, because back() on an empty vector is undefined.
    // Only the last title is compared, so earlier alerts would be tolerated.
    ASSERT_FALSE(alerts.titles.empty());
    EXPECT_EQ(alerts.titles.back(), "About Ferrand's Strumfold");
    editor.SetConnections(nullptr);
}

} // namespace
} // namespace Corvel::Test

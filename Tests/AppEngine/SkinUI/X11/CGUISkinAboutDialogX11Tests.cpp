/*
 * Opens the About dialog on the test's X server over skins written to a temporary folder, and
 * checks its title, variables, size, closing and refusal of broken skins. The tests write a skin,
 * describe the product and ask for the native window, then read the outcome through the dialog and
 * its skin widget. The two closing tests block inside RunModal, so whatever ends the run has to
 * come from a timer on the main run loop.
 */
#include "AppEngine/SkinUI/CGUISkinAboutDialog.h"

#include "AppEngine/ISkinModel.h"
#include "DataModel/CProductInfo.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

#include <X11/Xlib.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Corvel;
namespace CT = Corvel::Test;

// cairo keeps a record of each X connection it has drawn on, made inside cairo with the
// first window surface drawn in a modal run; it outlives the finished device, so the runs
// below are left out of the leak check.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The disabler works until the end of its enclosing block, which is why the runs below sit in
// braces of their own: allocations outside them are still checked.
#define CORVEL_LEAKS_IGNORED_HERE __lsan::ScopedDisabler ignoreCairoRecord
#else
#define CORVEL_LEAKS_IGNORED_HERE
#endif

namespace {

namespace fs = std::filesystem;

// An About window over a skin file of its own folder, for the product "Example" 2.5.
class CGUISkinAboutDialogX11 : public CT::CLayerDisplayTest
{
protected:
    // mkdtemp replaces the X characters inside the buffer it is given, so the pattern has to be
    // writable. If it fails, m_Folder stays empty, and the destructor tests for that.
    CGUISkinAboutDialogX11()
    {
        std::string pattern = (fs::temp_directory_path() / "about-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data()))
            m_Folder = made;
    }
    ~CGUISkinAboutDialogX11() override
    {
        // Passing an error code picks the overload of remove_all that reports failures without
        // throwing, since an exception must not leave a destructor.
        std::error_code error;
        if (!m_Folder.empty())
            fs::remove_all(m_Folder, error);
    }

    // A plain picture of the given size beside the skin.
    void WritePicture(const char* name, int width, int height) const
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.8, 0.2, 0.2);
        cairo_paint(cr);
        // The context goes before the file is written and the surface after it, because the
        // surface is still needed for the writing.
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, (m_Folder / name).string().c_str());
        cairo_surface_destroy(surface);
    }

    // Each call overwrites the same about.xml, so a test has one current skin. The temporary
    // stream is closed at the end of its statement, so the text is on disk before the path is
    // returned.
    std::string Write(const std::string& text) const
    {
        const fs::path path = m_Folder / "about.xml";
        std::ofstream(path) << text;
        return path.string();
    }

    static void Describe(AppEngine::CGUISkinAboutDialog& dialog)
    {
        dialog.SetProductInfo(DataModel::Objects::CProductInfo("Ferrand Audio", "Example", "2.5", "(c) 2026", "Guitar"));
    }

    // The text of a string object of the dialog's skin, or null.
    static const char* StringValue(AppEngine::CGUISkinAboutDialog& dialog, const char* identifier)
    {
        // Goes from the identifier to the object and from there to its string interface. Either
        // step may yield null, and the caller then gets null too. The cast is right only because
        // the requested interface id belongs to that type.
        Runtime::IDynamicObject* object =
            dialog.GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetObject(identifier);
        if (object == nullptr)
            return nullptr;
        auto* text = static_cast<AppEngine::ISkinModel::IConstCaptureString*>(
            object->GetInterface(DataModel::ModelInterfaceIDs::kConstString));
        return text != nullptr ? text->GetValue() : nullptr;
    }

    fs::path m_Folder;
};

} // namespace

TEST_F(CGUISkinAboutDialogX11, TheWindowIsTitledAfterTheProductAndItsSkinSeesTheProductVariables)
{
    AppEngine::CGUISkinAboutDialog dialog(
        Write(R"(<SKIN width="120" height="60"><MODEL>
                   <STRING id="name" default="$SOFTWARE_NAME$"/><STRING id="version" default="$SOFTWARE_VERSION$"/>
                   <STRING id="copyright" default="$SOFTWARE_COPYRIGHT$"/><STRING id="comment" default="$SOFTWARE_COMMENT$"/>
                   <STRING id="skin" default="$SKIN_NAME$"/></MODEL>
                   <REQUIRED_OBJECTS object_ids="name;version;copyright;comment;skin"/></SKIN>)")
            .c_str(),
        1.0);
    // The product and the extra variable are given before the window is created, because the
    // creation loads the skin whose defaults refer to them.
    Describe(dialog);
    dialog.SetVariable("SKIN_NAME", "Plain");
    ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
    EXPECT_STREQ(dialog.GetTitle(), "About Example");
    const struct
    {
        const char* identifier;
        const char* text;
    } expected[] = {{"name", "Example"}, {"version", "2.5"}, {"copyright", "(c) 2026"}, {"comment", "Guitar"},
                    {"skin", "Plain"}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.identifier);
        const char* value = StringValue(dialog, e.identifier);
        // A missing object stops the test here, before the null pointer could reach the string
        // comparison.
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, e.text);
    }
    dialog.DestroyNativeObject();
}

TEST_F(CGUISkinAboutDialogX11, TheContentTakesTheSkinsSizeAtTheDialogsScale)
{
    // The expected size is the skin's size times the scale: 120 x 60 at 2.0 becomes 240 x 120.
    const struct
    {
        double scale;
        Core::C2DSize size;
    } cases[] = {{1.0, Core::C2DSize(120, 60)}, {2.0, Core::C2DSize(240, 120)}};
    const std::string path = Write(R"(<SKIN width="120" height="60" background_color="#303030"/>)");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        AppEngine::CGUISkinAboutDialog dialog(path.c_str(), c.scale);
        Describe(dialog);
        ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
        ASSERT_NE(dialog.GetContentWidget(), nullptr);
        EXPECT_EQ(dialog.GetContentWidget()->GetSize(), c.size);
        EXPECT_EQ(dialog.GetSkinWidget().GetSize(), c.size);
        dialog.DestroyNativeObject();
    }
}

TEST_F(CGUISkinAboutDialogX11, ASkinThatDoesNotLoadLeavesTheWindowUnmade)
{
    // Three ways to fail: readable XML that refers to a parameter nobody declared, text that ends
    // inside a tag, and null, for which no file is written at all.
    const char* broken[] = {R"(<SKIN width="120" height="60"><PARAM_TOOLTIP param_id="nope"/></SKIN>)",
                            "<SKIN width=\"120\"", nullptr};
    for (const char* text : broken)
    {
        SCOPED_TRACE(text != nullptr ? text : "no file");
        const std::string path = text != nullptr ? Write(text) : (m_Folder / "missing.xml").string();
        AppEngine::CGUISkinAboutDialog dialog(path.c_str(), 1.0);
        Describe(dialog);
        EXPECT_FALSE(dialog.CreateWithNativeParent(nullptr));
        // IsLoaded is asked with the same path and scale as the failed attempt, so a half-loaded
        // skin that was kept would be noticed.
        EXPECT_FALSE(dialog.GetSkinWidget().IsLoaded(path.c_str(), 1.0));
    }
}

TEST_F(CGUISkinAboutDialogX11, TheContentFollowsTheSkinWidgetOnlyOnceTheWindowExists)
{
    const std::string path = Write(R"(<SKIN width="120" height="60"/>)");
    AppEngine::CGUISkinAboutDialog dialog(path.c_str(), 1.0);
    Describe(dialog);
    // Loaded by hand at 0.5, which would make the skin 60 x 30. The creation below still ends at
    // 120 x 60, so the dialog's own scale of 1.0 wins over the earlier load.
    ASSERT_TRUE(dialog.GetSkinWidget().LoadSkinFile(path.c_str(), 0.5));
    EXPECT_EQ(dialog.GetContentWidget(), nullptr) << "no window, nothing to size";
    ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
    ASSERT_NE(dialog.GetContentWidget(), nullptr);
    EXPECT_EQ(dialog.GetContentWidget()->GetSize(), Core::C2DSize(120, 60));
    dialog.GetSkinWidget().UnloadSkin();
    // With the window in place a reload resizes the content as well: 120 x 60 at 1.5 is 180 x 90
    // for both widgets.
    ASSERT_TRUE(dialog.GetSkinWidget().LoadSkinFile(path.c_str(), 1.5));
    EXPECT_EQ(dialog.GetSkinWidget().GetSize(), Core::C2DSize(180, 90));
    EXPECT_EQ(dialog.GetContentWidget()->GetSize(), Core::C2DSize(180, 90));
    dialog.DestroyNativeObject();
}

TEST_F(CGUISkinAboutDialogX11, TheSkinsCloseWindowActionEndsTheModalRunAfterTheEventThatRanIt)
{
    AppEngine::CGUISkinAboutDialog dialog(Write(R"(<SKIN width="120" height="60"/>)").c_str(), 1.0);
    Describe(dialog);
    ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
    // The skin text declares no object of this name, so the lookup shows that the action is there
    // without the skin's help.
    Runtime::IDynamicObject* object =
        dialog.GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetObject("CloseWindow");
    ASSERT_NE(object, nullptr);
    auto* action = static_cast<DataModel::Objects::IConstAction*>(
        object->GetInterface(DataModel::ModelInterfaceIDs::kConstAction));
    ASSERT_NE(action, nullptr);

    bool createdAfterAction = false;
    int ticks = 0;
    // Acts on the third tick alone, so the run is already under way by then. Later ticks return
    // early and leave createdAfterAction as it was.
    CT::CLambdaCommand tick([&] {
        if (++ticks != 3)
            return;
        action->Execute();
        // Read inside the same tick, straight after the action: the window must still exist here
        // and be gone once RunModal has returned.
        createdAfterAction = dialog.IsCreated();
    });
    // RunModal keeps this thread busy until the dialog closes, so the timer is attached to the
    // main run loop and added before the run starts.
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    timers.AddTimer(5, &tick);
    {
        CORVEL_LEAKS_IGNORED_HERE;
        dialog.RunModal();
    }
    // The command and the locals it captures by reference live on this stack frame, so the timer
    // is removed before they go.
    timers.RemoveTimer(&tick, false);
    EXPECT_EQ(ticks >= 3, true) << "the modal run lasted until the action ran";
    EXPECT_TRUE(createdAfterAction) << "the window stays while the event that ran the action is handled";
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(dialog.IsModalRunning());
}

TEST_F(CGUISkinAboutDialogX11, AClickOnAButtonBoundToCloseWindowEndsTheModalRunAfterTheClick)
{
    // The input is sent over a connection of its own, as another client of the server would send
    // it.
    Display* input = XOpenDisplay(m_Server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(CT::HasXTest(input)) << "the test's Xvfb has no XTest extension";
    WritePicture("button.png", 120, 60);
    // One button as large as the skin, so wherever the layout puts it, (60, 30) is on it.
    const char* const skins[] = {
        R"(<SKIN width="120" height="60"><IMAGE_ACTION_BUTTON action="CloseWindow" image="button.png"/></SKIN>)",
        R"(<SKIN width="120" height="60"><SYSTEM_ACTION_BUTTON action="CloseWindow" width="120" height="60"/></SKIN>)",
    };
    for (const char* skin : skins)
    {
        SCOPED_TRACE(skin);
        AppEngine::CGUISkinAboutDialog dialog(Write(skin).c_str(), 1.0);
        Describe(dialog);
        ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
        // The X window id is needed to turn a point of the window into a point of the screen.
        const unsigned long xid = NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(dialog.GetNativeObject()));
        ASSERT_NE(xid, 0u);
        // Clicks the button once the window shows, and gives up after about two seconds.
        int ticks = 0;
        bool clicked = false;
        bool gaveUp = false;
        // The timer runs every 5 ms, so tick 20, with the click, comes about 100 ms into the run.
        CT::CLambdaCommand tick([&] {
            ++ticks;
            if (ticks == 20)
            {
                int x = 0, y = 0;
                ::Window child = 0;
                // The pointer is moved in screen coordinates, so the server is asked where (60,
                // 30) of this window lies instead of assuming a window position.
                XTranslateCoordinates(input, xid, DefaultRootWindow(input), 60, 30, &x, &y, &child);
                clicked = CT::MovePointer(input, x, y) && CT::ClickButton(input, 1);
                // Sends the buffered requests and waits until the server has processed them.
                // Without it they could stay in this connection's buffer while the modal run
                // waits.
                XSync(input, False);
            }
            else if (ticks == 400 && dialog.IsCreated())
            {
                // Destroying the window lets RunModal return, so a click without effect ends in a
                // failed expectation and not in a test that hangs.
                gaveUp = true;
                dialog.DestroyNativeObject();
            }
        });
        GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        timers.AddTimer(5, &tick);
        {
            CORVEL_LEAKS_IGNORED_HERE;
            dialog.RunModal();
        }
        timers.RemoveTimer(&tick, false);
        EXPECT_TRUE(clicked);
        // The window is gone in both outcomes, so this flag is what tells a close by the click
        // from the forced one.
        EXPECT_FALSE(gaveUp) << "the click closed the window";
        EXPECT_FALSE(dialog.IsCreated());
        EXPECT_FALSE(dialog.IsModalRunning());
    }
    XCloseDisplay(input);
}

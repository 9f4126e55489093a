#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Core/CEventProvider.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IKeyboardTarget.h"
#include "X11/CLayerInputTest.h"

using namespace Corvel;
using Audio::PluginHost::CPluginEditorWindow;

namespace {

class CFakeEditor : public Audio::Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
    bool Open(void* parentView) override
    {
        openedIn = parentView;
        ++opens;
        return openSucceeds;
    }
    void Close() override { ++closes; }
    bool SetScaleFactor(double) override { return false; }
    void Idle() override { ++idles; }

    void Grow(std::int32_t width, std::int32_t height)
    {
        size = Core::C2DSize(width, height);
        sizeChanged.Notify();
    }

    Core::C2DSize size{200, 120};
    Core::CEventProvider sizeChanged;
    bool openSucceeds = true;
    void* openedIn = nullptr;
    int opens = 0;
    int closes = 0;
    int idles = 0;
};

class CFakeKeyEvent : public GUI::IKeyEvent
{
public:
    GUI::INativeEvent* GetNativeEvent() override { return nullptr; }
    int GetKeyCode() override { return 'a'; }
    signed char GetChar() override { return 'a'; }
    const char* GetText() override { return "a"; }
    bool IsModifierDown(int) override { return false; }
    int GetRepeatCount() override { return 0; }
};

// Sends every key it gets straight back into the window it watches.
class CReinjectingKeyHandler : public GUI::IKeyboardTarget
{
public:
    void OnKeyDown(const GUI::IKeyEvent& event) override
    {
        ++downs;
        window->GetKeyboardTarget()->OnKeyDown(event);
    }
    void OnKeyUp(const GUI::IKeyEvent& event) override
    {
        ++ups;
        window->GetKeyboardTarget()->OnKeyUp(event);
    }
    void OnKeyCharacter(const GUI::IKeyEvent&) override {}
    bool IsKeyHandled(const GUI::IKeyEvent&) override { return true; }
    void OnFocusGained(const GUI::IEvent&) override {}
    void OnFocusLost(const GUI::IEvent&) override {}

    CPluginEditorWindow* window = nullptr;
    int downs = 0;
    int ups = 0;
};

using CPluginEditorWindowX11 = Test::CLayerInputTest;

void PumpFor(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    Test::PumpLayerUntil([&] { return std::chrono::steady_clock::now() > until; });
}

} // namespace

TEST_F(CPluginEditorWindowX11, TitleIsPrefixAndPluginNameOrPlugInWithoutPlugin)
{
    struct Case
    {
        const char* prefix;
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {"Slot 1: ", nullptr, "Slot 1: Plug-In"},
        {"Slot 2: ", "Reverb", "Slot 2: Reverb"},
        {"", "Delay", "Delay"},
        {"Amp: Lead / ", "Drive", "Amp: Lead / Drive"},
    };
    for (const Case& c : cases) {
        CFakeEditor editor;
        CPluginEditorWindow window;
        window.SetTitlePrefix(c.prefix);
        EXPECT_TRUE(window.SetEditor(&editor, c.name, nullptr)) << c.title;
        EXPECT_STREQ(window.GetTitle(), c.title);
    }
}

TEST_F(CPluginEditorWindowX11, SamePrefixDoesNotRetitleButAnotherDoes)
{
    CFakeEditor editor;
    CPluginEditorWindow window;
    window.SetTitlePrefix("Slot 1: ");
    ASSERT_TRUE(window.SetEditor(&editor, "Reverb", nullptr));
    window.SetTitle("Renamed by hand");
    window.SetTitlePrefix("Slot 1: ");
    EXPECT_STREQ(window.GetTitle(), "Renamed by hand");
    window.SetTitlePrefix("Slot 2: ");
    EXPECT_STREQ(window.GetTitle(), "Slot 2: Reverb");
}

TEST_F(CPluginEditorWindowX11, WindowTakesTheEditorsSizeAndGrowsWithIt)
{
    CFakeEditor editor;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, "Reverb", nullptr));
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(200, 120));
    editor.Grow(480, 300);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(480, 300));
}

TEST_F(CPluginEditorWindowX11, EditorOpensInTheContentViewAndIdlesUntilTheWindowCloses)
{
    CFakeEditor editor;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, "Reverb", nullptr));
    EXPECT_NE(editor.openedIn, nullptr);
    EXPECT_NE(editor.openedIn, window.GetNativeObject());
    EXPECT_TRUE(PumpUntil([&] { return editor.idles >= 2; }));

    window.DestroyNativeObject();
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(window.GetEditor(), nullptr);
    const int idlesAtClose = editor.idles;
    PumpFor(std::chrono::milliseconds(160));
    EXPECT_EQ(editor.idles, idlesAtClose);
}

TEST_F(CPluginEditorWindowX11, AnEditorThatDoesNotOpenIsReportedAndNotIdled)
{
    CFakeEditor editor;
    editor.openSucceeds = false;
    CPluginEditorWindow window;
    EXPECT_FALSE(window.SetEditor(&editor, "Reverb", nullptr));
    PumpFor(std::chrono::milliseconds(120));
    EXPECT_EQ(editor.idles, 0);
    window.DestroyNativeObject();
    EXPECT_EQ(editor.closes, 0);
}

TEST_F(CPluginEditorWindowX11, NewOrNullEditorLetsGoOfThePreviousOne)
{
    CFakeEditor first;
    CFakeEditor second;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&first, "First", nullptr));
    ASSERT_TRUE(window.SetEditor(&second, "Second", nullptr));
    EXPECT_EQ(first.closes, 1);
    // The first editor's size no longer drives the window.
    first.Grow(640, 480);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(200, 120));

    EXPECT_FALSE(window.SetEditor(nullptr, "None", nullptr));
    EXPECT_EQ(second.closes, 1);
    EXPECT_EQ(window.GetEditor(), nullptr);
}

TEST_F(CPluginEditorWindowX11, DestroyingTheWindowClosesItsEditor)
{
    CFakeEditor editor;
    {
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(&editor, "Reverb", nullptr));
    }
    EXPECT_EQ(editor.closes, 1);
    // No size change reaches the gone window.
    editor.Grow(300, 300);
}

TEST_F(CPluginEditorWindowX11, KeyHandlerReinjectingAKeyGetsItAtMostTwicePerDirection)
{
    CReinjectingKeyHandler handler;
    CPluginEditorWindow window(&handler);
    handler.window = &window;
    CFakeKeyEvent key;
    ASSERT_TRUE(window.GetKeyboardTarget()->IsKeyHandled(key));
    window.GetKeyboardTarget()->OnKeyDown(key);
    EXPECT_EQ(handler.downs, 2);
    window.GetKeyboardTarget()->OnKeyUp(key);
    EXPECT_EQ(handler.ups, 2);
    // The guard unwinds: the next key is handed over again.
    window.GetKeyboardTarget()->OnKeyDown(key);
    EXPECT_EQ(handler.downs, 4);
}

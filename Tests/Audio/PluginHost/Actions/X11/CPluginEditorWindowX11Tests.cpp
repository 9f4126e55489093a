/*
 * Runs CPluginEditorWindow against a live X server and checks how it treats the editor it hosts:
 * titles, sizes, opening, idling, closing, key forwarding and scaling. Most tests hand a
 * CFakeEditor to SetEditor and then read the counters the fake kept; one goes through the VST2 and
 * VST3 adapters over fake modules. XTitle asks the server itself for a title, and PumpFor keeps
 * the main loop running for a fixed span. Editors are declared before their window, so that the
 * window is destroyed first and can still call Close on them.
 */
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Audio/VSTHost/CVSTEditorAdapter.h"
#include "Core/CEventProvider.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IKeyboardTarget.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11ErrorTrap.h"
#include "Tests/Audio/VST3Host/CFakePlugView.h"
#include "Tests/Audio/VSTHost/CParamTestEffect.h"
#include "X11/CLayerInputTest.h"

using namespace Corvel;
using Audio::PluginHost::CPluginEditorWindow;

namespace {

// Records what the window calls and gives scripted answers: openSucceeds decides what Open
// returns, scalesItself whether a scale is accepted. It counts and asserts nothing, so a test can
// tell one Close from none or two.
class CFakeEditor : public Audio::Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
    bool Open(void* parentView) override
    {
        openedIn = parentView;
        ++opens;
        // Runs while the window is still inside SetEditor, which lets a test look at the window
        // halfway through opening.
        if (onOpen)
            onOpen(parentView);
        return openSucceeds;
    }
    void Close() override { ++closes; }
    // A scaling editor takes the scale on its unscaled size.
    bool SetScaleFactor(double scale) override
    {
        // Recorded before the refusal below, so a refused scale still shows up in the list.
        scales.push_back(scale);
        if (!scalesItself)
            return false;
        // Computed from unscaled and not from size, so that scales do not multiply: 200x120 at 2.0
        // gives 400x240, and 1.0 after that gives 200x120 again.
        size = Core::C2DSize(static_cast<std::int32_t>(unscaled.width * scale),
                             static_cast<std::int32_t>(unscaled.height * scale));
        // The event carries no size, so size must already hold the new value when a listener asks
        // for it.
        sizeChanged.Notify();
        return true;
    }
    void Idle() override { ++idles; }

    // Acts as an editor that resizes on its own. It leaves unscaled alone, so a later
    // SetScaleFactor starts from the old unscaled size.
    void Grow(std::int32_t width, std::int32_t height)
    {
        size = Core::C2DSize(width, height);
        sizeChanged.Notify();
    }

    Core::C2DSize unscaled{200, 120};
    // Takes its value from unscaled, which therefore has to be declared first: members are
    // initialised in declaration order.
    Core::C2DSize size = unscaled;
    Core::CEventProvider sizeChanged;
    bool scalesItself = true;
    std::vector<double> scales;
    std::function<void(void*)> onOpen;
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
        // Counted before the key is sent on, so the nested call that arrives while this one is
        // still running is counted too. Only the window's own limit ends the exchange.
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

    // Set after construction, because the window takes the handler in its constructor and so comes
    // into being second.
    CPluginEditorWindow* window = nullptr;
    int downs = 0;
    int ups = 0;
};

using CPluginEditorWindowX11 = Test::CLayerInputTest;

const Audio::DSP::CFilterProductInfo kReverb("Ferrand Audio", "Reverb");

// The title the X server holds for the window under the view (or the window itself).
std::string XTitle(Display* display, void* nativeWindowOrView)
{
    auto object = static_cast<NativeUI::id>(nativeWindowOrView);
    // A view answers with the window it sits in. When the answer is null, the object itself is
    // taken as the window.
    NativeUI::id window = NativeUI::objc_msgSend<NativeUI::id>(object, NativeUI::sel_registerName("window"));
    // Waits until the server has handled what the toolkit sent. The title is read through the
    // display passed in, and X keeps requests in order only within one connection.
    XSync(Platform::CX11Display::Get(), False);
    XTextProperty text{};
    if (XGetWMName(display, NativeUI::NativeUIWindowXID(window != nullptr ? window : object), &text) == 0)
        return "<none>";
    std::string title(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
    return title;
}

std::string XTitle(Display* display, CPluginEditorWindow& window)
{
    return XTitle(display, window.GetNativeObject());
}

// The condition looks at nothing but the clock, so timers and events are served for the whole
// span. It is for showing that something does not happen, where there is no event to wait for.
void PumpFor(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    Test::PumpLayerUntil([&] { return std::chrono::steady_clock::now() > until; });
}

} // namespace

// Prefix and name are joined as they stand, with no separator added. A null product and a product
// with an empty name both end in "Plug-In".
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
        {"Slot 3: ", "", "Slot 3: Plug-In"},
    };
    for (const Case& c : cases) {
        CFakeEditor editor;
        CPluginEditorWindow window;
        window.SetTitlePrefix(c.prefix);
        const Audio::DSP::CFilterProductInfo product("Ferrand Audio", c.name);
        EXPECT_TRUE(window.SetEditor(&editor, c.name != nullptr ? &product : nullptr, nullptr, false)) << c.title;
        EXPECT_STREQ(window.GetTitle(), c.title);
        // GetTitle gives the window's own record, this the server's; the two have to agree.
        EXPECT_EQ(XTitle(m_Input, window), c.title);
    }
}

// The title set by hand is a marker. It survives the prefix already in force, which shows that no
// title was built, and is replaced once the prefix differs.
TEST_F(CPluginEditorWindowX11, SamePrefixDoesNotRetitleButAnotherDoes)
{
    CFakeEditor editor;
    CPluginEditorWindow window;
    window.SetTitlePrefix("Slot 1: ");
    ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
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
    ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(200, 120));
    // Reaches the window through the size event alone, so the check after it fails if the window
    // does not listen.
    editor.Grow(480, 300);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(480, 300));
}

TEST_F(CPluginEditorWindowX11, EditorOpensInTheContentViewAndIdlesUntilTheWindowCloses)
{
    CFakeEditor editor;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
    EXPECT_NE(editor.openedIn, nullptr);
    EXPECT_NE(editor.openedIn, window.GetNativeObject());
    // Two idles, because one would not show that idling repeats.
    EXPECT_TRUE(PumpUntil([&] { return editor.idles >= 2; }));

    window.DestroyNativeObject();
    EXPECT_EQ(editor.closes, 1);
    EXPECT_EQ(window.GetEditor(), nullptr);
    // Taken after the close, so earlier idles do not matter; 160 ms of running loop must add none.
    const int idlesAtClose = editor.idles;
    PumpFor(std::chrono::milliseconds(160));
    EXPECT_EQ(editor.idles, idlesAtClose);
}

TEST_F(CPluginEditorWindowX11, AModulesEditorOpensInAnXWindowOfTheDefaultVisualInsideOursUntilItCloses)
{
    const auto detach = [](CPluginEditorWindow& window) { window.SetEditor(nullptr, nullptr, nullptr, false); };
    const struct
    {
        const char* module;
        bool vst3;
        // Of our window: a module's sizes are the server's pixels.
        double scale;
        void (*close)(CPluginEditorWindow&);
    } cases[] = {
        {"VST2, detached", false, 1.0, detach},
        {"VST2, window closed", false, 2.0, [](CPluginEditorWindow& window) { window.DestroyNativeObject(); }},
        {"VST3, detached", true, 2.0, detach},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // Set anew for each case, so that the scale of the case before does not carry over.
        NativeUI::NativeUISetBackingScaleOverride(c.scale);
        Corvel::Test::CParamTestEffect effect(0, true);
        Audio::VSTHost::CVSTEditorAdapter vst2(effect.Effect());
        Corvel::Test::CFakePlugView view;
        // Reference-counted: released, never deleted.
        std::unique_ptr<Audio::VST3Host::CVST3EditorAdapter, void (*)(Audio::VST3Host::CVST3EditorAdapter*)> vst3(
            new Audio::VST3Host::CVST3EditorAdapter(&view), [](Audio::VST3Host::CVST3EditorAdapter* e) { e->release(); });
        Audio::Plugin::IPluginEditor& editor = c.vst3 ? static_cast<Audio::Plugin::IPluginEditor&>(*vst3) : vst2;
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
        // The fakes keep their parent as a pointer whose value is the X window id, so it is
        // converted to a number and never followed.
        const auto xid = reinterpret_cast<std::uintptr_t>(c.vst3 ? view.attachedParent : effect.editorParent);
        ASSERT_NE(xid, 0U);
        XWindowAttributes attributes{};
        {
            // Xlib's default answer to an error is to end the program. The trap turns a bad id
            // into a failed End, and so into an ordinary test failure.
            Platform::CX11ErrorTrap trap(m_Input);
            XGetWindowAttributes(m_Input, xid, &attributes);
            ASSERT_TRUE(trap.End()) << "an X window id, not a view";
        }
        // X refuses a child window whose depth does not fit its visual. A module creating children
        // with the default visual and its parent's depth needs both to be the screen's defaults.
        EXPECT_EQ(XVisualIDFromVisual(attributes.visual),
                  XVisualIDFromVisual(DefaultVisual(m_Input, DefaultScreen(m_Input))));
        EXPECT_EQ(attributes.depth, DefaultDepth(m_Input, DefaultScreen(m_Input)));
        EXPECT_EQ(Core::C2DSize(attributes.width, attributes.height), editor.GetSize());
        EXPECT_EQ(editor.GetSize(), c.vst3 ? Core::C2DSize(400, 300) : Core::C2DSize(320, 240))
            << "the size once open";
        // Only the parent is wanted, but the call also allocates the list of children, which the
        // caller has to free.
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ASSERT_NE(XQueryTree(m_Input, xid, &root, &parent, &children, &count), 0);
        if (children != nullptr)
            XFree(children);
        // The module's window is a direct child of ours, so parent can stand for our window in the
        // size check below.
        EXPECT_EQ(parent, NativeUI::NativeUIWindowXID(static_cast<NativeUI::id>(window.GetNativeObject())));

        // The module asks for a new size its own way; its parent follows.
        VST3::ViewRect bigger{0, 0, 500, 400};
        if (c.vst3)
            view.frame->resizeView(&view, &bigger);
        else
            vst2.SetSize(500, 400);
        XGetWindowAttributes(m_Input, xid, &attributes);
        EXPECT_EQ(Core::C2DSize(attributes.width, attributes.height), Core::C2DSize(500, 400));
        XGetWindowAttributes(m_Input, parent, &attributes);
        EXPECT_EQ(Core::C2DSize(attributes.width, attributes.height), Core::C2DSize(500, 400)) << "our window";
        // Client sizes are in points: 500x400 pixels are 250x200 points at scale 2.0 and stay
        // 500x400 at 1.0.
        EXPECT_EQ(window.GetClientSize(), Core::C2DSize(static_cast<std::int32_t>(500 / c.scale),
                                                        static_cast<std::int32_t>(400 / c.scale)))
            << "in points";

        c.close(window);
        EXPECT_TRUE(c.vst3 ? !view.calls.empty() && view.calls.back() == "removed" : !effect.editorOpen)
            << "the editor closed";
        Platform::CX11ErrorTrap trap(m_Input);
        XGetWindowAttributes(m_Input, xid, &attributes);
        // Here the X error is the wanted result: the id no longer names a window.
        EXPECT_FALSE(trap.End()) << "the window went with the editor";
    }
}

// A Close answers only an Open that succeeded. SetEditor returns false here, and destroying the
// window afterwards must not close an editor that never opened.
TEST_F(CPluginEditorWindowX11, AnEditorThatDoesNotOpenIsReportedAndNotIdled)
{
    CFakeEditor editor;
    editor.openSucceeds = false;
    CPluginEditorWindow window;
    EXPECT_FALSE(window.SetEditor(&editor, &kReverb, nullptr, false));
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
    ASSERT_TRUE(window.SetEditor(&first, &kReverb, nullptr, false));
    ASSERT_TRUE(window.SetEditor(&second, &kReverb, nullptr, false));
    EXPECT_EQ(first.closes, 1);
    // The first editor's size no longer drives the window.
    first.Grow(640, 480);
    EXPECT_EQ(window.GetClientSize(), Core::C2DSize(200, 120));

    // False because no editor is open afterwards; the product passed along does not change that.
    EXPECT_FALSE(window.SetEditor(nullptr, &kReverb, nullptr, false));
    EXPECT_EQ(second.closes, 1);
    EXPECT_EQ(window.GetEditor(), nullptr);
}

// The inner scope ends the window while the editor lives on, so a size listener left behind would
// be called on a destroyed object.
TEST_F(CPluginEditorWindowX11, DestroyingTheWindowClosesItsEditor)
{
    CFakeEditor editor;
    {
        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
    }
    EXPECT_EQ(editor.closes, 1);
    // No size change reaches the gone window.
    editor.Grow(300, 300);
}

// For one key the window calls the handler, the handler sends the key back, and the window calls
// it a second time. What that nested call sends back is not handed over, so the count stops at 2.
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

TEST_F(CPluginEditorWindowX11, EditorOpensUnderTheLoadingTitleAndTheWindowIsRetitledAfter)
{
    CFakeEditor editor;
    std::string titleWhileOpening;
    // The title has to be read from within Open, because it has been replaced by the time
    // SetEditor returns.
    editor.onOpen = [&](void* view) { titleWhileOpening = XTitle(m_Input, view); };
    CPluginEditorWindow window;
    window.SetTitlePrefix("Slot 1: ");
    ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, false));
    EXPECT_EQ(titleWhileOpening, "Loading...");
    EXPECT_EQ(XTitle(m_Input, window), "Slot 1: Reverb");
}

// Each entry of autoScaleAtEachShow is one SetEditor call with the same editor, and scalesHanded
// lists what the editor was given over all of them. An accepted 2.0 is undone with 1.0; after a
// refused 2.0 there is nothing to undo, so nothing more is sent.
TEST_F(CPluginEditorWindowX11, AutoScaleHandsTheEditorTheBackingScaleAndTurningItOffUndoesIt)
{
    struct Case
    {
        const char* name;
        bool scalesItself;
        std::vector<bool> autoScaleAtEachShow;
        std::vector<double> scalesHanded;
        Core::C2DSize finalSize;
    };
    const Case cases[] = {
        {"off leaves the editor alone", true, {false, false}, {}, {200, 120}},
        {"on scales the editor and the window", true, {true}, {2.0}, {400, 240}},
        {"on then off brings it back", true, {true, false}, {2.0, 1.0}, {200, 120}},
        {"off after an editor that refused is not undone", false, {true, false}, {2.0}, {200, 120}},
    };
    NativeUI::NativeUISetBackingScaleOverride(2.0);
    for (const Case& c : cases) {
        CFakeEditor editor;
        editor.scalesItself = c.scalesItself;
        CPluginEditorWindow window;
        for (const bool autoScale : c.autoScaleAtEachShow)
            ASSERT_TRUE(window.SetEditor(&editor, &kReverb, nullptr, autoScale)) << c.name;
        EXPECT_EQ(editor.scales, c.scalesHanded) << c.name;
        EXPECT_EQ(window.GetClientSize(), c.finalSize) << c.name;
    }
}

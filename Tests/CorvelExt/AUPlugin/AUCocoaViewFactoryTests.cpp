/*
 * Checks CreateEditorView with an editor that shows a view, one that refuses to open, one without
 * the native interface, and no editor at all. The editor doubles record whether they were opened
 * and shown, and the live object count taken before and after the call exposes any view that was
 * left behind.
 */
#include "CorvelExt/AUPlugin/AUCocoaViewFactory.h"

#include <gtest/gtest.h>

#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Core/CEventProvider.h"
#include "Platform/NativeUI/NativeView.h"

using namespace CorvelExt::AUPlugin;
using namespace NativeUI;

namespace
{

// An editor that puts a view of its own at (5, 7) into the parent it is opened in, or
// refuses to open.
class CViewEditor : public Corvel::Audio::Plugin::ICustomPluginGUI, public Corvel::Audio::Plugin::IPluginGUI
{
public:
    explicit CViewEditor(bool opens) : m_Opens(opens) {}
    ~CViewEditor() override
    {
        // Gives up the reference from the view's creation. It is separate from the one
        // CreateEditorView hands its caller, so a test has to release that one itself.
        if (m_View != nullptr)
            objc_msgSend(m_View, sel_registerName("release"));
    }
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
    void* GetNativeHandle() override { return m_View; }
    bool Open(void* parent) override
    {
        ++opened;
        if (!m_Opens)
            return false;
        // The origin is deliberately not zero: if the factory left the frame alone, the test would
        // read (5, 7) instead of (0, 0).
        m_View = NativeUICreateView(CGRect{{5.0, 7.0}, {30.0, 20.0}});
        objc_msgSend<void, id>(static_cast<id>(parent), sel_registerName("addSubview:"), m_View);
        return true;
    }
    void Close() override {}
    bool SetScaleFactor(double) override { return true; }
    void SetVisible(bool visible) override { shown = visible; }
    Corvel::Core::C2DSize GetSize() const override { return Corvel::Core::C2DSize(30, 20); }
    Corvel::Core::IEventProvider& GetResizeEvent() override { return m_Resized; }

    int opened = 0;
    bool shown = false;

private:
    bool m_Opens;
    id m_View = nullptr;
    Corvel::Core::CEventProvider m_Resized;
};

// An editor without a native face.
class CFacelessEditor : public Corvel::Audio::Plugin::ICustomPluginGUI
{
public:
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
};

TEST(AUCocoaViewFactory, TheEditorViewComesRetainedAtTheOriginOutOfItsTemporaryParent)
{
    CViewEditor editor(true);
    // The editor creates its view in Open and not in its constructor, so the view is not yet part
    // of this count.
    const std::int64_t before = NativeUILiveObjectCount();
    id view = CreateEditorView(&editor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, editor.GetNativeHandle());
    EXPECT_EQ(editor.opened, 1);
    EXPECT_TRUE(editor.shown);
    EXPECT_EQ(objc_msgSend<id>(view, sel_registerName("superview")), nullptr);
    const CGRect frame = objc_msgSend<CGRect>(view, sel_registerName("frame"));
    EXPECT_EQ(frame.origin.x, 0.0);
    EXPECT_EQ(frame.origin.y, 0.0);
    // The editor's view and nothing else lives on: the temporary parent is gone.
    EXPECT_EQ(NativeUILiveObjectCount(), before + 1);
    // One reference belongs to the editor and one to the caller. The release below drops the
    // caller's while the editor is still alive, and the editor's destructor drops the last.
    EXPECT_EQ(objc_msgSend<std::uint64_t>(view, sel_registerName("retainCount")), 2u);
    objc_msgSend(view, sel_registerName("release"));
}

TEST(AUCocoaViewFactory, NoViewAndNothingLeftForAnEditorThatCannotShowOne)
{
    CViewEditor refusing(false);
    CFacelessEditor faceless;
    struct SCase
    {
        const char* name;
        Corvel::Audio::Plugin::ICustomPluginGUI* editor;
    } const cases[] = {{"none", nullptr}, {"no native face", &faceless}, {"open fails", &refusing}};
    for (const SCase& one : cases)
    {
        SCOPED_TRACE(one.name);
        const std::int64_t before = NativeUILiveObjectCount();
        EXPECT_EQ(CreateEditorView(one.editor), nullptr);
        EXPECT_EQ(NativeUILiveObjectCount(), before);
    }
    // Proves that the null result came from Open returning false, and not from the editor being
    // turned down before it was asked.
    EXPECT_EQ(refusing.opened, 1);
}

} // namespace

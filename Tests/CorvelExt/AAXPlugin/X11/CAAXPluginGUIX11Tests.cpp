// The AAX editor object between a host and an editor under the test's own Xvfb: the size
// asked before a view, the host's X window as the view container, and resizes.

#include "CorvelExt/AAXPlugin/CAAXPluginGUI.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Core/CEventProvider.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameters.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_IViewContainer.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/Support/Probe/ProbeProduct.h"
#include "X11/CLayerInputTest.h"

using namespace CorvelExt::AAXPlugin;
using namespace NativeUI;

// The wrapper links a product; these tests build no instance of it.
const Corvel::TestSupport::SProbeProduct& Corvel::TestSupport::GetProbeProduct()
{
    // A function-local static keeps the returned reference valid for the rest of the run.
    static const SProbeProduct product{};
    return product;
}

namespace
{

SEL Sel(const char* name)
{
    return sel_registerName(name);
}

// An editor that opens a view of its size in the parent it is given and tells of resizes.
class CSizedEditor : public Corvel::Audio::Plugin::ICustomPluginGUI, public Corvel::Audio::Plugin::IPluginGUI
{
public:
    // Gives the view back if nobody closed the editor before; Close does nothing when there is no
    // view.
    ~CSizedEditor() override { Close(); }
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
    void* GetNativeHandle() override { return m_View; }
    // Counts and records the call before looking at the parent, so refused calls with a null
    // parent show up in opened and parents too. An existing view is reused and moved to the new
    // parent; otherwise one is created at the current width and height.
    bool Open(void* parent) override
    {
        ++opened;
        parents.push_back(static_cast<id>(parent));
        if (parent == nullptr)
            return false;
        if (m_View == nullptr)
            m_View = NativeUICreateView(CGRect{{0.0, 0.0}, {double(width), double(height)}});
        objc_msgSend(m_View, Sel("removeFromSuperview"));
        objc_msgSend<void, id>(static_cast<id>(parent), Sel("addSubview:"), m_View);
        return true;
    }
    // Safe to repeat, which the fixture relies on: the GUI object, TearDown and the destructor may
    // each end up here. The view is detached before its reference is released, and the null
    // pointer makes the next Open build a new view and lets tests recognise a closed editor.
    void Close() override
    {
        if (m_View == nullptr)
            return;
        objc_msgSend(m_View, Sel("removeFromSuperview"));
        objc_msgSend(m_View, Sel("release"));
        m_View = nullptr;
    }
    bool SetScaleFactor(double) override { return true; }
    void SetVisible(bool visible) override { shown = visible; }
    Corvel::Core::C2DSize GetSize() const override { return Corvel::Core::C2DSize(width, height); }
    Corvel::Core::IEventProvider& GetResizeEvent() override { return m_Resized; }
    // The new size is stored before the event fires, because a listener that calls GetSize during
    // Notify must see it. The editor's own view keeps its old frame.
    void Resize(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        m_Resized.Notify();
    }

    // Width and height differ, so a mix-up of horz and vert cannot pass unnoticed.
    int width = 300;
    int height = 140;
    int opened = 0;
    bool shown = false;
    std::vector<id> parents;

private:
    id m_View = nullptr;
    Corvel::Core::CEventProvider m_Resized;
};

// The data model object as far as the GUI object asks it: the 'igui' block.
class CEditorParameters : public AAX_CEffectParameters
{
public:
    // Hands out the editor's address, not the editor: the bytes copied are those of the pointer
    // itself. The copy is limited to the caller's buffer, but written reports the full answerSize.
    // With an 8-byte buffer and answerSize 16, 8 bytes are copied and 16 reported, so the caller
    // has to compare written with the pointer size before using the value.
    AAX_Result GetCustomData(AAX_CTypeID blockID, std::uint32_t size, void* data, std::uint32_t* written) override
    {
        if (blockID != CAAXPluginParameters::kEditorBlockID || fails)
            return AAX_ERROR_UNIMPLEMENTED;
        const std::uint32_t given = answerSize < size ? answerSize : size;
        std::memcpy(data, &editor, given);
        *written = answerSize;
        return AAX_SUCCESS;
    }
    // Not owned; the editor must outlive this object's use by a GUI object.
    Corvel::Audio::Plugin::ICustomPluginGUI* editor = nullptr;
    std::uint32_t answerSize = sizeof(void*);
    bool fails = false;
};

class CViewContainer : public AAX_IViewContainer
{
public:
    CViewContainer(std::int32_t type, void* pointer) : m_Type(type), m_Pointer(pointer) {}
    std::int32_t GetType() const override { return m_Type; }
    void* GetPtr() const override { return m_Pointer; }
    // Accepts any size and logs it in order, so a test can count the requests as well as check
    // their values.
    AAX_Result SetViewSize(const AAX_Point& size) override
    {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    std::vector<AAX_Point> sizes;

private:
    std::int32_t m_Type;
    void* m_Pointer;
};

class CAAXPluginGUIX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to stop by itself before it uses m_Input.
        if (IsSkipped() || HasFatalFailure())
            return;
        parameters.editor = &editor;
        gui.reset(static_cast<CAAXPluginGUI*>(CAAXPluginGUI::Create()));
        ASSERT_NE(gui, nullptr);
        ASSERT_EQ(gui->Initialize(&parameters, nullptr), AAX_SUCCESS);
        m_Host = XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 50, 50, 400, 300, 0, 0, 0xFFFFFF);
        XMapWindow(m_Input, m_Host);
        // Makes the server process the create and map requests before the window's XID is handed
        // to code that may use another connection.
        XSync(m_Input, False);
    }
    // The GUI object goes first, while the editor and host window it may still refer to exist. The
    // null checks cover a SetUp that stopped early and a test that deleted gui itself. The base
    // comes last because XDestroyWindow still needs m_Input.
    void TearDown() override
    {
        if (gui != nullptr)
            gui->Uninitialize();
        gui.reset();
        editor.Close();
        if (m_Host != 0)
            XDestroyWindow(m_Input, m_Host);
        CLayerInputTest::TearDown();
    }
    // The pointer carries the XID as a number and must not be dereferenced.
    void* HostView() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_Host)); }

    CSizedEditor editor;
    CEditorParameters parameters;
    // Declared after editor and parameters, so it is destroyed before the objects it uses.
    std::unique_ptr<CAAXPluginGUI> gui;
    Window m_Host = 0;
};

TEST_F(CAAXPluginGUIX11, TheSizeAskedBeforeAViewOpensTheEditorInAHiddenNullWindow)
{
    AAX_Point size;
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 140.0f);
    EXPECT_EQ(size.horz, 300.0f);
    ASSERT_EQ(editor.opened, 1);
    id window = objc_msgSend<id>(static_cast<id>(editor.GetNativeHandle()), Sel("window"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Corvel::GUI::Private::IsNullWindow(window));
    EXPECT_EQ(objc_msgSend<BOOL>(window, Sel("isVisible")), NO);
    // The window is created over the platform's connection but inspected over the test's, hence
    // the sync in between. The map state confirms on the server what isVisible says in the
    // toolkit.
    XWindowAttributes attributes{};
    XSync(Corvel::Platform::CX11Display::Get(), False);
    ASSERT_NE(XGetWindowAttributes(m_Input, NativeUIWindowXID(window), &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    // Asked again, the open editor is not opened a second time.
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(editor.opened, 1);
}

TEST_F(CAAXPluginGUIX11, TheSizeAskedOffTheMainThreadLeavesTheEditorUnopened)
{
    AAX_Point size;
    AAX_Result result = AAX_ERROR_NULL_OBJECT;
    // Joining at once makes it valid to read result and size here. The size still comes from the
    // editor, but a call off the main thread must not open a view.
    std::thread([&] { result = gui->GetViewSize(&size); }).join();
    ASSERT_EQ(result, AAX_SUCCESS);
    EXPECT_EQ(size.vert, 140.0f);
    EXPECT_EQ(size.horz, 300.0f);
    EXPECT_EQ(editor.opened, 0);
}

TEST_F(CAAXPluginGUIX11, WithoutAnEditorTheSizeIsZeroAndANullPointerIsRefused)
{
    EXPECT_EQ(gui->GetViewSize(nullptr), AAX_ERROR_NULL_OBJECT);
    struct SCase
    {
        const char* name;
        // Breaks one property of an otherwise good parameters object. The two byte counts stand on
        // either side of the 8 bytes of a 64-bit pointer, and both must be treated as no editor.
        void (*spoil)(CEditorParameters&);
    } const cases[] = {
        {"null editor", [](CEditorParameters& p) { p.editor = nullptr; }},
        {"the block fails", [](CEditorParameters& p) { p.fails = true; }},
        {"fewer bytes", [](CEditorParameters& p) { p.answerSize = 4; }},
        {"more bytes", [](CEditorParameters& p) { p.answerSize = 16; }},
    };
    for (const SCase& one : cases)
    {
        SCOPED_TRACE(one.name);
        CEditorParameters spoilt;
        spoilt.editor = &editor;
        one.spoil(spoilt);
        std::unique_ptr<CAAXPluginGUI> other(static_cast<CAAXPluginGUI*>(CAAXPluginGUI::Create()));
        ASSERT_EQ(other->Initialize(&spoilt, nullptr), AAX_SUCCESS);
        AAX_Point size;
        // Prefilled with 7 so that the zeros below must have been written by the call.
        size.vert = size.horz = 7.0f;
        EXPECT_EQ(other->GetViewSize(&size), AAX_SUCCESS);
        EXPECT_EQ(size.vert, 0.0f);
        EXPECT_EQ(size.horz, 0.0f);
        other->Uninitialize();
    }
    EXPECT_EQ(editor.opened, 0);
}

TEST_F(CAAXPluginGUIX11, AHostWindowContainerShowsTheEditorInTheIsolationWidgetAndAnotherTypeNothing)
{
    // A container of an unsupported type is accepted with success, yet the editor stays closed.
    CViewContainer other(0, HostView());
    ASSERT_EQ(gui->SetViewContainer(&other), AAX_SUCCESS);
    EXPECT_EQ(editor.opened, 0);
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);

    CViewContainer host(AAX_eViewContainer_Type_NativeView, HostView());
    ASSERT_EQ(gui->SetViewContainer(&host), AAX_SUCCESS);
    ASSERT_EQ(editor.opened, 1);
    EXPECT_TRUE(editor.shown);
    id view = static_cast<id>(editor.GetNativeHandle());
    ASSERT_NE(view, nullptr);
    id isolation = objc_msgSend<id>(view, Sel("superview"));
    ASSERT_NE(isolation, nullptr);
    EXPECT_EQ(editor.parents.back(), isolation);
    // The isolation view takes the editor's 300 x 140, not the 400 x 300 of the host window.
    const CGRect frame = objc_msgSend<CGRect>(isolation, Sel("frame"));
    EXPECT_EQ(frame.size.width, 300.0);
    EXPECT_EQ(frame.size.height, 140.0);
    id window = objc_msgSend<id>(view, Sel("window"));
    EXPECT_EQ(NativeUIWindowHostXID(window), m_Host);
    EXPECT_FALSE(Corvel::GUI::Private::IsNullWindow(window));

    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(editor.GetNativeHandle(), nullptr) << "the editor is closed";
}

TEST_F(CAAXPluginGUIX11, OpenCloseOpenLeavesOneResizeListenerAndTheHostViewFollowsAZoom)
{
    CViewContainer host(AAX_eViewContainer_Type_NativeView, HostView());
    ASSERT_EQ(gui->SetViewContainer(&host), AAX_SUCCESS);
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    ASSERT_EQ(gui->SetViewContainer(&host), AAX_SUCCESS);
    ASSERT_EQ(editor.opened, 2);
    // Drops any requests made while attaching, so the count below belongs to the resize alone.
    host.sizes.clear();

    // 300 x 140 becomes 450 x 210. A listener left over from the first open would log a second
    // request for the same event.
    editor.Resize(editor.width * 3 / 2, editor.height * 3 / 2);
    ASSERT_EQ(host.sizes.size(), 1u) << "one listener";
    EXPECT_EQ(host.sizes[0].vert, 210.0f);
    EXPECT_EQ(host.sizes[0].horz, 450.0f);
    id isolation = objc_msgSend<id>(static_cast<id>(editor.GetNativeHandle()), Sel("superview"));
    const CGRect frame = objc_msgSend<CGRect>(isolation, Sel("frame"));
    EXPECT_EQ(frame.size.width, 450.0);
    EXPECT_EQ(frame.size.height, 210.0);
}

TEST_F(CAAXPluginGUIX11, AGUIObjectDeletedWithItsViewLeavesNoListenerOnTheEditor)
{
    CViewContainer host(AAX_eViewContainer_Type_NativeView, HostView());
    ASSERT_EQ(gui->SetViewContainer(&host), AAX_SUCCESS);
    // Deleted without taking the view away first.
    gui.reset();
    // Fires the event after the GUI object is gone; a listener still registered would be called on
    // a deleted object. The log was not cleared in this test, so it being empty also means that
    // attaching requested no size.
    editor.Resize(320, 150);
    EXPECT_TRUE(host.sizes.empty());
    EXPECT_EQ(editor.GetNativeHandle(), nullptr);
}

} // namespace

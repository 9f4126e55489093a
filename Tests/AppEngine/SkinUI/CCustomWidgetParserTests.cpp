/*
 * Tests how an element registered through CCustomWidgetParser becomes a widget of the skin: its
 * size, mouse sensitivity, connection, drawing, mouse routing and destruction. CFakeFactory makes
 * fake widgets from a spec that the test edits first, and each widget writes what happens to it
 * into the journal it shares with the test. The usual order is to set the spec, call AddFake,
 * build some markup and then read the wrapper and the journal. The pre-parse test registers its
 * elements differently, and the ownership test uses the parser without a skin.
 */
#include "AppEngine/SkinUI/CCustomWidgetParser.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "AppEngine/SkinUI/IAppGuiConnect.h"
#include "AppEngine/SkinUI/IAppGuiNotifier.h"
#include "AppEngine/SkinUI/ICustomWidget.h"
#include "AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "AppEngine/SkinUI/ICustomWidgetKeyboardTarget.h"
#include "AppEngine/SkinUI/ICustomWidgetMouseTarget.h"
#include "Core/CNamedAttributes.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Graphics/CairoGlue.h"
#include "Graphics/IAdaptedDrawSurface.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Tests/AppEngine/SkinUI/CClickEvent.h"
#include "Tests/AppEngine/SkinUI/LinkedElementsFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::CLinkedElementsFixture;

// What the fake widgets of one test did.
struct SJournal
{
    int connects = 0;
    int disconnects = 0;
    int destroyed = 0;
    // Whether "corvelUI.current_widget" resolved during the latest Connect; each connect
    // overwrites it.
    bool currentWidgetFound = false;
    // The log the widget held at the moment of Connect, null when it had none.
    Core::IMessageLog* logWhileConnecting = nullptr;
    // Taken from the model during Connect and not owned. In a normal build it is the wrapper
    // around the widget.
    IAppGuiNotifier* notifier = nullptr;
};

// How a fake widget behaves. The defaults give one of 120 by 40 that draws, connects successfully
// and has no mouse interface.
struct SWidgetSpec
{
    bool graphics = true;
    bool mouse = false;
    // The answer of every mouse handler. It matters only together with mouse, since GetMouseTarget
    // otherwise returns null.
    bool handlesMouse = false;
    bool connects = true;
    std::int32_t width = 120;
    std::int32_t height = 40;
};

// A widget that fills a large red square around its rectangle: only the surface's clip
// keeps the paint inside the widget.
class CFakeWidget : public ICustomWidget,
                    public ICustomWidgetGraphics,
                    public ICustomWidgetMouseTarget,
                    public ICustomWidgetKeyboardTarget
{
public:
    CFakeWidget(const SWidgetSpec& spec, SJournal& journal) : spec(spec), m_Journal(journal) {}

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_pLog;
        m_pLog = log;
        return previous;
    }
    bool Connect(IAppGuiConnect& model) override
    {
        ++m_Journal.connects;
        m_Journal.logWhileConnecting = m_pLog;
        m_Journal.notifier = model.GetNotifier();
        m_Journal.currentWidgetFound = model.GetObject("corvelUI.current_widget") != nullptr;
        // The result is ignored on purpose of the lookup itself: asking is enough for the
        // pre-parse pass to mark "volume" as required.
        model.GetObject("volume");
        return spec.connects;
    }
    void Disconnect() override { ++m_Journal.disconnects; }
    ICustomWidgetGraphics* GetGraphics() override { return spec.graphics ? this : nullptr; }
    ICustomWidgetKeyboardTarget* GetKeyboardTarget() override { return this; }
    ICustomWidgetMouseTarget* GetMouseTarget() override { return spec.mouse ? this : nullptr; }
    void Destroy() override
    {
        // The journal is written before the delete, because the reference to it goes with the
        // widget.
        ++m_Journal.destroyed;
        delete this;
    }

    std::int32_t GetPreferredWidth() override { return spec.width; }
    std::int32_t GetPreferredHeight() override { return spec.height; }
    void SetWidth(std::int32_t) override {}
    void SetHeight(std::int32_t) override {}
    void Draw(CGContextRef context, double, double) override
    {
        // Cairo paints straight onto the bitmap's surface, and a new cairo context starts without
        // the transform and clip of the Core Graphics context. Both are therefore copied over by
        // hand before anything is filled.
        cairo_surface_t* target = CGBitmapContextCreateCairoSurface(context);
        cairo_t* cr = cairo_create(target);
        const CGAffineTransform m = CGContextGetCTM(context);
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_set_matrix(cr, &matrix);
        // The clip box comes in user space, so it has to be added after the matrix is set. With
        // the identity matrix still in place it would be taken as device pixels and land in the
        // wrong spot.
        const CGRect clip = CGContextGetClipBoundingBox(context);
        cairo_rectangle(cr, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        // The square spans -100 to 300 on both axes, far past a 20 by 10 widget, so a missing clip
        // shows up as red outside it.
        cairo_rectangle(cr, -100, -100, 400, 400);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
    }
    bool IsTransparent() override { return false; }
    bool HitTest(std::int32_t, std::int32_t) override { return true; }

    // Returning true claims the event for the widget; false lets the wrapper pass it on to the
    // light widget's own handling.
    bool OnLeftButtonDown(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnLeftButtonUp(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnLeftClick(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnLeftDoubleClick(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnRightButtonDown(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnRightButtonUp(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnRightClick(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnRightDoubleClick(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseEnter(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseMove(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseHover(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseExit(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseDrag(const GUI::IMouseEvent&) override { return spec.handlesMouse; }
    bool OnMouseWheel(const GUI::IMouseWheelEvent&) override { return spec.handlesMouse; }

    bool IsKeyHandled(const GUI::IKeyEvent&) override { return true; }
    bool OnKeyDown(const GUI::IKeyEvent&) override { return true; }
    bool OnKeyUp(const GUI::IKeyEvent&) override { return true; }
    void OnFocusGained(const GUI::IEvent&) override {}
    void OnFocusLost(const GUI::IEvent&) override {}

    // A copy of the factory's spec taken at creation. Later changes to the factory do not reach
    // this widget, but a test can edit this member directly to change a live one.
    SWidgetSpec spec;

private:
    SJournal& m_Journal;
    Core::IMessageLog* m_pLog = nullptr;
};

class CFakeFactory : public ICustomWidgetFactory
{
public:
    CFakeFactory(SJournal& journal, int& factoriesDestroyed) : m_Journal(journal), m_Destroyed(factoriesDestroyed) {}
    // Counts through a reference so that the count can still be read after the factory is gone.
    ~CFakeFactory() override { ++m_Destroyed; }
    ICustomWidget* Create(const Containers::IConstNamedAttributes& attributes) const override
    {
        // The presence of the attribute decides, not its value: refuse="0" would refuse as well.
        if (attributes.GetValue("refuse") != nullptr)
            return nullptr;
        return new CFakeWidget(spec, m_Journal);
    }

    SWidgetSpec spec;

private:
    SJournal& m_Journal;
    int& m_Destroyed;
};

class CustomWidgetElementTest : public CLinkedElementsFixture
{
protected:
    // Registers the element "FAKE" with the fixture's factory, not owned.
    void AddFake()
    {
        // The last argument leaves ownership with the fixture. The factory is a plain member, so a
        // parser that deleted it would free memory that was not allocated on its own.
        handler.AddCustomWidgetParser(new CCustomWidgetParser(&handler, "FAKE", &factory, false));
        ASSERT_TRUE(handler.RegisterElements());
    }

    // Null when the widget at the index is not a custom widget wrapper, so a lone TEXT at index 0
    // gives null. In markup with TEXT before FAKE the wrapper is at index 1.
    CCustomWidgetWrapper* Wrapper(std::size_t index = 0) { return WidgetAt<CCustomWidgetWrapper>(index); }

    // Journal and counter are declared before the factory because it holds references to both, and
    // its destructor still writes to the counter.
    SJournal journal;
    int factoriesDestroyed = 0;
    CFakeFactory factory{journal, factoriesDestroyed};
};

// One row of the size table: the attributes are spliced into the element as text, and size is what
// the wrapper must measure after layout.
struct SSizeCase
{
    const char* name;
    bool graphics;
    const char* attributes;
    Core::C2DSize size;
};

class CustomWidgetSizeTest : public CustomWidgetElementTest, public ::testing::WithParamInterface<SSizeCase>
{
};

TEST_P(CustomWidgetSizeTest, TheCellTakesTheAttributeSizeElseThePreferredOne)
{
    factory.spec.graphics = GetParam().graphics;
    AddFake();
    ASSERT_TRUE(Build(std::string("<FAKE ") + GetParam().attributes + "/>")) << (Errors().empty() ? "" : Errors()[0]);
    // The size is read from the wrapper only after a layout pass has applied the cell's size to
    // it.
    LayOut();
    ASSERT_NE(Wrapper(), nullptr);
    EXPECT_EQ(Wrapper()->GetSize(), GetParam().size);
}

// An attribute replaces just its own dimension: width="200" gives 200 by 40, with 40 still the
// preferred height. Fractions are cut, so 200.8 becomes 200 and not 201, and 1e12 stops at the
// largest 32-bit integer instead of overflowing. Without graphics the spec's 120 by 40 is never
// asked for and the cell is 0 by 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CustomWidgetSizeTest,
    ::testing::Values(SSizeCase{"Preferred", true, "", Core::C2DSize(120, 40)},
                      SSizeCase{"WidthAttribute", true, R"(width="200")", Core::C2DSize(200, 40)},
                      SSizeCase{"RealWidthTruncated", true, R"(width="200.8" height="30")", Core::C2DSize(200, 30)},
                      SSizeCase{"WidthBeyondTheIntegerRange", true, R"(width="1e12")",
                                Core::C2DSize(std::numeric_limits<std::int32_t>::max(), 40)},
                      SSizeCase{"NoGraphics", false, "", Core::C2DSize(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SSensitiveCase
{
    const char* name;
    bool mouse;
    const char* attributes;
    bool sensitive;
};

class CustomWidgetSensitivityTest : public CustomWidgetElementTest,
                                    public ::testing::WithParamInterface<SSensitiveCase>
{
};

// The mouse interface and the attribute are each enough alone; with neither, the wrapper is not
// sensitive.
TEST_P(CustomWidgetSensitivityTest, AWidgetTakesTheMouseWhenItHasAMouseInterfaceOrTheSkinSaysSo)
{
    factory.spec.mouse = GetParam().mouse;
    AddFake();
    ASSERT_TRUE(Build(std::string("<FAKE ") + GetParam().attributes + "/>"));
    ASSERT_NE(Wrapper(), nullptr);
    EXPECT_EQ(Wrapper()->IsMouseSensitive(), GetParam().sensitive);
}

INSTANTIATE_TEST_SUITE_P(Sensitivity, CustomWidgetSensitivityTest,
                         ::testing::Values(SSensitiveCase{"MouseInterface", true, "", true},
                                           SSensitiveCase{"NoMouseInterface", false, "", false},
                                           SSensitiveCase{"SkinSaysSo", false, R"(mouse_sensitive="true")", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomWidgetElementTest, AFactoryThatMakesNoWidgetFailsTheElementAndAttachesNothing)
{
    AddFake();
    // The refused element makes the whole build report failure, but parsing goes on: the TEXT
    // after it is still built and is the one widget found below.
    EXPECT_FALSE(Build(R"(<FAKE refuse="1"/><TEXT value="after"/>)"));
    EXPECT_EQ(Wrapper(0), nullptr);
    EXPECT_EQ(Widgets().size(), 1u);
    // The failed element must undo its own nesting, or the elements after it would end up at the
    // wrong level.
    EXPECT_EQ(Depths(), kBalanced);
}

TEST_F(CustomWidgetElementTest, TheWidgetConnectsOnceAtLinkTimeWithTheBuildsLogAndDisconnectsWithTheModel)
{
    AddFake();
    ASSERT_TRUE(Build("<FAKE/>"));
    EXPECT_EQ(journal.connects, 1);
    EXPECT_EQ(journal.logWhileConnecting, &log);
    // The notifier a widget gets is its own wrapper, which is how a later SizeChanged finds the
    // right cell.
    EXPECT_EQ(journal.notifier, static_cast<IAppGuiNotifier*>(Wrapper()));
    EXPECT_EQ(journal.disconnects, 0);
    // Clearing the skin is what ends the connection. The widget is disconnected once and destroyed
    // once, and the fixture must not find it alive afterwards.
    skin.Clear();
    EXPECT_EQ(journal.disconnects, 1);
    EXPECT_EQ(journal.destroyed, 1);
}

TEST_F(CustomWidgetElementTest, AFailedConnectFailsTheLoadAndLeavesTheWidgetInTheTree)
{
    factory.spec.connects = false;
    AddFake();
    EXPECT_FALSE(Build("<FAKE/>"));
    // The failure is reported through the result of the build alone; the wrapper is not taken out
    // again.
    EXPECT_NE(Wrapper(), nullptr);
}

TEST_F(CustomWidgetElementTest, TheCurrentWidgetIsTheNativeWidgetOnlyWhileTheWidgetConnects)
{
    // Hosts the root light widget in a native one, so that there is a native widget for the
    // current widget to refer to.
    GUI::CLightWidgetAdapter host(&root, 0);
    AddFake();
    ASSERT_TRUE(Build("<FAKE/>"));
    EXPECT_TRUE(journal.currentWidgetFound);
    // The name is valid only during Connect, so a widget has to fetch the object there and cannot
    // look it up later.
    EXPECT_EQ(skin.GetModel().GetObjects().GetObject("corvelUI.current_widget"), nullptr);
    // The host is a local and would go before the fixture's skin does, so the skin is emptied
    // while the host still exists.
    skin.Clear();
}

TEST_F(CustomWidgetElementTest, TheWidgetDrawsOnlyInsideItsRectangleWhereTheLayoutPutsIt)
{
    factory.spec.width = 20;
    factory.spec.height = 10;
    AddFake();
    // The TEXT takes up space first, which moves the widget away from the origin; a draw that
    // ignored the layout's offset would then paint in the wrong place.
    ASSERT_TRUE(Build(R"(<TEXT width="50" height="30" value=""/><FAKE/>)"));
    LayOut();
    CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
    CGContextRef context =
        CGBitmapContextCreate(nullptr, 400, 200, 8, 400 * 4, rgb, kCGBitmapInfo32PremultipliedFirst);
    // The bitmap context keeps its own reference to the color space, so this one can be released
    // at once.
    CGColorSpaceRelease(rgb);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(Graphics::CreateAdaptedDrawSurface(context, 400, 200));
    ASSERT_NE(surface, nullptr);
    root.GetRecursiveGraphics()->Draw(*surface);
    // The drawing surface lets go of the context before it is destroyed, because the test still
    // reads the pixels and releases the context itself at the end.
    surface->DetachNativeContext();
    surface.reset();

    const auto* pixels = static_cast<const std::uint32_t*>(CGBitmapContextGetData(context));
    // The mask drops the top byte, which holds alpha: 0xFFFF0000 becomes 0x00FF0000 and counts as
    // red. Rows are 400 pixels wide, so the point (2, 3) is entry 1202.
    const auto red = [&](int x, int y) { return (pixels[y * 400 + x] & 0x00FFFFFF) == 0x00FF0000; };
    const Core::C2DPoint at = Wrapper(1)->GetAbsolutePosition();
    EXPECT_TRUE(red(at.x + 2, at.y + 2));
    // For a widget of 20 by 10 the offset (19, 9) is the last pixel inside, while 21 to the right
    // is already outside.
    EXPECT_TRUE(red(at.x + 19, at.y + 9));
    EXPECT_FALSE(red(at.x + 21, at.y + 2)) << "right of the widget";
    EXPECT_FALSE(red(at.x + 2, at.y - 2)) << "above the widget";
    CGContextRelease(context);
}

struct SMouseCase
{
    const char* name;
    bool handles;
};

class CustomWidgetMouseTest : public CustomWidgetElementTest, public ::testing::WithParamInterface<SMouseCase>
{
};

TEST_P(CustomWidgetMouseTest, AnEventTheWidgetHandlesStopsThereAndAnyOtherReachesTheLightWidget)
{
    factory.spec.mouse = true;
    factory.spec.handlesMouse = GetParam().handles;
    AddFake();
    ASSERT_TRUE(Build("<FAKE/>"));
    CCustomWidgetWrapper* wrapper = Wrapper();
    ASSERT_NE(wrapper, nullptr);
    Corvel::Test::CClickEvent event(false);
    wrapper->GetMouseTarget()->OnMouseEnter(event);
    // The mouse-over flag belongs to the light widget's own enter handling, so it stays false when
    // the custom widget claims the event.
    EXPECT_EQ(wrapper->IsMouseOver(), !GetParam().handles);
    // A drag returns the custom widget's answer; when it declines, the light widget does not
    // handle the drag either.
    EXPECT_EQ(wrapper->GetMouseTarget()->OnMouseDrag(event), GetParam().handles);
}

INSTANTIATE_TEST_SUITE_P(Mouse, CustomWidgetMouseTest,
                         ::testing::Values(SMouseCase{"Handled", true}, SMouseCase{"Unhandled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomWidgetElementTest, ASizeChangeTakesThePreferredSizeAndKeepsTheCurrentOneWhereThereIsNone)
{
    AddFake();
    ASSERT_TRUE(Build("<FAKE/>"));
    CCustomWidgetWrapper* wrapper = Wrapper();
    ASSERT_NE(wrapper, nullptr);
    auto* widget = dynamic_cast<CFakeWidget*>(wrapper->GetCustomWidget());
    // The live widget now prefers 60 by -1. The negative height counts as no preference, so the
    // wrapper keeps its 40 and ends up 60 by 40.
    widget->spec.width = 60;
    widget->spec.height = -1;
    journal.notifier->SizeChanged();
    EXPECT_EQ(wrapper->GetGraphics()->GetSize(), Core::C2DSize(60, 40));
}

TEST_F(CustomWidgetElementTest, ThePreParsePassRequiresWhatTheWidgetAsksForAndLogsNothing)
{
    handler.AddCustomWidgetParser(new CCustomWidgetParser(&handler, "FAKE", &factory, false));
    // The fixture's normal build handlers are dropped, and SKIN gets a handler that merely accepts
    // it, so that only the pre-parse elements act on the markup.
    parser.ClearHandlers();
    parser.RegisterElementStart("SKIN", new AppEngine::Test::CLambdaStart([](const auto&) { return true; }));
    ASSERT_TRUE(handler.RegisterCustomWidgetPreParseElements());
    ISkinModelExposure* required = handler.GetModelFactory().GetRequiredObjects();
    ASSERT_NE(required, nullptr);
    // Checked before the build, so that the later true can only come from the widget's lookup.
    ASSERT_FALSE(required->IsRequired("volume"));

    EXPECT_TRUE(Build("<FAKE/>"));
    EXPECT_TRUE(required->IsRequired("volume"));
    // The pass makes a temporary widget and connects, disconnects and destroys it within the
    // build. Its log is null, so complaints about objects that do not exist yet go nowhere.
    EXPECT_EQ(journal.connects, 1);
    EXPECT_EQ(journal.logWhileConnecting, nullptr);
    EXPECT_EQ(journal.disconnects, 1);
    EXPECT_EQ(journal.destroyed, 1);
    EXPECT_EQ(Widgets().size(), 0u) << "the pre-parse pass attaches nothing";
    // A factory that makes no widget fails this pass as it does the normal build.
    EXPECT_FALSE(Build(R"(<FAKE refuse="1"/>)"));
}

TEST(CustomWidgetParser, DestroysItsFactoryOnlyWhenItOwnsIt)
{
    for (const bool owned : {true, false})
    {
        SJournal journal;
        int destroyed = 0;
        auto* factory = new CFakeFactory(journal, destroyed);
        // No handler is needed, because the parser is deleted without registering its element.
        delete new CCustomWidgetParser(nullptr, "FAKE", factory, owned);
        // Read before the test deletes an unowned factory, whose destructor would raise the count
        // to 1 as well.
        EXPECT_EQ(destroyed, owned ? 1 : 0) << "owned " << owned;
        if (!owned)
            delete factory;
    }
}

} // namespace
} // namespace Corvel::AppEngine

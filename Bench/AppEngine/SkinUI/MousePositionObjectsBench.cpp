// Motion events reaching a light widget whose element exposes its four mouse position
// objects, each followed by a listener that reads its value as a skin's link would, against
// the same widget and events without the objects. Goal: at most 2x without them, for X motion
// events read by the layer's main loop and routed by the widget's native host, as a user's
// mouse reaches it. The second benchmark hands the events straight to the widget, so that the
// objects' own cost shows against the bare relay of a light widget (no goal).

#include "AppEngine/CSkinParser.h"
#include "AppEngine/SkinUI/CGUISkinData.h"
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Core/ICommand.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "GUI/CLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseTarget.h"
#include "Graphics/CColorDrawer.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Corvel;
using namespace NativeUI;

namespace
{

constexpr int kEvents = 10000;

class CPlainLightWidget : public GUI::CLightWidget
{
public:
    CPlainLightWidget()
    {
        m_Graphics.SetSize(Core::C2DSize(400, 200));
        ConnectGraphics();
    }
    ~CPlainLightWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

private:
    // Solid, so that the native host finds it under the pointer.
    Graphics::CColorDrawer m_Graphics{Core::CColor(40, 40, 40), true};
};

class CMotion : public GUI::IMouseEvent
{
public:
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return position; }
    bool IsModifierDown(int) override { return false; }
    bool IsButtonDown(int) override { return false; }
    bool IsAnyButtonDown() override { return false; }

    Core::C2DPoint position;

private:
    GUI::Private::CDummyEvent m_Native;
};

// Reads the object's value on each change, as a link to another object would.
class CReader : public Core::ICommand
{
public:
    explicit CReader(AppEngine::ISkinModel::IConstCaptureParam& param) : m_Param(param)
    {
        m_Param.GetValueChangedEvent().Connect(*this);
    }
    ~CReader() override { m_Param.GetValueChangedEvent().DisconnectAll(this); }
    void Execute() override { benchmark::DoNotOptimize(m_Param.GetValue()); }

private:
    AppEngine::ISkinModel::IConstCaptureParam& m_Param;
};

void Move(GUI::ILightWidget& widget, std::vector<CMotion>& motions)
{
    GUI::IMouseTarget& target = *widget.GetMouseTarget();
    for (CMotion& motion : motions)
        target.OnMouseMove(motion);
}

class CMoveCounter : public Core::TIArgCommand<const Core::C2DPoint&>
{
public:
    void Execute(const Core::C2DPoint&) override { ++calls; }
    long calls = 0;
};

void SendClick(Display* sender, Window target)
{
    for (int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = target;
        event.xbutton.button = Button1;
        event.xbutton.x = 5;
        event.xbutton.y = 5;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xany.send_event = True;
        XSendEvent(sender, target, False, NoEventMask, &event);
    }
    XSync(sender, False);
}

constexpr const char* kObjects[] = {"p.mouse_position.x", "p.mouse_position.y", "p.mouse_screen_position.x",
                                    "p.mouse_screen_position.y"};

// A skin whose element "p" is the widget, with the four objects and their readers.
class CExposedSkin
{
public:
    explicit CExposedSkin(GUI::IWidgetBase& widget)
    {
        m_Handler.Init(&m_Log, &m_Parser, &m_SkinData, nullptr, nullptr);
        for (const char* name : kObjects)
            m_SkinData.GetSkinModel().GetRequiredObjects()->Require(name);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("id", "p");
        m_Handler.SetScaling(2.0);
        if (!m_Handler.ApplyWidgetInteraction(widget, attributes, true, nullptr))
            return;
        for (const char* name : kObjects)
        {
            Runtime::IDynamicObject* object = m_SkinData.GetSkinModel().GetObjects().GetObject(name);
            auto* param = object == nullptr ? nullptr
                                            : static_cast<AppEngine::ISkinModel::IConstCaptureParam*>(
                                                  object->GetInterface(DataModel::ModelInterfaceIDs::kConstParam));
            if (param == nullptr)
                return;
            m_Readers.push_back(std::make_unique<CReader>(*param));
        }
    }
    bool IsReady() const { return m_Readers.size() == std::size(kObjects); }

private:
    CoreUtilities::CMemMessageLog m_Log;
    AppEngine::CGUISkinData m_SkinData{nullptr, nullptr, nullptr, nullptr, &m_Log};
    AppEngine::CSkinParser m_Parser{&m_Log};
    AppEngine::CSkinUIElementsHandler m_Handler;
    std::vector<std::unique_ptr<CReader>> m_Readers;
};

void BM_MotionThroughTheWindowWithMousePositionObjects(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    Display* sender = display.GetOwn();
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    NativeUISetBackingScaleOverride(1);
    {
        struct SSide
        {
            id window = nullptr;
            CPlainLightWidget* widget = new CPlainLightWidget();
            GUI::CLightWidgetAdapter adapter{widget, 1};
            CMoveCounter counter;
        };
        SSide exposed, plain;
        CExposedSkin skin(*exposed.widget);
        if (!skin.IsReady())
        {
            state.SkipWithError("the position objects could not be made");
            return;
        }
        int left = 0;
        for (SSide* side : {&exposed, &plain})
        {
            side->window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{double(left), 400}, {400, 200}}, 0);
            left += 420;
            side->adapter.Create(objc_msgSend<id>(side->window, sel_registerName("contentView")));
            side->widget->GetMouseMoveEvent().Connect(side->counter);
            objc_msgSend<void, id>(side->window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        }
        for (int pass = 0; pass < 20; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);

        // Moves reach the tracking areas of the key window only, which a click makes it.
        const auto time = [&](SSide& side) {
            const Window target = NativeUIWindowXID(side.window);
            SendClick(sender, target);
            for (int pass = 0; pass < 5; ++pass)
                loop.RunPass(Platform::kRunLoopDefaultMode, 5);
            for (int i = 0; i < kEvents; ++i)
                Bench::SendMotion(sender, target, 10 + i % 100, 20 + i % 50);
            XSync(sender, False);
            side.counter.calls = 0;
            const auto start = std::chrono::steady_clock::now();
            while (side.counter.calls < kEvents && Bench::SecondsSince(start) < 10.0)
                loop.RunPass(Platform::kRunLoopDefaultMode, 100);
            return Bench::SecondsSince(start);
        };
        // By design the same widget with and without the objects: every motion must reach
        // both, once each, before anything is timed.
        time(exposed);
        time(plain);
        Bench::CheckSameResult(state, exposed.counter.calls == kEvents && plain.counter.calls == kEvents,
                               "the motions did not reach both widgets once each");
        std::vector<double> withObjects, without;
        for (auto _ : state)
        {
            withObjects.push_back(time(exposed));
            without.push_back(time(plain));
        }
        if (exposed.counter.calls < kEvents || plain.counter.calls < kEvents)
            state.SkipWithError("motion events did not reach the widgets");
        const double ours = Bench::Median(withObjects), theirs = Bench::Median(without);
        state.counters["us_per_event"] = ours * 1e6 / kEvents;
        state.counters["without_objects_us_per_event"] = theirs * 1e6 / kEvents;
        state.counters["x_without_objects"] = theirs > 0 ? ours / theirs : 0;
        for (SSide* side : {&exposed, &plain})
        {
            side->widget->GetMouseMoveEvent().DisconnectAll(&side->counter);
            side->adapter.DestroyNativeObject();
            objc_msgSend(side->window, sel_registerName("close"));
        }
    }
    NativeUISetBackingScaleOverride(0);
}
BENCHMARK(BM_MotionThroughTheWindowWithMousePositionObjects)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_MotionHandedToTheWidgetWithMousePositionObjects(benchmark::State& state)
{
    CPlainLightWidget exposed, plain;
    CExposedSkin skin(exposed);
    if (!skin.IsReady())
    {
        state.SkipWithError("the position objects could not be made");
        return;
    }
    std::vector<CMotion> motions(kEvents);
    for (int i = 0; i < kEvents; ++i)
        motions[static_cast<std::size_t>(i)].position = Core::C2DPoint(10 + i % 100, 20 + i % 50);
    // By design the same widget with and without the objects: every motion must reach both,
    // once each.
    {
        CMoveCounter exposedMoves, plainMoves;
        exposed.GetMouseMoveEvent().Connect(exposedMoves);
        plain.GetMouseMoveEvent().Connect(plainMoves);
        Move(exposed, motions);
        Move(plain, motions);
        exposed.GetMouseMoveEvent().DisconnectAll(&exposedMoves);
        plain.GetMouseMoveEvent().DisconnectAll(&plainMoves);
        if (!Bench::CheckSameResult(state, exposedMoves.calls == kEvents && plainMoves.calls == kEvents,
                                    "the motions did not reach both widgets once each"))
            return;
    }
    Bench::CPairedTimes times("without_objects", 1);
    times.Run(state, [&] { Move(exposed, motions); }, [&] { Move(plain, motions); });
}
BENCHMARK(BM_MotionHandedToTheWidgetWithMousePositionObjects)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

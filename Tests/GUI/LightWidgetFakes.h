#pragma once
// Light widgets over a drawable that counts its drawing, an input manager that keeps what
// it is told, surfaces that report a chosen device scale, and pixel reading of bitmaps.
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GUI/CLightWidget.h"
#include "GUI/IDragDropTarget.h"
#include "GUI/IInputManager.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/TTypeNameIterator.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/PixelLayout.h"
#include "Tests/Graphics/RecordingDrawSurface.h"

namespace Corvel::Test {

// Fills its rectangle with one colour and counts its Draw calls. It applies an opacity
// itself only when told it may; it may claim to be opaque and still paint nothing.
class CCountingGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CCountingGraphics(Core::C2DSize size = Core::C2DSize(10, 10), double r = 1, double g = 0, double b = 0)
        : m_Red(r), m_Green(g), m_Blue(b)
    {
        SetSize(size);
    }

    void Draw(Graphics::IDrawSurface& surface) override
    {
        ++draws;
        if (!paints)
            return;
        surface.GetSource().SetRGBA(m_Red, m_Green, m_Blue, appliesOpacity ? m_Opacity : 1.0);
        Graphics::FillRectangle(surface, Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
    }
    bool HitTest(const Core::C2DPoint& point) override
    {
        ++hitTests;
        return solid && point.x >= 0;
    }
    bool SetOpacity(double opacity) override
    {
        if (!appliesOpacity)
            return false;
        m_Opacity = opacity;
        return true;
    }
    bool IsTransparent() override { return transparent; }
    void SetScaleFactor(double scale) override { scaleFactor = scale; }
    // As a drawer announces a change of its picture.
    void RequestRedraw() { NotifyRedraw(); }

    int draws = 0;
    int hitTests = 0;
    bool appliesOpacity = false;
    bool transparent = false;
    bool paints = true;
    bool solid = true;
    double scaleFactor = 0;

private:
    double m_Red, m_Green, m_Blue;
    double m_Opacity = 1.0;
};

// The smallest concrete light widget: its graphics is a counting drawable.
class CTestLightWidget : public GUI::CLightWidget
{
public:
    explicit CTestLightWidget(Core::C2DSize size = Core::C2DSize(10, 10), double r = 1, double g = 0, double b = 0)
        : graphics(size, r, g, b)
    {
        ConnectGraphics();
    }
    ~CTestLightWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics* GetGraphics() override { return &graphics; }

    CCountingGraphics graphics;
};

// A mouse event at a point, with or without a button still held.
class CPointerEvent : public GUI::IMouseEvent
{
public:
    explicit CPointerEvent(Core::C2DPoint position, bool held = false) : m_Position(position), m_Held(held) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int) override { return false; }
    bool IsButtonDown(int) override { return m_Held; }
    bool IsAnyButtonDown() override { return m_Held; }

private:
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
    bool m_Held;
};

struct CMouseCall
{
    std::string name;
    Core::C2DPoint position;
};

// Writes down each call with its position, runs the test's hook for it (which answers false
// when it deleted the widget) and then hands the call to the widget's own target.
class CForwardingMouseRecorder : public GUI::IMouseTarget
{
public:
    using Hook = std::function<bool(const std::string& name)>;

    CForwardingMouseRecorder(GUI::IMouseTarget& own, std::vector<CMouseCall>& log) : m_Own(own), m_Log(log) {}

    void OnLeftButtonDown(const GUI::IMouseEvent& e) override { Run("OnLeftButtonDown", e, &IMouseTarget::OnLeftButtonDown); }
    void OnLeftButtonUp(const GUI::IMouseEvent& e) override { Run("OnLeftButtonUp", e, &IMouseTarget::OnLeftButtonUp); }
    void OnLeftClick(const GUI::IMouseEvent& e) override { Run("OnLeftClick", e, &IMouseTarget::OnLeftClick); }
    void OnLeftDoubleClick(const GUI::IMouseEvent& e) override { Run("OnLeftDoubleClick", e, &IMouseTarget::OnLeftDoubleClick); }
    void OnRightButtonDown(const GUI::IMouseEvent& e) override { Run("OnRightButtonDown", e, &IMouseTarget::OnRightButtonDown); }
    void OnRightButtonUp(const GUI::IMouseEvent& e) override { Run("OnRightButtonUp", e, &IMouseTarget::OnRightButtonUp); }
    void OnRightClick(const GUI::IMouseEvent& e) override { Run("OnRightClick", e, &IMouseTarget::OnRightClick); }
    void OnRightDoubleClick(const GUI::IMouseEvent& e) override { Run("OnRightDoubleClick", e, &IMouseTarget::OnRightDoubleClick); }
    void OnMouseEnter(const GUI::IMouseEvent& e) override { Run("OnMouseEnter", e, &IMouseTarget::OnMouseEnter); }
    void OnMouseMove(const GUI::IMouseEvent& e) override { Run("OnMouseMove", e, &IMouseTarget::OnMouseMove); }
    void OnMouseHover(const GUI::IMouseEvent& e) override { Run("OnMouseHover", e, &IMouseTarget::OnMouseHover); }
    void OnMouseExit(const GUI::IMouseEvent& e) override { Run("OnMouseExit", e, &IMouseTarget::OnMouseExit); }
    bool OnMouseDrag(const GUI::IMouseEvent& e) override
    {
        if (Run("OnMouseDrag", e, nullptr))
            m_Own.OnMouseDrag(e);
        return true;
    }
    void OnMouseWheel(const GUI::IMouseWheelEvent& e) override
    {
        m_Log.push_back({"OnMouseWheel", {}});
        m_Own.OnMouseWheel(e);
    }

    Hook hook;

private:
    bool Run(const char* name, const GUI::IMouseEvent& event, void (GUI::IMouseTarget::*own)(const GUI::IMouseEvent&))
    {
        m_Log.push_back({name, const_cast<GUI::IMouseEvent&>(event).GetPosition()});
        if (hook && !hook(name))
            return false;
        if (own != nullptr)
            (m_Own.*own)(event);
        return true;
    }

    GUI::IMouseTarget& m_Own;
    std::vector<CMouseCall>& m_Log;
};

// A light widget whose mouse target records (into its own log or the test's).
class CRecordingLightWidget : public CTestLightWidget
{
public:
    using CCall = CMouseCall;

    explicit CRecordingLightWidget(Core::C2DSize size = Core::C2DSize(10, 10), std::vector<CMouseCall>* log = nullptr)
        : CTestLightWidget(size), m_Recorder(*CLightWidget::GetMouseTarget(), log != nullptr ? *log : calls)
    {
    }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_Recorder; }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const CMouseCall& call : calls)
            names.push_back(call.name);
        return names;
    }
    void SetHook(CForwardingMouseRecorder::Hook hook) { m_Recorder.hook = std::move(hook); }

    std::vector<CMouseCall> calls;

private:
    CForwardingMouseRecorder m_Recorder;
};

// Keeps focus and capture as told, writes down what it forgets and counts drop types.
class CFakeInputManager : public GUI::IInputManager
{
public:
    GUI::ILightWidget* SetFocusWidget(GUI::ILightWidget* widget) override { return std::exchange(focus, widget); }
    GUI::ILightWidget* GetFocusWidget() override { return focus; }
    void RefreshFocusUnderMouse() override { ++refreshes; }
    GUI::ILightWidget* SetCaptureWidget(GUI::ILightWidget* widget) override { return std::exchange(capture, widget); }
    GUI::ILightWidget* GetCaptureWidget() override { return capture; }
    bool IsCaptureWidget(GUI::ILightWidget* widget) override { return widget == capture; }
    void EnableDragSource(bool enable) override { dragSources += enable ? 1 : -1; }
    void EnableDropType(const char* type, bool enable) override { dropTypes[type] += enable ? 1 : -1; }
    void ForgetWidget(GUI::ILightWidget* widget) override
    {
        forgotten.push_back(widget);
        if (focus == widget)
            focus = nullptr;
        if (capture == widget)
            capture = nullptr;
    }

    GUI::ILightWidget* focus = nullptr;
    GUI::ILightWidget* capture = nullptr;
    int refreshes = 0;
    int dragSources = 0;
    std::map<std::string, int> dropTypes;
    std::vector<GUI::ILightWidget*> forgotten;
};

// Accepts its types everywhere and writes down the calls that reach it, with the position.
class CFakeDropTarget : public GUI::IDragDropTarget
{
public:
    CFakeDropTarget(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            types.insert(Core::CCharString(name));
    }
    bool AcceptsDropAt(const Core::C2DPoint&) override { return true; }
    Containers::IConstValueIterator<const char*>* GetTypes() override { return GUI::NewTypeNameIterator(types); }
    GUI::DragDropOperation OnDragEnter(System::IClipboard*, GUI::IMouseEvent& e, int) override { return Log("enter", e); }
    GUI::DragDropOperation OnDragUpdate(System::IClipboard*, GUI::IMouseEvent& e, int) override { return Log("update", e); }
    void OnDragExit() override { calls.push_back("exit"); }
    GUI::DragDropOperation OnPrepareDrop(System::IClipboard*, GUI::IMouseEvent& e, int) override { return Log("prepare", e); }
    GUI::DragDropOperation OnPerformDrop(System::IClipboard*, GUI::IMouseEvent& e, int) override { return Log("perform", e); }

    std::set<Core::CCharString> types;
    std::vector<std::string> calls;
    std::vector<Core::C2DPoint> positions;

private:
    GUI::DragDropOperation Log(const char* name, GUI::IMouseEvent& event)
    {
        calls.push_back(name);
        positions.push_back(event.GetPosition());
        return GUI::kDragDropCopy;
    }
};

// A surface that draws nothing and reports the device scale it is given.
class CScaledRecordingSurface : public CorvelTest::RecordingDrawSurface
{
public:
    explicit CScaledRecordingSurface(double sx, double sy) : m_Scale(sx, sy) {}
    std::pair<double, double> GetDeviceScale() override { return m_Scale; }

private:
    std::pair<double, double> m_Scale;
};

// A 32-bit pixel as 0xAARRGGBB (premultiplied).
inline std::uint32_t PixelAt(const Graphics::IBitmap& bitmap, int x, int y)
{
    const auto* row = static_cast<const unsigned char*>(bitmap.GetPixels()) +
                      y * Graphics::GetPixelRowStride(32, bitmap.GetSize().width);
    std::uint32_t value;
    std::memcpy(&value, row + 4 * x, 4);
    return value;
}

inline int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

// Draws a drawable into a new transparent bitmap of the size and answers the bitmap.
inline Graphics::CDIBBitmap* DrawIntoBitmap(Graphics::I2DDrawer& drawer, Core::C2DSize size)
{
    auto* bitmap = new Graphics::CDIBBitmap(size, 32);
    bitmap->Clear();
    if (Graphics::IDrawSurface* surface = bitmap->CreateDrawSurface()) {
        drawer.Draw(*surface);
        delete surface;
    }
    return bitmap;
}

} // namespace Corvel::Test

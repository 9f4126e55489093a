#pragma once
// A creatable widget whose targets write down what reached them, with an optional drawer.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GUI/CWidget.h"
#include "GUI/IKeyboardTarget.h"
#include "GUI/IMouseTarget.h"
#include "Core/CColor.h"
#include "Core/TIArgCommand.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/DrawingHelpers.h"
#include "Platform/NativeUI/NativeEvent.h"

namespace Corvel::Test {

struct CRecordedCall
{
    std::string name;
    Core::C2DPoint position;
    int keyCode = -1;
};

class CRecordingMouseTarget : public GUI::IMouseTarget
{
public:
    void OnLeftButtonDown(const GUI::IMouseEvent& e) override { Record("OnMouseDown", e); }
    void OnLeftButtonUp(const GUI::IMouseEvent& e) override { Record("OnMouseUp", e); }
    void OnLeftClick(const GUI::IMouseEvent& e) override { Record("OnClick", e); }
    void OnLeftDoubleClick(const GUI::IMouseEvent& e) override { Record("OnDoubleClick", e); }
    void OnRightButtonDown(const GUI::IMouseEvent& e) override { Record("OnRightMouseDown", e); }
    void OnRightButtonUp(const GUI::IMouseEvent& e) override { Record("OnRightMouseUp", e); }
    void OnRightClick(const GUI::IMouseEvent& e) override { Record("OnRightClick", e); }
    void OnRightDoubleClick(const GUI::IMouseEvent& e) override { Record("OnRightDoubleClick", e); }
    void OnMouseEnter(const GUI::IMouseEvent& e) override { Record("OnMouseEnter", e); }
    void OnMouseMove(const GUI::IMouseEvent& e) override { Record("OnMouseMove", e); }
    void OnMouseHover(const GUI::IMouseEvent& e) override { Record("OnMouseHover", e); }
    void OnMouseExit(const GUI::IMouseEvent& e) override { Record("OnMouseLeave", e); }
    bool OnMouseDrag(const GUI::IMouseEvent& e) override
    {
        Record("OnMouseDrag", e);
        return true;
    }
    void OnMouseWheel(const GUI::IMouseWheelEvent&) override { calls.push_back({"OnMouseWheel", {}}); }

    std::vector<std::string> Names(bool withMoves = false) const
    {
        std::vector<std::string> names;
        for (const CRecordedCall& call : calls)
            if (withMoves || (call.name != "OnMouseMove" && call.name != "OnMouseDrag"))
                names.push_back(call.name);
        return names;
    }

    std::vector<CRecordedCall> calls;

private:
    void Record(const char* name, const GUI::IMouseEvent& event)
    {
        calls.push_back({name, const_cast<GUI::IMouseEvent&>(event).GetPosition()});
    }
};

class CRecordingKeyboardTarget : public GUI::IKeyboardTarget
{
public:
    void OnKeyDown(const GUI::IKeyEvent& e) override { Record("OnKeyDown", e); }
    void OnKeyUp(const GUI::IKeyEvent& e) override { Record("OnKeyUp", e); }
    void OnKeyCharacter(const GUI::IKeyEvent& e) override { Record("OnKeyCharacter", e); }
    bool IsKeyHandled(const GUI::IKeyEvent&) override { return true; }
    void OnFocusGained(const GUI::IEvent&) override { calls.push_back({"OnFocusGained", {}}); }
    void OnFocusLost(const GUI::IEvent&) override { calls.push_back({"OnFocusLost", {}}); }

    std::vector<CRecordedCall> calls;

private:
    void Record(const char* name, const GUI::IKeyEvent& event)
    {
        calls.push_back({name, {}, const_cast<GUI::IKeyEvent&>(event).GetKeyCode()});
    }
};

// A plain widget view with recording targets (when asked for) and a borrowed drawer.
class CRecordingWidget : public GUI::CWidget
{
public:
    explicit CRecordingWidget(bool ownTargets = true, Graphics::I2DGraphics* drawer = nullptr)
        : m_OwnTargets(ownTargets), m_Drawer(drawer)
    {
    }
    ~CRecordingWidget() override { DestroyNativeObject(); }

    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
    Graphics::I2DGraphics* GetDrawer() const override { return m_Drawer; }
    GUI::IMouseTarget* GetMouseTarget() override
    {
        return m_OwnTargets ? &mouse : GUI::CWidget::GetMouseTarget();
    }
    GUI::IKeyboardTarget* GetKeyboardTarget() override
    {
        return m_OwnTargets ? &keyboard : GUI::CWidget::GetKeyboardTarget();
    }

    CRecordingMouseTarget mouse;
    CRecordingKeyboardTarget keyboard;

private:
    bool m_OwnTargets;
    Graphics::I2DGraphics* m_Drawer;
};

// Paints a background (unless it has none, then it is transparent) and coloured
// rectangles over it; only painted points are inside.
class CRectsDrawer : public Graphics::C2DGraphicsBase
{
public:
    struct CRect
    {
        Core::C2DRectangle area;
        Core::CColor colour;
    };

    CRectsDrawer(bool background, Core::CColor colour, std::vector<CRect> rects = {})
        : m_Background(background), m_Colour(colour), m_Rects(std::move(rects))
    {
    }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        ++draws;
        if (m_Background) {
            Graphics::SetSurfaceColorFromBytes(surface, m_Colour, 1.0);
            Graphics::FillRectangle(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
        }
        for (const CRect& rect : m_Rects) {
            Graphics::SetSurfaceColorFromBytes(surface, rect.colour, 1.0);
            Graphics::FillRectangle(surface, rect.area);
        }
    }
    bool HitTest(const Core::C2DPoint& point) override
    {
        if (m_Background)
            return true;
        for (const CRect& rect : m_Rects)
            if (point.x >= rect.area.x && point.y >= rect.area.y && point.x < rect.area.x + rect.area.width &&
                point.y < rect.area.y + rect.area.height)
                return true;
        return false;
    }
    bool IsTransparent() override { return !m_Background && !claimsOpaque; }

    int draws = 0;
    // Said to cover its rectangle although it paints only the rectangles.
    bool claimsOpaque = false;

private:
    bool m_Background;
    Core::CColor m_Colour;
    std::vector<CRect> m_Rects;
};

// Runs a test's lambda as a listener of an argument-carrying event.
template <class A>
class TLambdaArgCommand : public Core::TIArgCommand<A>
{
public:
    explicit TLambdaArgCommand(std::function<void(A)> body) : m_Body(std::move(body)) {}
    void Execute(A argument) override { m_Body(argument); }

private:
    std::function<void(A)> m_Body;
};

// Sends the view an event of the type at a point of its top-left pixels, as its window would.
inline bool SendViewEvent(NativeUI::id view, NativeUI::NSEventType type, Core::C2DPoint point = {}, long clicks = 0,
                          unsigned long flags = 0)
{
    using namespace NativeUI;
    const CGRect frame = objc_msgSend<CGRect>(view, sel_registerName("frame"));
    const CGPoint local{point.x + 0.25, frame.size.height - 1 - point.y};
    NativeEventRecord record;
    record.type = type;
    record.clickCount = clicks;
    record.modifierFlags = flags;
    record.locationInWindow = objc_msgSend<CGPoint, CGPoint, id>(view, sel_registerName("convertPoint:toView:"), local, nullptr);
    return NativeUIDispatchEvent(view, record);
}

} // namespace Corvel::Test

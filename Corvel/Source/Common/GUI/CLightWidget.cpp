#include "GUI/CLightWidget.h"

#include <cmath>
#include <new>

#include "GUI/CCursor.h"
#include "GUI/ClampOpacity.h"
#include "GUI/IDragDropSource.h"
#include "GUI/IDragDropTarget.h"
#include "GUI/IInputManager.h"
#include "GUI/ILightWidgetIterator.h"
#include "GUI/IWidget.h"
#include "GUI/LightWidgetGeometry.h"
#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::GUI {

namespace {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

class CChildIterator : public ILightWidgetIterator
{
public:
    explicit CChildIterator(const std::vector<Core::TOwnership<ILightWidget>*>& children)
        : m_Children(children), m_Index(Done())
    {
    }

    void First() override { m_Index = m_Children.empty() ? Done() : 0; }
    void Next() override
    {
        if (m_Index != Done())
            m_Index = m_Index + 1 < m_Children.size() ? m_Index + 1 : Done();
    }
    void Last() override { m_Index = m_Children.empty() ? Done() : m_Children.size() - 1; }
    void Previous() override
    {
        if (m_Index != Done())
            m_Index = m_Index > 0 ? m_Index - 1 : Done();
    }
    bool IsDone() const override { return m_Index == Done(); }
    void SetDone() override { m_Index = Done(); }
    ILightWidget* Current() const override { return m_Children[m_Index]->Get(); }

private:
    static constexpr std::size_t Done() { return static_cast<std::size_t>(-1); }

    const std::vector<Core::TOwnership<ILightWidget>*>& m_Children;
    std::size_t m_Index;
};

// Rounds half away from zero, as raster sizes from a scale do.
int RoundScaled(int length, double scale) { return static_cast<int>(std::lround(length * scale)); }

bool IsIntegral(double value) { return value == std::floor(value); }

// Focus, capture and hover go for the widget and everything below it.
void ForgetSubtree(IInputManager* manager, ILightWidget* widget)
{
    if (manager == nullptr || widget == nullptr)
        return;
    manager->ForgetWidget(widget);
    ILightWidgetIterator* children = widget->CreateChildIterator();
    if (children == nullptr)
        return;
    for (children->First(); !children->IsDone(); children->Next())
        ForgetSubtree(manager, children->Current());
    delete children;
}

void ApplyScaleToSubtree(ILightWidget* widget, double scale)
{
    if (Graphics::I2DGraphics* graphics = widget->GetGraphics())
        graphics->SetScaleFactor(scale);
    ILightWidgetIterator* children = widget->CreateChildIterator();
    if (children == nullptr)
        return;
    for (children->First(); !children->IsDone(); children->Next())
        ApplyScaleToSubtree(children->Current(), scale);
    delete children;
}

void EnableTypes(IInputManager* manager, IDragDropTarget* target, bool enable)
{
    if (manager == nullptr || target == nullptr)
        return;
    Containers::IConstValueIterator<const char*>* types = target->GetTypes();
    if (types == nullptr)
        return;
    for (types->First(); !types->IsEnd(); types->Next())
        manager->EnableDropType(types->GetCurrent(), enable);
    delete types;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CLightWidget::CLightWidget() : m_Cursor(CCursor::CreateStandard(0)) {}

CLightWidget::~CLightWidget()
{
    // A widget deleted while still in a tree leaves no focus, capture, hover or parent link
    // on freed memory. Its graphics is gone by now: nothing here asks for its size.
    IInputManager* manager = GetInputManager();
    ForgetSubtree(manager, this);
    RemoveAllChildren();
    if (m_Parent != nullptr) {
        ILightWidget* parent = m_Parent;
        m_Parent = nullptr;
        if (auto* light = dynamic_cast<CLightWidget*>(parent)) {
            const int index = light->FindChild(this);
            if (index >= 0) {
                ChildEntry* entry = light->m_Children[static_cast<std::size_t>(index)];
                light->m_Children.erase(light->m_Children.begin() + index);
                entry->SetOwned(0);
                delete entry;
            }
        } else {
            parent->RemoveChild(this);
        }
        if (m_Visible)
            parent->Invalidate(C2DRectangle(m_Position, m_FinalSize));
    }
    m_Host = nullptr;
    m_InputManager = nullptr;
    delete m_Cursor;
    m_Cursor = nullptr;
}

void CLightWidget::ConnectGraphics()
{
    Graphics::I2DGraphics* graphics = GetGraphics();
    if (graphics == nullptr || m_GraphicsConnected)
        return;
    graphics->GetRedrawEvent().Connect(m_GraphicsRedrawCommand);
    graphics->GetSizeChangedEvent().Connect(m_GraphicsSizeCommand);
    m_GraphicsConnected = true;
}

void CLightWidget::DisconnectGraphics()
{
    Graphics::I2DGraphics* graphics = GetGraphics();
    if (graphics == nullptr)
        return;
    m_FinalSize = graphics->GetSize();
    if (!m_GraphicsConnected)
        return;
    graphics->GetRedrawEvent().DisconnectAll(&m_GraphicsRedrawCommand);
    graphics->GetSizeChangedEvent().DisconnectAll(&m_GraphicsSizeCommand);
    m_GraphicsConnected = false;
}

const Graphics::I2DGraphics* CLightWidget::GetGraphics() const
{
    return const_cast<CLightWidget*>(this)->GetGraphics();
}

// ---------------------------------------------------------------------------------------
// State, visibility, position

void CLightWidget::UpdateState()
{
    EWidgetState state = kWidgetStateNormal;
    if (!IsEnabled())
        state = kWidgetStateDisabled;
    else if (IsMouseOver())
        state = kWidgetStateMouseOver;
    else if (HasFocus())
        state = kWidgetStateFocused;
    m_State.SetValue(state);
}

void CLightWidget::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    UpdateState();
    m_EnabledChanged.Notify();
    if (IInputManager* manager = GetInputManager())
        manager->RefreshFocusUnderMouse();
}

void* CLightWidget::GetOwningWindow()
{
    IWidget* native = GetNativeParent();
    return native != nullptr ? native->GetOwningWindow() : nullptr;
}

void CLightWidget::InvalidateOwnRect() { Invalidate(C2DRectangle(C2DPoint(0, 0), GetSize()), false); }

void CLightWidget::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    if (m_Visible)
        InvalidateOwnRect();
    m_Visible = visible;
    if (visible)
        InvalidateOwnRect();
    m_VisibilityChanged.Notify();
    NotifyShownChanged();
    if (IInputManager* manager = GetInputManager())
        manager->RefreshFocusUnderMouse();
}

bool CLightWidget::IsShown() const
{
    if (!m_Visible)
        return false;
    if (m_Parent != nullptr)
        return m_Parent->IsShown();
    return m_Host != nullptr && m_Host->IsShown();
}

C2DPoint CLightWidget::SetPosition(const C2DPoint& position)
{
    if (position == m_Position)
        return m_Position;
    // The rectangles go to the parent shifted by the position before and after the move.
    if (m_Visible) {
        InvalidateOwnRect();
        m_Position = position;
        InvalidateOwnRect();
    } else {
        m_Position = position;
    }
    m_PositionChanged.Notify();
    NotifyAbsolutePositionChanged();
    if (m_Visible)
        if (IInputManager* manager = GetInputManager())
            manager->RefreshFocusUnderMouse();
    return m_Position;
}

void CLightWidget::Move(const C2DPoint& delta)
{
    if (delta == C2DPoint(0, 0))
        return;
    SetPosition(m_Position + delta);
}

void CLightWidget::BringToFront()
{
    ILightWidget* parent = m_Parent;
    if (parent == nullptr)
        return;
    const std::int32_t owned = parent->RemoveChild(this);
    parent->AddChild(this, owned, nullptr);
}

bool CLightWidget::IsTransparent() const
{
    const Graphics::I2DGraphics* graphics = GetGraphics();
    if (graphics != nullptr && const_cast<Graphics::I2DGraphics*>(graphics)->IsTransparent())
        return true;
    return m_Opacity < 1.0 || m_CompositingOperator != 2;
}

void CLightWidget::SetFocus(bool focus)
{
    IInputManager* manager = GetInputManager();
    if (!m_Focusable || manager == nullptr)
        return;
    if (focus)
        manager->SetFocusWidget(this);
    else if (manager->GetFocusWidget() == this)
        manager->SetFocusWidget(nullptr);
}

bool CLightWidget::HasFocus() const
{
    IInputManager* manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->GetFocusWidget() == this;
}

void CLightWidget::SetOpacity(float opacity)
{
    const double clamped = ClampOpacity(opacity);
    if (clamped == m_Opacity)
        return;
    m_Opacity = clamped;
    InvalidateOwnRect();
    m_OpacityChanged.Notify();
}

void CLightWidget::SetFocusOnMouseEnter(bool focus)
{
    if (focus == m_MouseTarget.m_FocusOnMouseEnter)
        return;
    m_MouseTarget.m_FocusOnMouseEnter = focus;
    if (focus && IsMouseOver())
        SetFocus(true);
}

bool CLightWidget::HasMouseCapture() const
{
    IInputManager* manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->IsCaptureWidget(const_cast<CLightWidget*>(this));
}

bool CLightWidget::HitTest(const C2DPoint& point) const
{
    const C2DSize size = GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const Graphics::I2DGraphics* graphics = GetGraphics();
    return graphics != nullptr && const_cast<Graphics::I2DGraphics*>(graphics)->HitTest(point);
}

Core::TIArgEventProvider<const IKeyEvent&>& CLightWidget::GetKeyDownEvent(const IKeyEventFilter* filter)
{
    return m_KeyDownManager.GetKeyEvents(filter);
}

Core::TIArgEventProvider<const IKeyEvent&>& CLightWidget::GetKeyUpEvent(const IKeyEventFilter* filter)
{
    return m_KeyUpManager.GetKeyEvents(filter);
}

void CLightWidget::SetCursor(const ICursor* cursor)
{
    delete m_Cursor;
    m_Cursor = cursor != nullptr ? cursor->Clone() : nullptr;
}

IWidget* CLightWidget::GetNativeParent() { return m_Parent != nullptr ? m_Parent->GetNativeParent() : m_Host; }

C2DPoint CLightWidget::GetAbsolutePosition()
{
    C2DPoint position = m_Position;
    for (ILightWidget* ancestor = m_Parent; ancestor != nullptr; ancestor = ancestor->GetLightParent())
        position += ancestor->GetPosition();
    return position;
}

void CLightWidget::SetCompositingOperator(int op)
{
    if (op == m_CompositingOperator)
        return;
    m_CompositingOperator = op;
    InvalidateAll();
}

void CLightWidget::SetSize(const C2DSize& size)
{
    if (Graphics::I2DGraphics* graphics = GetGraphics())
        graphics->SetSize(size);
}

C2DSize CLightWidget::GetSize() const
{
    const Graphics::I2DGraphics* graphics = GetGraphics();
    return graphics != nullptr ? graphics->GetSize() : C2DSize();
}

// ---------------------------------------------------------------------------------------
// Invalidation

void CLightWidget::Invalidate(const C2DRectangle& rect, bool notify)
{
    if (rect.width == 0 || rect.height == 0)
        return;
    if (m_Visible) {
        if (m_Parent != nullptr) {
            C2DRectangle shifted = rect;
            shifted.Offset(m_Position);
            m_Parent->Invalidate(shifted.Intersect(C2DRectangle(C2DPoint(0, 0), m_Parent->GetSize())));
        } else if (m_Host != nullptr) {
            m_Host->Invalidate(rect);
        }
    }
    if (notify) {
        m_Invalidated.Notify(rect);
        m_RedrawRequested.Notify();
    }
}

void CLightWidget::InvalidateAll() { Invalidate(C2DRectangle(C2DPoint(0, 0), GetSize())); }

void CLightWidget::OnGraphicsSizeChanged()
{
    Invalidate(C2DRectangle(C2DPoint(0, 0), m_LastSize));
    InvalidateAll();
    m_LastSize = GetSize();
    m_SizeChanged.Notify();
}

void CLightWidget::NotifyShownChanged()
{
    m_ShownChanged.Notify();
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Get()->NotifyShownChanged();
}

void CLightWidget::NotifyAbsolutePositionChanged()
{
    m_AbsolutePositionChanged.Notify();
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Get()->NotifyAbsolutePositionChanged();
}

// ---------------------------------------------------------------------------------------
// Tree and host

IInputManager* CLightWidget::GetInputManager() { return m_Parent != nullptr ? m_Parent->GetInputManager() : m_InputManager; }

C2DPoint CLightWidget::GetScreenPosition() { return GetLightWidgetScreenPosition(this); }

int CLightWidget::FindChild(const ILightWidget* child) const
{
    for (std::size_t i = m_Children.size(); i-- > 0;)
        if (m_Children[i]->Get() == child)
            return static_cast<int>(i);
    return -1;
}

void CLightWidget::RegisterDragDrop(IInputManager* manager, bool enable)
{
    if (manager == nullptr)
        return;
    if (!m_DragSources.empty())
        manager->EnableDragSource(enable);
    for (IDragDropTarget* target : m_DropTargets)
        EnableTypes(manager, target, enable);
    // Links made while the subtree had no input manager were told to nobody.
    for (ChildEntry* entry : m_Children)
        if (auto* child = dynamic_cast<CLightWidget*>(entry->Get()))
            child->RegisterDragDrop(manager, enable);
}

void CLightWidget::ApplyNativeScale(IWidget* oldNative)
{
    IWidget* native = GetNativeParent();
    if (native == oldNative || native == nullptr || native->GetNativeObject() == nullptr)
        return;
    ApplyScaleToSubtree(this, native->GetScaleFactor());
}

void CLightWidget::SetLightParent(ILightWidget* parent, std::int32_t owned, ILightWidget* after)
{
    if (parent == m_Parent && !(parent == nullptr && m_Host != nullptr))
        return;
    IWidget* oldNative = GetNativeParent();
    IInputManager* oldManager = GetInputManager();
    ForgetSubtree(oldManager, this);
    // The parent's busy guard ends the call back from its RemoveChild; that call back has
    // already withdrawn the subtree's drag and drop links from the old manager.
    if (m_Parent != nullptr) {
        m_Parent->RemoveChild(this);
        if (m_Parent == nullptr)
            oldManager = nullptr;
    }
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddChild(this, owned, after);
    m_Host = nullptr;
    m_InputManager = nullptr;
    IInputManager* manager = GetInputManager();
    // A subtree that leaves a tree takes its links with it, so no drop reaches it there.
    if (manager != oldManager) {
        RegisterDragDrop(oldManager, false);
        RegisterDragDrop(manager, true);
    }
    if (manager != nullptr)
        manager->RefreshFocusUnderMouse();
    ApplyNativeScale(oldNative);
}

void CLightWidget::AddChild(ILightWidget* child, std::int32_t owned, ILightWidget* after)
{
    if (m_ChildrenBusy || child == nullptr)
        return;
    m_ChildrenBusy = true;
    child->SetLightParent(this, owned, after);
    const int existing = FindChild(child);
    if (existing >= 0) {
        m_Children[static_cast<std::size_t>(existing)]->SetOwned(owned);
    } else {
        auto* entry = new (std::nothrow) ChildEntry(child, owned);
        if (entry != nullptr) {
            std::size_t at = m_Children.size();
            if (after != nullptr && after != child)
                for (std::size_t i = 0; i < m_Children.size(); ++i)
                    if (m_Children[i]->Get() == after) {
                        at = i + 1;
                        break;
                    }
            m_Children.insert(m_Children.begin() + static_cast<std::ptrdiff_t>(at), entry);
            child->InvalidateAll();
        }
    }
    m_ChildrenBusy = false;
}

std::int32_t CLightWidget::RemoveChild(ILightWidget* child)
{
    if (m_ChildrenBusy)
        return 0;
    const int index = FindChild(child);
    if (index < 0)
        return 0;
    m_ChildrenBusy = true;
    ChildEntry* entry = m_Children[static_cast<std::size_t>(index)];
    const std::int32_t owned = entry->GetOwned();
    entry->SetOwned(0);
    m_Children.erase(m_Children.begin() + index);
    const C2DRectangle rect(child->GetPosition(), child->GetSize());
    child->SetLightParent(nullptr, 1, nullptr);
    Invalidate(rect);
    delete entry;
    m_ChildrenBusy = false;
    return owned;
}

void CLightWidget::RemoveAllChildren()
{
    // Taken out first: each child is unlinked and forgotten by the input manager before
    // it may be deleted, so no link and no focus, capture or hover is left on it.
    std::vector<ChildEntry*> children;
    children.swap(m_Children);
    for (ChildEntry* entry : children) {
        ILightWidget* child = entry->Get();
        Invalidate(C2DRectangle(child->GetPosition(), child->GetSize()));
        child->SetLightParent(nullptr, 1, nullptr);
        delete entry;
    }
}

ILightWidgetIterator* CLightWidget::CreateChildIterator() { return new (std::nothrow) CChildIterator(m_Children); }

void CLightWidget::SetHost(IWidget* host, IInputManager* inputManager)
{
    IWidget* oldNative = GetNativeParent();
    IInputManager* oldManager = GetInputManager();
    ForgetSubtree(oldManager, this);
    if (m_Parent != nullptr) {
        ILightWidget* parent = m_Parent;
        parent->RemoveChild(this);
        // A light parent's call back has withdrawn the links already.
        if (m_Parent == nullptr)
            oldManager = nullptr;
        m_Parent = nullptr;
    }
    m_Host = host;
    m_InputManager = inputManager;
    if (GetInputManager() != oldManager) {
        RegisterDragDrop(oldManager, false);
        RegisterDragDrop(GetInputManager(), true);
    }
    ApplyNativeScale(oldNative);
}

// ---------------------------------------------------------------------------------------
// Drag and drop links

bool CLightWidget::AddDragSource(IDragDropSource* source)
{
    const bool wasEmpty = m_DragSources.empty();
    m_DragSources.push_back(source);
    if (wasEmpty)
        if (IInputManager* manager = GetInputManager())
            manager->EnableDragSource(true);
    return true;
}

bool CLightWidget::RemoveDragSource(IDragDropSource* source)
{
    for (auto it = m_DragSources.begin(); it != m_DragSources.end(); ++it) {
        if (*it != source)
            continue;
        m_DragSources.erase(it);
        if (m_DragSources.empty())
            if (IInputManager* manager = GetInputManager())
                manager->EnableDragSource(false);
        return true;
    }
    return false;
}

bool CLightWidget::AddDropTarget(IDragDropTarget* target)
{
    m_DropTargets.push_back(target);
    EnableTypes(GetInputManager(), target, true);
    return true;
}

bool CLightWidget::RemoveDropTarget(IDragDropTarget* target)
{
    for (auto it = m_DropTargets.begin(); it != m_DropTargets.end(); ++it) {
        if (*it != target)
            continue;
        m_DropTargets.erase(it);
        EnableTypes(GetInputManager(), target, false);
        return true;
    }
    return false;
}

IDragDropSource* CLightWidget::GetDragSourceAt(const C2DPoint& point)
{
    if (!HitTest(point))
        return nullptr;
    for (auto it = m_DragSources.rbegin(); it != m_DragSources.rend(); ++it)
        if ((*it)->AcceptsDragAt(point))
            return *it;
    return nullptr;
}

IDragDropTarget* CLightWidget::GetDropTargetAt(const C2DPoint& point)
{
    if (!HitTest(point))
        return nullptr;
    for (auto it = m_DropTargets.rbegin(); it != m_DropTargets.rend(); ++it)
        if ((*it)->AcceptsDropAt(point))
            return *it;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Recursive graphics

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& owner)
    : m_Owner(owner), m_InvalidationCommand(this, &CRecursiveGraphics::OnInvalidated)
{
    m_Owner.m_Invalidated.Connect(m_InvalidationCommand);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    m_Owner.m_Invalidated.DisconnectAll(&m_InvalidationCommand);
    delete m_CacheBitmap;
}

void CLightWidget::CRecursiveGraphics::OnInvalidated(const C2DRectangle& rect)
{
    m_CacheDirty = true;
    m_RedrawEvent.Notify(rect);
}

void CLightWidget::CRecursiveGraphics::SetCached(bool cached)
{
    if (cached == m_Cached)
        return;
    m_Cached = cached;
    if (!cached) {
        delete m_CacheBitmap;
        m_CacheBitmap = nullptr;
    }
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface) { DrawAt(surface, nullptr); }

void CLightWidget::CRecursiveGraphics::DrawAt(Graphics::IDrawSurface& surface, const C2DPoint* offset)
{
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    if (!m_Owner.m_Visible || graphics == nullptr)
        return;
    surface.SaveState();
    if (offset != nullptr)
        surface.GetTransform().Translate(offset->x, offset->y);
    Graphics::ClipToRectangle(surface, C2DRectangle(C2DPoint(0, 0), graphics->GetSize()));
    const double opacity = m_Owner.GetOpacity();
    const bool hasChildren = !m_Owner.m_Children.empty();
    bool selfAlpha = false;
    if (hasChildren || m_Cached)
        graphics->SetOpacity(1.0);
    else
        selfAlpha = graphics->SetOpacity(opacity);
    const bool group = m_Owner.m_CompositingOperator != 2 && hasChildren;
    surface.GetSettings().SetBlendMode(static_cast<Graphics::BlendMode>(m_Owner.m_CompositingOperator));
    if (!m_Cached && !group && (!(opacity < 1.0) || selfAlpha))
        DrawContent(surface);
    else if (opacity > 0)
        DrawOffscreen(surface, opacity);
    surface.RestoreState();
}

void CLightWidget::CRecursiveGraphics::DrawOffscreen(Graphics::IDrawSurface& surface, double opacity)
{
    const C2DSize size = GetSize();
    auto [sx, sy] = surface.GetDeviceScale();
    C2DSize bitmapSize = size;
    if (sx == 0 || sy == 0) {
        sx = 1;
        sy = 1;
    } else {
        bitmapSize = C2DSize(RoundScaled(size.width, sx), RoundScaled(size.height, sy));
    }
    if (m_CacheBitmap != nullptr && m_CacheBitmap->GetSize() != bitmapSize) {
        delete m_CacheBitmap;
        m_CacheBitmap = nullptr;
    }
    if (m_CacheBitmap == nullptr) {
        m_CacheDirty = true;
        m_CacheBitmap = new (std::nothrow) Graphics::CDIBBitmap(bitmapSize, 32);
        if (m_CacheBitmap == nullptr)
            return;
    }
    if (m_CacheDirty || !m_Cached) {
        if (m_Owner.IsTransparent())
            m_CacheBitmap->Clear();
        if (Graphics::IDrawSurface* offscreen = m_CacheBitmap->CreateDrawSurface()) {
            offscreen->GetTransform().Scale(sx, sy);
            DrawContent(*offscreen);
            delete offscreen;
            m_CacheDirty = false;
        }
    }
    const C2DSize drawn = m_CacheBitmap->GetSize();
    if (drawn.width <= 0 || drawn.height <= 0)
        return;
    Graphics::DrawBitmapScaled(surface, *m_CacheBitmap, C2DRectangle(C2DPoint(), drawn), C2DRectangle(C2DPoint(), size),
                               Graphics::kFilterBilinear, opacity);
}

namespace {

bool Meets(const C2DRectangle& rect, const Geometry::Rectangle<double>& clip)
{
    return rect.width > 0 && rect.height > 0 && rect.x < clip.x + clip.width && clip.x < rect.x + rect.width &&
           rect.y < clip.y + clip.height && clip.y < rect.y + rect.height;
}

// The visible children, at origin, that meet the clip extents, in drawing order. A child
// placed past the extents' right or bottom edge is passed over before its size is asked.
template <class Children, class Areas>
void FindChildrenInClip(const Children& children, const C2DPoint& origin, const Geometry::Rectangle<double>& extents,
                        Areas& found)
{
    found.clear();
    for (std::size_t i = 0; i < children.size(); ++i) {
        ILightWidget* child = children[i]->Get();
        if (!child->IsVisible())
            continue;
        const C2DPoint at = origin + child->GetPosition();
        if (at.x >= extents.x + extents.width || at.y >= extents.y + extents.height)
            continue;
        const C2DRectangle area(at, child->GetSize());
        if (Meets(area, extents))
            found.push_back({child, area});
    }
}

// Takes the areas that the found children cover fully opaquely out of the clip, until the
// clip is empty. Children outside the clip would take nothing away and are not asked.
template <class Areas>
void ExcludeChildren(const Areas& found, Graphics::IDrawSurface& surface, const C2DRectangle& clip)
{
    // The extents shrink as children are taken out; empty ones end the pass.
    Geometry::Rectangle<double> extents = surface.GetClipping().GetClipExtents();
    for (std::size_t i = 0; i < found.size() && extents.width != 0 && extents.height != 0; ++i) {
        const C2DRectangle& area = found[i].area;
        if (!Meets(area, extents))
            continue;
        found[i].child->GetRecursiveGraphics()->ExcludeFromClip(surface, C2DPoint(area.x, area.y), clip);
        extents = surface.GetClipping().GetClipExtents();
    }
}

} // namespace

void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface& surface)
{
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    // A leaf has nothing to take out of its clip and no children to draw; Draw keeps the
    // state around it.
    if (m_Owner.m_Children.empty()) {
        graphics->Draw(surface);
        return;
    }
    // Both passes look at the children that meet the clip as it is now; a child outside
    // would find its own clip empty. Taken out of the member, so that a nested redraw of
    // this widget finds its own list.
    std::vector<CChildArea> inClip;
    inClip.swap(m_ChildrenInClip);
    FindChildrenInClip(m_Owner.m_Children, C2DPoint(0, 0), surface.GetClipping().GetClipExtents(), inClip);
    surface.SaveState();
    ExcludeChildren(inClip, surface, C2DRectangle(C2DPoint(0, 0), GetSize()));
    if (!Graphics::IsClipRectangleEmpty(surface)) {
        // Exclusions at a fractional scale would leave seams at the children's edges.
        const auto [sx, sy] = surface.GetDeviceScale();
        if (!IsIntegral(sx) || !IsIntegral(sy)) {
            surface.RestoreState();
            surface.SaveState();
        }
        graphics->Draw(surface);
    }
    surface.RestoreState();
    for (const CChildArea& found : inClip) {
        const C2DPoint position(found.area.x, found.area.y);
        // The child's Draw clips itself to its rectangle; a light widget child moves to its
        // position inside its own saved state, which spares a second one.
        Graphics::I2DGraphics* drawer = found.child->GetRecursiveGraphics();
        if (auto* light = dynamic_cast<CRecursiveGraphics*>(drawer)) {
            light->DrawAt(surface, &position);
            continue;
        }
        surface.SaveState();
        surface.GetTransform().Translate(position.x, position.y);
        drawer->Draw(surface);
        surface.RestoreState();
    }
    inClip.swap(m_ChildrenInClip);
}

void CLightWidget::CRecursiveGraphics::ExcludeFromClip(Graphics::IDrawSurface& surface, const C2DPoint& origin,
                                                      const C2DRectangle& clip)
{
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    if (graphics == nullptr || !m_Owner.m_Visible || m_Owner.m_Opacity != 1.0 || m_Owner.m_CompositingOperator != 2)
        return;
    graphics->ExcludeFromClip(surface, origin, clip);
    if (m_Owner.m_Children.empty() || !graphics->IsTransparent())
        return;
    const C2DRectangle covered = C2DRectangle(origin, GetSize()).Intersect(clip);
    if (covered.width <= 0 || covered.height <= 0)
        return;
    std::vector<CChildArea> inClip;
    inClip.swap(m_ChildrenInClip);
    FindChildrenInClip(m_Owner.m_Children, origin, surface.GetClipping().GetClipExtents(), inClip);
    ExcludeChildren(inClip, surface, covered);
    inClip.swap(m_ChildrenInClip);
}

bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point)
{
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    if (graphics != nullptr && graphics->HitTest(point))
        return true;
    for (std::size_t i = 0; i < m_Owner.m_Children.size(); ++i) {
        ILightWidget* child = m_Owner.m_Children[i]->Get();
        const C2DPoint position = child->GetPosition();
        if (child->GetRecursiveGraphics()->HitTest(C2DPoint(point.x - position.x, point.y - position.y)))
            return true;
    }
    return false;
}

bool CLightWidget::CRecursiveGraphics::SetOpacity(double opacity)
{
    if (m_Cached) {
        m_Owner.m_Opacity = opacity;
        return true;
    }
    if (!m_Owner.m_Children.empty())
        return false;
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    if (graphics == nullptr || !graphics->SetOpacity(opacity))
        return false;
    m_Owner.m_Opacity = opacity;
    return true;
}

bool CLightWidget::CRecursiveGraphics::IsTransparent()
{
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    return graphics != nullptr && graphics->IsTransparent();
}

void CLightWidget::CRecursiveGraphics::SetScaleFactor(double scale) { ApplyScaleToSubtree(&m_Owner, scale); }

void CLightWidget::CRecursiveGraphics::SetSize(const C2DSize& size) { m_Owner.SetSize(size); }

C2DSize CLightWidget::CRecursiveGraphics::GetSize() const { return m_Owner.GetSize(); }

Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeChangedEvent()
{
    // The owner's graphics' event; the owner's own event when it has none.
    Graphics::I2DGraphics* graphics = m_Owner.GetGraphics();
    return graphics != nullptr ? graphics->GetSizeChangedEvent() : m_Owner.m_SizeChanged;
}

// ---------------------------------------------------------------------------------------
// Input

void CLightWidget::CLightMouseTarget::Press(const IMouseEvent& event, bool left)
{
    m_MouseOver = true;
    m_Owner.UpdateState();
    m_Owner.NotifyEvents(event);
    m_Owner.SetFocus(true);
    if (left)
        m_Owner.m_UserMouseTarget.OnLeftButtonDown(event);
    else
        m_Owner.m_UserMouseTarget.OnRightButtonDown(event);
    m_Owner.m_MouseButton.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnLeftButtonDown(const IMouseEvent& event) { Press(event, true); }

void CLightWidget::CLightMouseTarget::Relay(const IMouseEvent& event, UserOperation operation, bool button)
{
    (m_Owner.m_UserMouseTarget.*operation)(event);
    m_Owner.NotifyEvents(event);
    if (button)
        m_Owner.m_MouseButton.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnLeftButtonUp(const IMouseEvent& event) { Relay(event, &IMouseTarget::OnLeftButtonUp, true); }

void CLightWidget::CLightMouseTarget::OnLeftClick(const IMouseEvent& event) { Relay(event, &IMouseTarget::OnLeftClick, true); }

void CLightWidget::CLightMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    Relay(event, &IMouseTarget::OnLeftDoubleClick, true);
    m_Owner.m_MouseDoubleClick.Notify(event);
}

void CLightWidget::CLightMouseTarget::OnRightButtonDown(const IMouseEvent& event) { Press(event, false); }

void CLightWidget::CLightMouseTarget::OnRightButtonUp(const IMouseEvent& event) { Relay(event, &IMouseTarget::OnRightButtonUp, true); }

void CLightWidget::CLightMouseTarget::OnRightClick(const IMouseEvent& event) { Relay(event, &IMouseTarget::OnRightClick, false); }

void CLightWidget::CLightMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    Relay(event, &IMouseTarget::OnRightDoubleClick, false);
}

void CLightWidget::CLightMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    m_MouseOver = true;
    m_Owner.UpdateState();
    m_Owner.NotifyEvents(event);
    m_Owner.m_MouseOverChanged.Notify();
    if (m_FocusOnMouseEnter) {
        IWidget* native = m_Owner.GetNativeParent();
        if (native != nullptr && !native->HasMouseCapture() && IsInKeyWindow(native))
            m_Owner.SetFocus(true);
    }
    m_Owner.m_UserMouseTarget.OnMouseEnter(event);
}

void CLightWidget::CLightMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    Relay(event, &IMouseTarget::OnMouseMove, false);
    m_Owner.m_MouseMove.Notify(const_cast<IMouseEvent&>(event).GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    m_MouseOver = true;
    m_Owner.UpdateState();
    m_Owner.m_UserMouseTarget.OnMouseHover(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_MouseHover.Notify(const_cast<IMouseEvent&>(event).GetPosition());
}

void CLightWidget::CLightMouseTarget::OnMouseExit(const IMouseEvent& event)
{
    m_MouseOver = false;
    m_Owner.UpdateState();
    m_Owner.m_UserMouseTarget.OnMouseExit(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_MouseOverChanged.Notify();
}

bool CLightWidget::CLightMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    const bool handled = m_Owner.m_UserMouseTarget.OnMouseDrag(event);
    m_Owner.NotifyEvents(event);
    return handled;
}

void CLightWidget::CLightMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_Owner.m_UserMouseTarget.OnMouseWheel(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_MouseWheel.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    m_Owner.m_UserKeyboardTarget.OnKeyDown(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_KeyDownManager.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    m_Owner.m_UserKeyboardTarget.OnKeyUp(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_KeyUpManager.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyCharacter(const IKeyEvent& event)
{
    m_Owner.m_UserKeyboardTarget.OnKeyCharacter(event);
    m_Owner.NotifyEvents(event);
}

bool CLightWidget::CLightKeyboardTarget::IsKeyHandled(const IKeyEvent& event)
{
    const bool handled = m_Owner.m_UserKeyboardTarget.IsKeyHandled(event) || m_Owner.m_KeyDownManager.IsHandled(event) ||
                         m_Owner.m_KeyUpManager.IsHandled(event);
    m_Owner.NotifyEvents(event);
    return handled;
}

void CLightWidget::CLightKeyboardTarget::OnFocusGained(const IEvent& event)
{
    m_Owner.UpdateState();
    m_Owner.m_UserKeyboardTarget.OnFocusGained(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_FocusChanged.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnFocusLost(const IEvent& event)
{
    m_Owner.UpdateState();
    m_Owner.m_UserKeyboardTarget.OnFocusLost(event);
    m_Owner.NotifyEvents(event);
    m_Owner.m_FocusChanged.Notify();
}

} // namespace Corvel::GUI

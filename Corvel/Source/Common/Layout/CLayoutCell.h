#pragma once

#include "Core/CDirty.h"
#include "Core/CEventProvider.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/ILayoutCell.h"

#include <cstdint>

namespace Corvel::Layout {

class CLayoutPass;

// Size, position and the layout pass of a cell; subclasses compute the size from their
// content and place their content.
class CLayoutCell : public virtual ILayoutCell
{
public:
    // One child entry of a group.
    struct CLayoutElement
    {
        ILayoutCell* cell = nullptr;
        CLayoutOptions options;
        int ownership = 0;  // 1: the group deletes the child
        // The same child when it is one of ours: its placement can then be skipped.
        CLayoutCell* layoutCell = nullptr;
        // A layer stack's flex grows a child towards the stack's size: the size it gave the
        // child last and the size the child had then. A child that still has the size it
        // was given grows from its own size again, not from the grown one.
        Core::C2DSize flexGrown{-1, -1};
        Core::C2DSize flexOwn;
    };

    CLayoutCell();
    ~CLayoutCell() override;
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;

    Core::C2DSize GetSize() const final { return m_Size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;
    void Layout(const CLayoutOrigin& origin) override;
    void Relayout() override;
    void UpdateVisibility() override {}
    ILayoutCell* GetParent() override;
    void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void RemoveFromParent() override;
    void SetDisplay(bool display) override;
    bool GetDisplay() const final { return m_Display; }
    bool IsDisplayed() const override;
    void SetScaling(double scaling) override;
    double GetScaling() const final { return m_Scaling; }
    double GetEffectiveScaling() const override;
    void SetLayoutEnabled(bool enable, bool apply) override;
    bool IsLayoutEnabled() const override { return m_LayoutEnabled; }
    void Invalidate() override;
    bool EnableEvents(bool enable) override;
    void BeginLayoutChange() override;
    void EndLayoutChange() override;
    Core::C2DPoint GetPosition() const override { return m_Position; }
    Core::IEventProvider& GetPositionChangedEvent() override { return m_PositionChangedEvent; }
    void SetFixedSize(const Core::C2DSize& size) override;
    void SetFixedHeight(int height) override;
    void SetFixedWidth(int width) override;
    void SetMaxSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMaxSize() const override { return m_MaxSize; }
    void SetMinSize(const Core::C2DSize& size) override;
    Core::C2DSize GetMinSize() const final { return m_MinSize; }
    Core::C2DPoint GetOffset() const override { return m_Offset; }
    void SetOffset(const Core::C2DPoint& offset) override;
    void NotifyBuilt() override {}

    virtual void OnFixedSizeChanged();
    virtual void OnPositionChanged();

    bool IsWidthFixed() const { return m_FixedWidth; }
    bool IsHeightFixed() const { return m_FixedHeight; }

    // True when placing the cell again with these values would change nothing: nothing
    // in it changed since its last placement at the same origin, position, size and
    // scaling.
    bool IsPlacementCurrent(const CLayoutOrigin& origin, const Core::C2DPoint& position,
                            double effectiveScaling) const
    {
        return !m_PlacementStale && m_Size == m_PlacedSize && position == m_Position && origin == m_Origin &&
               effectiveScaling == m_PlacedScaling;
    }
    // The size in the parent's units; the getters it reads are final, so this needs no
    // virtual call.
    Core::C2DSize ScaledSize() const;
    // Called by the layout pass that deferred this cell's events.
    void FireDeferredEvents();
    // Recorded by the parent that placed the cell.
    void MarkPlaced(double effectiveScaling);

protected:
    // Setters of what the layout depends on store a changed value and lay out again.
    template <class T> void ChangeAndInvalidate(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Invalidate();
    }
    // Every Place stores its position through here.
    void SetPosition(const Core::C2DPoint& position, bool clearDirty);
    Core::C2DSize Clamp(const Core::C2DSize& size) const;
    void ApplyFixedSize(const Core::C2DSize& requested);
    // False when no pass is running and the event is to fire now.
    bool DeferToPass(const Core::C2DSize& previousSize, const Core::C2DPoint& previousPosition);
    void NotifySizeChanged(const Core::C2DSize& previous);
    void NotifyPositionChanged(const Core::C2DPoint& previous);
    void MarkPlacementStale() { m_PlacementStale = true; }

    Core::CDirty m_SizeDirty;
    Core::CDirty m_PositionDirty;
    Core::C2DPoint m_Offset;
    CLayoutOrigin m_Origin;
    Core::C2DPoint m_Position;
    Core::C2DSize m_Size;
    // The placement record sits beside the values it is compared with, so that a parent's
    // check of an unchanged child reads one cache line.
    Core::C2DSize m_PlacedSize;
    double m_PlacedScaling = 0.0;
    double m_Scaling = 1.0;
    bool m_PlacementStale = true;
    bool m_Display = true;
    Core::C2DPoint m_SavedPosition;
    Core::C2DSize m_SavedSize;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_PositionChangedEvent;
    bool m_EventsEnabled = true;
    bool m_LayoutEnabled = true;
    bool m_LayoutEnabledBeforeChange = false;
    std::int32_t m_ChangeDepth = 0;
    bool m_DisplayChanged = false;
    bool m_ScalingChanged = false;
    IGroupLayoutCell* m_Parent = nullptr;
    ILayoutOptions* m_Options = nullptr;
    bool m_FixedWidth = false;
    bool m_FixedHeight = false;
    bool m_ParentRelayoutPending = false;
    Core::C2DSize m_MaxSize{-1, -1};
    Core::C2DSize m_MinSize{-1, -1};

private:
    CLayoutPass* m_DeferredIn = nullptr;
    Core::C2DSize m_DeferredSize;
    Core::C2DPoint m_DeferredPosition;
    Core::C2DSize m_FixedPrevious;
};

} // namespace Corvel::Layout

#pragma once

#include "Core/CDirty.h"
#include "Core/CEventProvider.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/ILayoutCell.h"

#include <cstdint>

namespace Corvel::Layout {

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
    };

    CLayoutCell();
    ~CLayoutCell() override;
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;

    Core::C2DSize GetSize() const override { return m_Size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;
    void Layout(const CLayoutOrigin& origin) override;
    void Relayout() override;
    void UpdateVisibility() override {}
    ILayoutCell* GetParent() override;
    void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void RemoveFromParent() override;
    void SetDisplay(bool display) override;
    bool GetDisplay() const override { return m_Display; }
    bool IsDisplayed() const override;
    void SetScaling(double scaling) override;
    double GetScaling() const override { return m_Scaling; }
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
    Core::C2DSize GetMinSize() const override { return m_MinSize; }
    Core::C2DPoint GetOffset() const override { return m_Offset; }
    void SetOffset(const Core::C2DPoint& offset) override;

    virtual void OnFixedSizeChanged();
    virtual void OnPositionChanged();

    bool IsWidthFixed() const { return m_FixedWidth; }
    bool IsHeightFixed() const { return m_FixedHeight; }

protected:
    // Every Place stores its position through here.
    void SetPosition(const Core::C2DPoint& position, bool clearDirty);
    Core::C2DSize Clamp(const Core::C2DSize& size) const;
    void ApplyFixedSize(const Core::C2DSize& requested);

    Core::CDirty m_SizeDirty;
    Core::CDirty m_PositionDirty;
    Core::C2DPoint m_Offset;
    CLayoutOrigin m_Origin;
    Core::C2DPoint m_Position;
    Core::C2DSize m_Size;
    Core::C2DPoint m_SavedPosition;
    Core::C2DSize m_SavedSize;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_PositionChangedEvent;
    bool m_EventsEnabled = true;
    bool m_LayoutEnabled = true;
    bool m_LayoutEnabledBeforeChange = false;
    std::int32_t m_ChangeDepth = 0;
    bool m_Display = true;
    bool m_DisplayChanged = false;
    bool m_ScalingChanged = false;
    double m_Scaling = 1.0;
    IGroupLayoutCell* m_Parent = nullptr;
    ILayoutOptions* m_Options = nullptr;
    bool m_FixedWidth = false;
    bool m_FixedHeight = false;
    bool m_ParentRelayoutPending = false;
    Core::C2DSize m_MaxSize{-1, -1};
    Core::C2DSize m_MinSize{-1, -1};
};

} // namespace Corvel::Layout

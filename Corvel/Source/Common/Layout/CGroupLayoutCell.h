#pragma once

#include "Layout/CBaseGroupLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Layout/LayoutHelpers.h"

#include <list>

namespace Corvel::Layout {

// Arranges its children in a row, a column or a layer stack, shares free space by flex
// weights and can wrap a row or column onto several lines.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int spacing, int layoutType);
    CGroupLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int spacing, int layoutType);
    ~CGroupLayoutCell() override;

    void Clear() override;
    void UpdateVisibility() override;
    void Place(const CLayoutOrigin& origin, const Core::C2DPoint& position) override;
    void SetLayoutEnabled(bool enable, bool apply) override;
    bool EnableEvents(bool enable) override;
    void NotifyBuilt() override;
    void ComputeContentSize(bool recursive) override;

    ILayoutOptions* InsertCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetInsertAfter(ILayoutCell* cell) override;
    ILayoutCell* GetInsertAfter() override;

    void SetSpacing(int spacing);
    int GetSpacing() const { return m_Spacing; }
    void SetSpacingFlex(double flex);
    double GetSpacingFlex() const { return m_SpacingFlex; }
    double GetEffectiveSpacing() const { return m_EffectiveSpacing; }
    void SetLayoutType(int layoutType);
    int GetLayoutType() const { return m_LayoutType; }
    void SetReflow(bool reflow);
    bool GetReflow() const { return m_Reflow; }
    void SetFlip(bool flip);
    bool GetFlip() const { return m_Flip; }

protected:
    // Children first to last, or last to first when flipped; entries without a cell skipped.
    template <class Visit> void ForEachChild(Visit&& visit);
    // Places the children of the group part at an origin in the coordinates they live in.
    void PlaceGroup(const CLayoutOrigin& origin, const Core::C2DPoint& position);
    void HideChildren();
    // A hidden child is placed at zero, so that a hosted widget hides.
    static bool PlaceWhenHidden(CLayoutElement& element);

private:
    using Elements = std::list<CLayoutElement>;

    // The gap after the running carry; fractional spacings spread evenly.
    std::int32_t NextGap(double& carry) const
    {
        const double wanted = carry + m_EffectiveSpacing;
        const std::int32_t gap = RoundLayout(wanted);
        carry = wanted - gap;
        return gap;
    }
    void ComputeLinearContent(bool recursive);
    void ComputeStackContent(bool recursive);
    void ComputeReflowContent(bool recursive);
    int GetReflowAvailable(bool horizontalLines) const;
    bool ApplyRelativeSizes(double& totalFlex, int& shown);
    void ShareFreeSpace(double totalFlex, int shown, bool childChanged);
    void PlaceLinear(const CLayoutOrigin& origin);
    void PlaceStack(const CLayoutOrigin& origin);
    void PlaceReflow(const CLayoutOrigin& origin);

    Elements m_Children;
    Elements::iterator m_InsertionPoint;
    std::int32_t m_Spacing;
    double m_SpacingFlex = 0.0;
    double m_EffectiveSpacing;
    std::int32_t m_LayoutType;
    bool m_Reflow = false;
    bool m_Flip = false;
    bool m_SizingOptions = false;  // some child has a relative size or a flex
};

template <class Visit> void CGroupLayoutCell::ForEachChild(Visit&& visit)
{
    if (!m_Flip)
    {
        for (CLayoutElement& element : m_Children)
            if (element.cell != nullptr)
                visit(element);
        return;
    }
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
        if (it->cell != nullptr)
            visit(*it);
}

} // namespace Corvel::Layout

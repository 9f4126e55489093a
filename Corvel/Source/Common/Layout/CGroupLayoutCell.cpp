/*
 * Lays out child cells in a row, a column, a stack on top of each other, or lines that wrap. Work
 * comes in two phases: ComputeContentSize measures the shown children, and Place later resizes
 * children with relative sizes or flex and gives each a position. Resizing changes the content, so
 * placement measures again without recursion before it aligns anything. Both phases share the
 * content size and the effective spacing, which flex can widen beyond the set spacing. Children
 * are kept as entries holding the cell, its options and its ownership, and an insertion point
 * decides where the next one goes.
 */
#include "Layout/CGroupLayoutCell.h"

#include "Layout/Align.h"
#include "Layout/CLayoutPass.h"
#include "Layout/LayoutHelpers.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace Corvel::Layout {

namespace {

// Start of a child of the given extent across a box of the given extent (margins inside).
std::int32_t AlignIn(int align, std::int32_t box, std::int32_t extent, std::int32_t margin)
{
    // The box includes its margins, but the result counts from inside the leading margin. Box 100,
    // extent 20 and margin 5 give 0 at the left, 70 at the right and 35 in the centre. Vertical
    // alignments work too, as they use the same numbers.
    if (align == Core::Align::kHAlignLeft)
        return 0;
    if (align == Core::Align::kHAlignRight)
        return box - extent - 2 * margin;
    return (box - extent) / 2 - margin;
}

} // namespace

CGroupLayoutCell::CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int spacing,
                                   int layoutType)
    : CBaseGroupLayoutCell(preferredWidth, preferredHeight, hMargin, vMargin)
    , m_InsertionPoint(m_Children.end())
    , m_Spacing(spacing)
    , m_EffectiveSpacing(spacing)
    , m_LayoutType(layoutType)
{
}

CGroupLayoutCell::CGroupLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int spacing,
                                   int layoutType)
    : CGroupLayoutCell(preferredSize.width, preferredSize.height, hMargin, vMargin, spacing, layoutType)
{
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    for (CLayoutElement& element : m_Children)
    {
        DisconnectElement(element);
        if (element.cell == nullptr)
            continue;
        // Borrowed children outlive the group; they must not keep pointing at it.
        element.cell->SetParent(nullptr, nullptr);
        // Ownership 1 means that the group deletes the cell; with other values the cell is left
        // alone.
        if (element.ownership == 1)
            delete element.cell;
    }
    m_Children.clear();
}

ILayoutOptions* CGroupLayoutCell::InsertCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership)
{
    if (cell == nullptr)
        return nullptr;
    auto entry = m_Children.emplace(m_InsertionPoint);
    entry->cell = cell;
    entry->options = options;
    entry->ownership = ownership;
    // Null for cells of another class; such children are measured through the ILayoutCell
    // interface alone.
    entry->layoutCell = dynamic_cast<CLayoutCell*>(cell);
    // Set by hand, because the command that reports option changes is connected only further down,
    // after the options have been filled in.
    m_OptionsCensusStale = true;
    cell->SetParent(this, &entry->options);
    Invalidate();
    ConnectElement(*entry);
    // Moves behind the new entry, so that cells inserted one after another keep their order.
    m_InsertionPoint = std::next(entry);
    return &entry->options;
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    auto entry = std::find_if(m_Children.begin(), m_Children.end(),
                              [cell](const CLayoutElement& element) { return element.cell == cell; });
    // Reset before the erase, since it could refer to the entry that goes. This happens even when
    // the cell isn't found, so a later insert appends.
    m_InsertionPoint = m_Children.end();
    if (cell == nullptr || entry == m_Children.end())
        return;
    DisconnectElement(*entry);
    // The options live in the entry that goes now; a child that kept pointing at them
    // would read freed memory at its next layout.
    cell->SetParent(nullptr, nullptr);
    // Without deleteOwned an owned cell survives its removal and is the caller's to delete.
    if (deleteOwned && entry->ownership == 1)
        delete cell;
    m_Children.erase(entry);
    Invalidate();
    m_InsertionPoint = m_Children.end();
}

void CGroupLayoutCell::SetInsertAfter(ILayoutCell* cell)
{
    if (cell == nullptr)
    {
        m_InsertionPoint = m_Children.begin();
        return;
    }
    auto entry = std::find_if(m_Children.begin(), m_Children.end(),
                              [cell](const CLayoutElement& element) { return element.cell == cell; });
    // An unknown cell selects the end, while null above selects the front.
    m_InsertionPoint = entry == m_Children.end() ? entry : std::next(entry);
}

ILayoutCell* CGroupLayoutCell::GetInsertAfter()
{
    // Null stands for the front, matching what SetInsertAfter accepts; an empty group gives null
    // too.
    if (m_InsertionPoint == m_Children.begin())
        return nullptr;
    return std::prev(m_InsertionPoint)->cell;
}

void CGroupLayoutCell::Clear()
{
    Elements children;
    // The children move to a local list first, so the group is already empty while they are
    // cleared and deleted. Borrowed children are cleared as well, only not deleted.
    children.swap(m_Children);
    m_InsertionPoint = m_Children.end();
    for (CLayoutElement& element : children)
    {
        DisconnectElement(element);
        if (element.cell == nullptr)
            continue;
        element.cell->Clear();
        element.cell->SetParent(nullptr, nullptr);
        if (element.ownership == 1)
            delete element.cell;
    }
    children.clear();
    Invalidate();
}

void CGroupLayoutCell::UpdateVisibility()
{
    for (CLayoutElement& element : m_Children)
        if (element.cell != nullptr)
            element.cell->UpdateVisibility();
}

void CGroupLayoutCell::SetLayoutEnabled(bool enable, bool apply)
{
    // Children get the new state with apply off; only the group's own call below passes on what
    // the caller asked for.
    for (CLayoutElement& element : m_Children)
        if (element.cell != nullptr)
            element.cell->SetLayoutEnabled(enable, false);
    CLayoutCell::SetLayoutEnabled(enable, apply);
}

void CGroupLayoutCell::NotifyBuilt()
{
    for (CLayoutElement& element : m_Children)
        if (element.cell != nullptr)
            element.cell->NotifyBuilt();
}

bool CGroupLayoutCell::EnableEvents(bool enable)
{
    // When the state doesn't change the children are not visited.
    if (enable == m_EventsEnabled)
        return m_EventsEnabled;
    for (CLayoutElement& element : m_Children)
        if (element.cell != nullptr)
            element.cell->EnableEvents(enable);
    return CLayoutCell::EnableEvents(enable);
}

void CGroupLayoutCell::SetSpacing(int spacing)
{
    if (spacing == m_Spacing)
        return;
    m_Spacing = spacing;
    // The effective spacing may still hold a value widened by flex, so it has to be reset with the
    // set one.
    m_EffectiveSpacing = spacing;
    Invalidate();
}

void CGroupLayoutCell::SetSpacingFlex(double flex)
{
    ChangeAndInvalidate(m_SpacingFlex, flex);
}

void CGroupLayoutCell::SetLayoutType(int layoutType)
{
    ChangeAndInvalidate<std::int32_t>(m_LayoutType, layoutType);
}

void CGroupLayoutCell::SetReflow(bool reflow)
{
    ChangeAndInvalidate(m_Reflow, reflow);
}

void CGroupLayoutCell::SetFlip(bool flip)
{
    ChangeAndInvalidate(m_Flip, flip);
}

void CGroupLayoutCell::ComputeContentSize(bool recursive)
{
    // A recursive measurement starts again from the set spacing. Measurements made during
    // placement are not recursive and keep the spacing that ShareFreeSpace worked out. A stack is
    // tested for first, so reflow has no influence on how it is measured.
    if (recursive)
        m_EffectiveSpacing = m_Spacing;
    if (m_LayoutType == kLayoutStack)
        ComputeStackContent(recursive);
    else if (m_Reflow)
        ComputeReflowContent(recursive);
    else
        ComputeLinearContent(recursive);
}

void CGroupLayoutCell::ComputeLinearContent(bool recursive)
{
    const bool row = m_LayoutType == kLayoutRow;
    const std::int32_t mainMargin = row ? m_Margins.width : m_Margins.height;
    const std::int32_t crossMargin = row ? m_Margins.height : m_Margins.width;
    // Margin 5, gaps of 10 and children 20 and 30 long run from 5 to 35 to 75; taking off the last
    // gap and adding the end margin gives 70. Without shown children the length is two margins and
    // the cross size 0.
    std::int32_t running = mainMargin;
    std::int32_t cross = 0;
    std::int32_t lastGap = 0;
    bool any = false;
    double carry = 0.0;
    ForEachChild([&](CLayoutElement& element) {
        if (!IsShown(element))
            return;
        const Core::C2DSize extent = GetChildExtent(element, recursive);
        const CLayoutOptions& options = element.options;
        const bool mainSet = row ? options.IsHPositionSet() : options.IsVPositionSet();
        const bool crossSet = row ? options.IsVPositionSet() : options.IsHPositionSet();
        const std::int32_t mainPosition = row ? options.GetHPosition() : options.GetVPosition();
        const std::int32_t crossPosition = row ? options.GetVPosition() : options.GetHPosition();
        const std::int32_t extentMain = row ? extent.width : extent.height;
        const std::int32_t extentCross = row ? extent.height : extent.width;
        const std::int32_t gap = NextGap(carry);
        // A set position replaces the running end, and the children after it follow on from there.
        running = (mainSet ? mainPosition : running) + gap + extentMain;
        // A set position counts from the group's edge and so already covers the leading margin;
        // only the trailing one is added.
        const std::int32_t candidate =
            crossSet ? extentCross + crossPosition + crossMargin : extentCross + 2 * crossMargin;
        cross = std::max(cross, candidate);
        lastGap = gap;
        any = true;
    });
    if (any)
        running -= lastGap;
    running += mainMargin;
    m_ContentSize = row ? Core::C2DSize(running, cross) : Core::C2DSize(cross, running);
}

void CGroupLayoutCell::ComputeStackContent(bool recursive)
{
    // Children overlap, so each axis takes the largest need of any shown child. An empty stack
    // measures 0 x 0.
    Core::C2DSize content(0, 0);
    ForEachChild([&](CLayoutElement& element) {
        if (!IsShown(element))
            return;
        const Core::C2DSize extent = GetChildExtent(element, recursive);
        const CLayoutOptions& options = element.options;
        const std::int32_t width = options.IsHPositionSet() ? options.GetHPosition() + extent.width + m_Margins.width
                                                            : extent.width + 2 * m_Margins.width;
        const std::int32_t height = options.IsVPositionSet()
                                        ? options.GetVPosition() + extent.height + m_Margins.height
                                        : extent.height + 2 * m_Margins.height;
        content.width = std::max(content.width, width);
        content.height = std::max(content.height, height);
    });
    m_ContentSize = content;
}

// The length, margins included, at which lines wrap. An axis that neither fits its content nor is
// fixed uses the preferred size, or the current size if the group's own size is relative. In the
// other cases the maximum applies, and a negative maximum means that there is none, which leaves
// the current size.
int CGroupLayoutCell::GetReflowAvailable(bool horizontalLines) const
{
    const bool fit = horizontalLines ? m_HorizontalFit : m_VerticalFit;
    const bool fixed = horizontalLines ? m_FixedWidth : m_FixedHeight;
    const std::int32_t current = horizontalLines ? m_Size.width : m_Size.height;
    if (!fit && !fixed)
    {
        const bool relative =
            m_Options != nullptr && (horizontalLines ? m_Options->GetWidth() : m_Options->GetHeight()) >= 0.0f;
        if (relative)
            return current;
        return horizontalLines ? m_PreferredSize.width : m_PreferredSize.height;
    }
    const std::int32_t maximum = horizontalLines ? m_MaxSize.width : m_MaxSize.height;
    return maximum >= 0 ? maximum : current;
}

void CGroupLayoutCell::ComputeReflowContent(bool recursive)
{
    // A row wraps onto lines below each other, a column onto lines side by side.
    const bool row = m_LayoutType == kLayoutRow;
    const std::int32_t mainMargin = row ? m_Margins.width : m_Margins.height;
    const std::int32_t crossMargin = row ? m_Margins.height : m_Margins.width;
    const std::int32_t limit = GetReflowAvailable(row) - 2 * mainMargin;
    std::int32_t running = 0;
    std::int32_t lastGap = 0;
    std::int32_t lineCross = 0;
    std::int32_t longest = 0;
    std::int32_t crossSum = 0;
    std::int32_t lines = 0;
    double carry = 0.0;
    auto closeLine = [&] {
        if (lines == 0)
            return;
        // The gap after a line's last child doesn't count towards its length.
        longest = std::max(longest, running - lastGap);
        crossSum += lineCross;
    };
    ForEachChild([&](CLayoutElement& element) {
        if (!IsShown(element))
            return;
        const Core::C2DSize extent = GetChildExtent(element, recursive);
        const CLayoutOptions& options = element.options;
        std::int32_t main = row ? extent.width : extent.height;
        if (row ? options.IsHPositionSet() : options.IsVPositionSet())
            main += row ? options.GetHPosition() : options.GetVPosition();
        // Limit 100, gaps of 10 and three children of 40: the second ends at 90 and fits, the
        // third would start at 100 and opens a new line. A child longer than the limit gets a line
        // too, and lines == 0 opens the first one.
        if (lines == 0 || running + main > limit)
        {
            closeLine();
            ++lines;
            running = 0;
            lastGap = 0;
            lineCross = 0;
            carry = 0.0;
        }
        const std::int32_t gap = NextGap(carry);
        running += main + gap;
        lastGap = gap;
        lineCross = std::max(lineCross, row ? extent.height : extent.width);
    });
    closeLine();
    // Lines are separated by the cross margin, the same distance that PlaceReflow uses as spacing
    // between its lines.
    const std::int32_t gaps = lines > 1 ? (lines - 1) * crossMargin : 0;
    const std::int32_t main = longest + 2 * mainMargin;
    const std::int32_t cross = crossSum + gaps + 2 * crossMargin;
    m_ContentSize = row ? Core::C2DSize(main, cross) : Core::C2DSize(cross, main);
}

// Returns true when the child was hidden and has been dealt with, so the caller skips it and it
// uses up neither room nor a gap.
bool CGroupLayoutCell::PlaceWhenHidden(CLayoutElement& element)
{
    if (IsShown(element))
        return false;
    // Hidden children are still called, because a nested group learns in its Place that it must
    // hide its own children.
    element.cell->Place(CLayoutOrigin(0.0, 0.0), Core::C2DPoint(0, 0));
    return true;
}

void CGroupLayoutCell::HideChildren()
{
    for (CLayoutElement& element : m_Children)
        if (element.cell != nullptr)
            element.cell->Place(CLayoutOrigin(0.0, 0.0), Core::C2DPoint(0, 0));
}

void CGroupLayoutCell::Place(const CLayoutOrigin& origin, const Core::C2DPoint& position)
{
    // A group that isn't displayed keeps its old origin and position, and only marks its placement
    // as stale and passes the hiding down.
    if (!IsDisplayed())
    {
        MarkPlacementStale();
        HideChildren();
        return;
    }
    // Declared before SetPosition, so that its scope covers the group's own move as well as the
    // children's placement.
    CLayoutPass pass;
    m_Origin = origin;
    SetPosition(position, true);
    PlaceGroup(origin, position);
}

void CGroupLayoutCell::PlaceGroup(const CLayoutOrigin& origin, const Core::C2DPoint& /*position*/)
{
    if (m_Children.empty())
        return;
    // The children's events wait for the end of the pass.
    CLayoutPass pass;
    if (m_OptionsCensusStale)
    {
        // The answer is kept until an option changes or a child comes or goes, which spares
        // repeated placements the walk over the options.
        m_SizingOptions = std::any_of(m_Children.begin(), m_Children.end(), [](const CLayoutElement& element) {
            const CLayoutOptions& options = element.options;
            return options.GetRelativeWidth() >= 0.0 || options.GetRelativeHeight() >= 0.0 ||
                   options.GetFlexValue() != 0.0;
        });
        m_OptionsCensusStale = false;
    }
    // Without relative sizes and flex nothing is resized before placing.
    if (m_SizingOptions || m_SpacingFlex != 0.0)
    {
        // Spacing flex takes part in the total, so gaps and children compete for the same free
        // space.
        double totalFlex = m_SpacingFlex;
        int shown = 0;
        // Relative sizes come first, since they change how much free space is left to share.
        const bool childChanged = ApplyRelativeSizes(totalFlex, shown);
        // A reflowing group shares nothing here; PlaceReflow hands the spacing flex to each line
        // instead.
        if (totalFlex != 0.0 && !m_Reflow)
            ShareFreeSpace(totalFlex, shown, childChanged);
    }

    if (m_LayoutType == kLayoutStack)
        PlaceStack(origin);
    else if (m_Reflow)
        PlaceReflow(origin);
    else
        PlaceLinear(origin);
}

// Sets relative children to their fraction of the box inside the margins, cut to whole units:
// width 200, margin 10 and 0.5 give 90. On the way it counts the shown children and totals their
// flex. The result says whether a shown child changed size, which ShareFreeSpace needs to decide
// on measuring again.
bool CGroupLayoutCell::ApplyRelativeSizes(double& totalFlex, int& shown)
{
    const std::int32_t boxWidth = m_Size.width - 2 * m_Margins.width;
    const std::int32_t boxHeight = m_Size.height - 2 * m_Margins.height;
    bool relativeMain = false;
    bool shownResized = false;
    ForEachChild([&](CLayoutElement& element) {
        const bool isShown = IsShown(element);
        const double flex = element.options.GetFlexValue();
        if (isShown)
        {
            ++shown;
            // Children of a stack don't divide the space between them, so the largest flex is the
            // reference there rather than the sum.
            totalFlex = m_LayoutType == kLayoutStack ? std::max(totalFlex, flex) : totalFlex + flex;
        }
        const double width = element.options.GetRelativeWidth();
        const double height = element.options.GetRelativeHeight();
        if (width < 0.0 && height < 0.0)
            return;
        const Core::C2DSize current = GetScaledSize(element);
        Core::C2DSize wanted = current;
        if (width >= 0.0)
        {
            wanted.width = static_cast<std::int32_t>(boxWidth * width);
            // Set for a relative size along the main axis; in a stack either axis counts.
            relativeMain = relativeMain || m_LayoutType != kLayoutColumn;
        }
        if (height >= 0.0)
        {
            wanted.height = static_cast<std::int32_t>(boxHeight * height);
            relativeMain = relativeMain || m_LayoutType != kLayoutRow;
        }
        if (wanted == current)
            return;
        SetScaledSize(*element.cell, wanted);
        shownResized = shownResized || isShown;
    });
    // Not recursive, so the children don't update themselves and undo the sizes just set.
    if (relativeMain || shownResized)
        ComputeContentSize(false);
    return shownResized;
}

void CGroupLayoutCell::ShareFreeSpace(double totalFlex, int shown, bool childChanged)
{
    bool changed = false;
    if (m_LayoutType == kLayoutStack)
    {
        ForEachChild([&](CLayoutElement& element) {
            const double flex = element.options.GetFlexValue();
            if (!IsShown(element) || flex == 0.0)
                return;
            // The child with the largest flex fills the box, unless the spacing flex is larger
            // still. In a box of 200, a child of 80 with half that flex grows by 60 to 140.
            const double factor = flex / totalFlex;
            const Core::C2DSize before = GetScaledSize(element);
            // If the child still has the size it was grown to last time, growth starts again from
            // its own size. Otherwise the 140 above would become 170 at the next placement and
            // creep on towards 200.
            const Core::C2DSize own = before == element.flexGrown ? element.flexOwn : before;
            Core::C2DSize size = own;
            size.width += RoundLayout((m_Size.width - 2 * m_Margins.width - own.width) * factor);
            size.height += RoundLayout((m_Size.height - 2 * m_Margins.height - own.height) * factor);
            if (size != before)
            {
                SetScaledSize(*element.cell, size);
                changed = true;
            }
            element.flexOwn = own;
            // Read back instead of storing the requested size, so that the comparison in the next
            // pass meets the size the child really reports.
            element.flexGrown = GetScaledSize(element);
        });
        if (changed)
            ComputeContentSize(false);
        return;
    }

    const bool row = m_LayoutType == kLayoutRow;
    const std::int32_t own = row ? m_Size.width : m_Size.height;
    const std::int32_t content = row ? m_ContentSize.width : m_ContentSize.height;
    double extra = 0.0;
    double carry = 0.0;
    if (content != own)
    {
        // Free space for one unit of flex. It is negative when the content is longer than the
        // group, and the children then shrink.
        extra = (own - content) / totalFlex;
        ForEachChild([&](CLayoutElement& element) {
            const double flex = element.options.GetFlexValue();
            if (!IsShown(element) || flex == 0.0)
                return;
            // The part lost in rounding moves on to the next child, so the shares add up. Free
            // space 10 over three equal children is 3.33 each and, rounded to the nearest, gives
            // 3, 4 and 3.
            carry += flex * extra;
            const std::int32_t share = RoundLayout(carry);
            carry -= share;
            if (share == 0)
                return;
            Core::C2DSize size = GetScaledSize(element);
            (row ? size.width : size.height) += share;
            SetScaledSize(*element.cell, size);
            changed = true;
        });
    }
    // Gaps exist only between shown children, so fewer than two leave nothing to widen. Group 200,
    // content 140, three children without flex and spacing 10: the 60 free units over two gaps
    // make the spacing 40. The remainder left by the children's rounding goes into the gaps too.
    if (shown >= 2 && m_SpacingFlex != 0.0)
    {
        // From the spacing in use, as the content measured it: a column placed again finds
        // no free space left and keeps its gaps instead of falling back to the bare spacing.
        m_EffectiveSpacing = (m_SpacingFlex * extra + carry) / (shown - 1) + m_EffectiveSpacing;
        ComputeContentSize(false);
    }
    else if (changed || childChanged)
    {
        ComputeContentSize(false);
    }
}

void CGroupLayoutCell::PlaceLinear(const CLayoutOrigin& origin)
{
    const bool row = m_LayoutType == kLayoutRow;
    const std::int32_t mainMargin = row ? m_Margins.width : m_Margins.height;
    const std::int32_t crossMargin = row ? m_Margins.height : m_Margins.width;
    const std::int32_t ownMain = row ? m_Size.width : m_Size.height;
    const std::int32_t ownCross = row ? m_Size.height : m_Size.width;
    const std::int32_t contentMain = row ? m_ContentSize.width : m_ContentSize.height;
    const int internalAlign = row ? m_InternalHAlign : m_InternalVAlign;
    std::int32_t main = 0;
    // Both lengths include the margins, so their difference is the free space. With 200 and 140
    // the children start at 60 for right or bottom and at 30 for centre. Content that is too long
    // gives a negative start, and centring then lets it stick out at both ends.
    if (contentMain != ownMain)
    {
        if (internalAlign == Core::Align::kHAlignRight)
            main = ownMain - contentMain;
        else if (internalAlign == Core::Align::kHAlignCenter)
            main = (ownMain - contentMain) / 2;
    }
    double carry = 0.0;
    const CChildPlacer placer(*this, origin, m_Margins);
    ForEachChild([&](CLayoutElement& element) {
        ILayoutCell& child = *element.cell;
        if (PlaceWhenHidden(element))
            return;
        const CLayoutOptions& options = element.options;
        const Core::C2DSize size = GetScaledSize(element);
        const std::int32_t sizeMain = row ? size.width : size.height;
        const std::int32_t sizeCross = row ? size.height : size.width;
        // Options count positions from the group's edge, while main and cross count from inside
        // the margin, hence the subtraction. The children that follow continue from this position.
        if (row ? options.IsHPositionSet() : options.IsVPositionSet())
            main = (row ? options.GetHPosition() : options.GetVPosition()) - mainMargin;
        std::int32_t cross;
        if (row ? options.IsVPositionSet() : options.IsHPositionSet())
            cross = (row ? options.GetVPosition() : options.GetHPosition()) - crossMargin;
        else
            cross = AlignIn(row ? options.GetVAlign() : options.GetHAlign(), ownCross, sizeCross, crossMargin);
        const Core::C2DPoint point = row ? Core::C2DPoint(main, cross) : Core::C2DPoint(cross, main);
        placer.Place(child, element.layoutCell, point, point);
        // Uses the size the child has now, after relative sizes and flex, and advances only for
        // shown children.
        main += sizeMain + NextGap(carry);
    });
}

void CGroupLayoutCell::PlaceStack(const CLayoutOrigin& origin)
{
    // Each child is placed on its own, with no running position: a set position wins, otherwise
    // the alignment decides on that axis.
    const CChildPlacer placer(*this, origin, m_Margins);
    ForEachChild([&](CLayoutElement& element) {
        ILayoutCell& child = *element.cell;
        if (PlaceWhenHidden(element))
            return;
        const CLayoutOptions& options = element.options;
        const Core::C2DSize size = GetScaledSize(element);
        const std::int32_t x = options.IsHPositionSet()
                                   ? options.GetHPosition() - m_Margins.width
                                   : AlignIn(options.GetHAlign(), m_Size.width, size.width, m_Margins.width);
        const std::int32_t y = options.IsVPositionSet()
                                   ? options.GetVPosition() - m_Margins.height
                                   : AlignIn(options.GetVAlign(), m_Size.height, size.height, m_Margins.height);
        const Core::C2DPoint point(x, y);
        placer.Place(child, element.layoutCell, point, point);
    });
}

void CGroupLayoutCell::PlaceReflow(const CLayoutOrigin& origin)
{
    // Lines are laid out by a temporary tree of placeholders of the children's extents.
    const bool row = m_LayoutType == kLayoutRow;
    const std::int32_t mainMargin = row ? m_Margins.width : m_Margins.height;
    const std::int32_t lineLength = (row ? m_Size.width : m_Size.height) - 2 * mainMargin;
    const std::int32_t lineSpacing = row ? m_Margins.height : m_Margins.width;
    // The tree runs across the group's direction: a row's lines form a column, and a column's
    // lines form a row. It lives on the stack and owns its lines, which own their placeholders, so
    // leaving the function by any path frees it all.
    CGroupLayoutCell lines(m_Size, m_Margins.width, m_Margins.height, lineSpacing, row ? kLayoutColumn : kLayoutRow);
    lines.SetInternalAlignment(Core::C2DPoint(m_InternalHAlign, m_InternalVAlign));
    lines.BeginLayoutChange();

    struct Placed
    {
        ILayoutCell* child;
        CGroupLayoutCell* line;
        CGroupLayoutCell* placeholder;
    };
    std::vector<Placed> placed;
    CGroupLayoutCell* line = nullptr;
    std::int32_t running = 0;
    double carry = 0.0;
    bool outOfMemory = false;
    ForEachChild([&](CLayoutElement& element) {
        ILayoutCell& child = *element.cell;
        // The walk can't be broken off, so after a failed allocation the remaining children are
        // passed over.
        if (outOfMemory || PlaceWhenHidden(element))
            return;
        const Core::C2DSize extent = GetChildExtent(element, false);
        const CLayoutOptions& options = element.options;
        const bool positionSet = row ? options.IsHPositionSet() : options.IsVPositionSet();
        const std::int32_t position = row ? options.GetHPosition() : options.GetVPosition();
        const std::int32_t length = row ? extent.width : extent.height;
        const std::int32_t start = positionSet ? position : running;
        // Breaks by the same greedy rule as the measurement, against the line length inside the
        // margins. A set position replaces the running one in the test.
        if (line == nullptr || start + length > lineLength)
        {
            line = new (std::nothrow)
                CGroupLayoutCell(row ? lineLength : 0, row ? 0 : lineLength, 0, 0, m_Spacing, m_LayoutType);
            if (line == nullptr)
            {
                outOfMemory = true;
                return;
            }
            // Flex is settled line by line: every line shares its own free space among its gaps
            // and placeholders.
            line->SetSpacingFlex(m_SpacingFlex);
            line->SetInternalAlignment(Core::C2DPoint(m_InternalHAlign, m_InternalVAlign));
            // The line keeps its full length along the main axis, which leaves free space for flex
            // and alignment; across it, the line fits its tallest or widest placeholder.
            if (row)
                line->SetHorizontalFit(false);
            else
                line->SetVerticalFit(false);
            lines.InsertCell(line, CLayoutOptions(), 1);
            running = 0;
            carry = 0.0;
        }
        auto* placeholder = new (std::nothrow) CGroupLayoutCell(extent, 0, 0, 0, kLayoutStack);
        if (placeholder == nullptr)
        {
            outOfMemory = true;
            return;
        }
        // An empty stack would fit itself to 0 x 0; with fitting off it keeps the child's extent
        // as its preferred size.
        placeholder->SetFitToContent(false);
        // The placeholder receives a copy of the child's options, so flex, alignment and set
        // positions act on it as they would on the child.
        line->InsertCell(placeholder, options, 1);
        running = (positionSet ? position : running) + length + NextGap(carry);
        placed.push_back(Placed{&child, line, placeholder});
    });
    // Sizes and positions in the tree are read only after the change has ended.
    lines.EndLayoutChange();
    // Up to here no shown child has been moved or resized, so there is nothing to undo before
    // falling back.
    if (outOfMemory)
    {
        // Unwrapped is better than unplaced.
        PlaceLinear(origin);
        return;
    }

    const CChildPlacer placer(*this, origin, m_Margins);
    for (const Placed& entry : placed)
    {
        // The placeholder may have been resized within its line, so the child takes over its size
        // before it is placed.
        SetScaledSize(*entry.child, entry.placeholder->GetSize());
        // A placeholder's position is relative to its line and the line's to the tree, so the two
        // are added.
        const Core::C2DPoint point = entry.line->GetPosition() + entry.placeholder->GetPosition();
        entry.child->Place(placer.GetOrigin(point), point);
    }
}

} // namespace Corvel::Layout

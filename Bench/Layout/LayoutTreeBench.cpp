// One leaf of a 500-cell layout tree (a column of 20 rows of 24 leaves) changes its size
// and the tree lays itself out again, against a hand-written row and column loop that
// computes the same row and column sizes and places the same 480 rectangles. Goal: at
// most 2x. Both sides check that they place every leaf alike.

#include "Layout/CGroupLayoutCell.h"

#include "Bench/Support/PairedTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Corvel;
using namespace Corvel::Layout;
using Corvel::Bench::CPairedTimes;
using Corvel::Core::C2DSize;

namespace
{

constexpr int kRows = 20;
constexpr int kColumns = 24;
constexpr int kMargin = 2;
constexpr int kSpacing = 3;

int LeafWidth(int row, int column)
{
    return 8 + (row * 7 + column * 3) % 13;
}

int LeafHeight(int row, int column)
{
    return 6 + (row * 5 + column * 11) % 9;
}

struct Tree
{
    Tree() : root(0, 0, kMargin, kMargin, kSpacing, kLayoutColumn)
    {
        root.BeginLayoutChange();
        for (int r = 0; r < kRows; ++r)
        {
            auto* row = new CGroupLayoutCell(0, 0, kMargin, kMargin, kSpacing, kLayoutRow);
            root.InsertCell(row, CLayoutOptions(), 1);
            for (int c = 0; c < kColumns; ++c)
            {
                auto* leaf = new CGroupLayoutCell(LeafWidth(r, c), LeafHeight(r, c), 0, 0, 0, kLayoutRow);
                leaf->SetFitToContent(false);
                row->InsertCell(leaf, CLayoutOptions(), 1);
                leaves.push_back(leaf);
            }
        }
        root.EndLayoutChange();
    }

    CGroupLayoutCell root;
    std::vector<CGroupLayoutCell*> leaves;
};

struct Rectangle
{
    std::int32_t x, y, width, height;
};

// What a good engineer writes for a fixed column of rows: sizes bottom-up, positions
// top-down, rows centred across the column and leaves across their row.
class CHandLayout
{
public:
    CHandLayout() : m_Sizes(kRows * kColumns), m_Places(kRows * kColumns), m_RowSizes(kRows)
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                m_Sizes[r * kColumns + c] = C2DSize(LeafWidth(r, c), LeafHeight(r, c));
    }

    void SetLeafSize(int index, const C2DSize& size) { m_Sizes[index] = size; }

    void Layout()
    {
        std::int32_t width = 0;
        std::int32_t height = kMargin;
        for (int r = 0; r < kRows; ++r)
        {
            std::int32_t rowWidth = kMargin;
            std::int32_t rowHeight = 0;
            for (int c = 0; c < kColumns; ++c)
            {
                const C2DSize& size = m_Sizes[r * kColumns + c];
                rowWidth += size.width + kSpacing;
                rowHeight = std::max(rowHeight, size.height + 2 * kMargin);
            }
            rowWidth += kMargin - kSpacing;
            m_RowSizes[r] = C2DSize(rowWidth, rowHeight);
            width = std::max(width, rowWidth + 2 * kMargin);
            height += rowHeight + kSpacing;
        }
        height += kMargin - kSpacing;
        m_Size = C2DSize(width, height);

        std::int32_t y = kMargin;
        for (int r = 0; r < kRows; ++r)
        {
            const C2DSize& rowSize = m_RowSizes[r];
            const std::int32_t rowX = kMargin + (width - rowSize.width) / 2 - kMargin;
            std::int32_t x = rowX + kMargin;
            for (int c = 0; c < kColumns; ++c)
            {
                const C2DSize& size = m_Sizes[r * kColumns + c];
                const std::int32_t leafY = y + kMargin + (rowSize.height - size.height) / 2 - kMargin;
                m_Places[r * kColumns + c] = Rectangle{x, leafY, size.width, size.height};
                x += size.width + kSpacing;
            }
            y += rowSize.height + kSpacing;
        }
    }

    const std::vector<Rectangle>& GetPlaces() const { return m_Places; }
    C2DSize GetSize() const { return m_Size; }

private:
    std::vector<C2DSize> m_Sizes;
    std::vector<Rectangle> m_Places;
    std::vector<C2DSize> m_RowSizes;
    C2DSize m_Size;
};

// Arg 0: a leaf in the middle row grows 5 wider and back; its row grows, the column keeps
// its size, so the leaves after it move. Arg 1: the leaf also grows 20 taller and back; its
// row grows taller and every row below it moves, so nearly half the leaves are placed anew.
void BM_LeafSizeChangeRelaysTheTree(benchmark::State& state)
{
    Tree tree;
    CHandLayout hand;
    hand.Layout();
    if (tree.root.GetSize() != hand.GetSize())
    {
        state.SkipWithError("the tree and the hand loop disagree on the size");
        return;
    }
    const int row = kRows / 2;
    const int column = kColumns / 2;
    const int leafIndex = row * kColumns + column;
    CGroupLayoutCell* leaf = tree.leaves[leafIndex];
    const int grow = state.range(0) == 0 ? 0 : 20;
    const C2DSize sizes[2] = {C2DSize(LeafWidth(row, column) + 5, LeafHeight(row, column) + grow),
                              C2DSize(LeafWidth(row, column), LeafHeight(row, column))};
    // The leaf's first fixed size equals its natural one, so both sides start alike.
    leaf->SetFixedSize(sizes[1]);
    int ours = 0;
    int theirs = 0;
    CPairedTimes("hand", 32)
        .Run(
            state,
            [&] {
                leaf->SetFixedSize(sizes[ours++ & 1]);
                benchmark::DoNotOptimize(tree.root.GetSize());
            },
            [&] {
                hand.SetLeafSize(leafIndex, sizes[theirs++ & 1]);
                hand.Layout();
                benchmark::DoNotOptimize(hand.GetPlaces().data());
                benchmark::ClobberMemory();
            });
    if (tree.root.GetSize() != hand.GetSize())
        state.SkipWithError("the tree and the hand loop disagree after the changes");
    for (int i = 0; i < kRows * kColumns; ++i)
    {
        const Core::C2DPoint place = tree.leaves[i]->GetPosition();
        const Rectangle& theirsPlace = hand.GetPlaces()[i];
        const Core::C2DPoint rowPlace = tree.leaves[i]->GetParent()->GetPosition();
        if (place.x + kMargin + rowPlace.x + kMargin != theirsPlace.x ||
            place.y + kMargin + rowPlace.y + kMargin != theirsPlace.y)
        {
            state.SkipWithError("the tree and the hand loop place a leaf differently");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_LeafSizeChangeRelaysTheTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

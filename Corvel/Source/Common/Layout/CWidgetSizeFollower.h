#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "Core/TCommand.h"
#include "Layout/ILayoutCell.h"

#include <new>

namespace Corvel::Layout {

// What the cells that host a widget share: the subscription to the widget's size event,
// made when the cell starts following and deleted by the event when it stops, and the
// conversions between cell units and widget pixels.
class CWidgetSizeFollower
{
public:
    CWidgetSizeFollower() = default;
    CWidgetSizeFollower(const CWidgetSizeFollower&) = delete;
    CWidgetSizeFollower& operator=(const CWidgetSizeFollower&) = delete;

    template <class Cell> void Subscribe(Core::IEventProvider& sizeEvent, Cell* cell, void (Cell::*member)())
    {
        if (m_Command != nullptr)
            return;
        // Without memory the cell simply does not follow.
        m_Command = new (std::nothrow) Core::TCommand<Cell>(cell, member);
        if (m_Command != nullptr)
            sizeEvent.Connect(m_Command);
    }

    // The event deletes exactly the command this follower connected.
    void Unsubscribe(Core::IEventProvider& sizeEvent)
    {
        if (m_Command == nullptr)
            return;
        sizeEvent.Disconnect(m_Command, true);
        m_Command = nullptr;
    }

    bool IsSubscribed() const { return m_Command != nullptr; }

    // The top-left of the widget for a cell placed at origin with its offset.
    static Core::C2DPoint GetWidgetPosition(const ILayoutCell& cell, const CLayoutOrigin& origin);
    // Where the cell's children start in the widget's own coordinates.
    static CLayoutOrigin GetChildrenOrigin(const ILayoutCell& cell);
    // The cell size in widget pixels; negative sizes count as 0.
    static Core::C2DSize GetWidgetSize(const Core::C2DSize& cellSize, double effectiveScaling);
    // The widget's size in cell units, keeping the preferred dimensions set explicitly.
    static Core::C2DSize GetNaturalSize(const Core::C2DSize& widgetSize, double effectiveScaling,
                                        const Core::C2DSize& preferred, bool widthSet, bool heightSet);

    // The size in cell units of the art that sizes the widget, and the pixels that art has
    // at the scaling it was made for: below one pixel a unit, pixels taken back to units
    // round away from the art's units (28 at 0.7 are 20 pixels, 20 pixels are 29).
    void KeepArtSize(const Core::C2DSize& units, const Core::C2DSize& pixels, double scaling);
    // Pixels in cell units, per axis: the art's units while the widget shows the art at its
    // scaling, in the art's pixels or in those of its units; else the pixels divided and
    // rounded.
    Core::C2DSize ToUnits(const Core::C2DSize& pixels, double effectiveScaling) const;
    // GetNaturalSize through ToUnits.
    Core::C2DSize NaturalSize(const Core::C2DSize& widgetSize, double effectiveScaling,
                              const Core::C2DSize& preferred, bool widthSet, bool heightSet) const;

private:
    Core::ICommand* m_Command = nullptr;
    bool m_ArtKept = false;
    Core::C2DSize m_ArtUnits;
    Core::C2DSize m_ArtPixels;
    double m_ArtScaling = 0.0;
};

} // namespace Corvel::Layout

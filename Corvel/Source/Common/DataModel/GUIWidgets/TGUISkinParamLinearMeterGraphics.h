/*
 * Lays out, draws and hit-tests a track and a thumb as one graphics, and keeps both in step with a
 * viewer and a state. Viewer events lead to OnValueChanged, which copies position and direction
 * into the track; the thumb's place is then computed from the track's value, so the track holds
 * the one copy both parts follow. State events lead to OnStateChanged, which picks the picture
 * index for both. The two handlers mute the parts' own redraw events and report just the areas
 * they touched; an unmuted change of a part redraws everything.
 */
#pragma once

#include <algorithm>

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/IParamViewer.h"
#include "DataModel/TIValue.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CMultiBitmapLinearDrawer.h"
#include "Graphics/CMultiImageDrawer.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::DataModel::GUIWidgets
{

// A track filled up to the viewer's value and a thumb that moves along it, laid out so that
// the thumb's centre runs from the margin before to the margin after of the track. One
// picture per catalog index, chosen from the followed state. The viewer and the state
// outlive the graphics.
template <class TIndex, int kImagesPerCatalog, class TState>
class TGUISkinParamLinearMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer, Core::TIValue<TState>& state)
        : m_Viewer(viewer), m_State(state)
    {
        // The catalogs get their counts before the redraw events are connected, so this setup does
        // not reach OnPartRedraw.
        m_Track.GetEmptyCatalog().SetCount(kImagesPerCatalog);
        m_Track.GetFilledCatalog().SetCount(kImagesPerCatalog);
        m_Thumb.GetCatalog().SetCount(kImagesPerCatalog);
        m_Track.GetRedrawEvent().Connect(m_PartRedraw);
        m_Thumb.GetRedrawEvent().Connect(m_PartRedraw);
        m_Viewer.GetPositionChangedEvent().Connect(m_ValueCommand);
        m_Viewer.GetReverseChangedEvent().Connect(m_ValueCommand);
        m_State.GetValueChangedEvent().Connect(m_StateCommand);
        OnValueChanged();
    }
    ~TGUISkinParamLinearMeterGraphics() override
    {
        // The viewer and the state live on after this object, so their events must let go of the
        // commands before these members are destroyed.
        m_State.GetValueChangedEvent().DisconnectAll(&m_StateCommand);
        m_Viewer.GetReverseChangedEvent().DisconnectAll(&m_ValueCommand);
        m_Viewer.GetPositionChangedEvent().DisconnectAll(&m_ValueCommand);
        m_Thumb.GetRedrawEvent().DisconnectAll(&m_PartRedraw);
        m_Track.GetRedrawEvent().DisconnectAll(&m_PartRedraw);
    }

    void Draw(Graphics::IDrawSurface& surface) override
    {
        // The track goes first so that the thumb lies on top of it.
        DrawAt(m_Track, GetTrackOffset(), surface);
        DrawAt(m_Thumb, GetThumbPosition(), surface);
    }
    bool HitTest(const Core::C2DPoint& point) override
    {
        // Each part tests in its own coordinates, so the point is shifted by that part's corner,
        // the same offset Draw translates by.
        const Core::C2DPoint track = GetTrackOffset();
        const Core::C2DPoint thumb = GetThumbPosition();
        return m_Track.HitTest(Core::C2DPoint(point.x - track.x, point.y - track.y)) ||
               m_Thumb.HitTest(Core::C2DPoint(point.x - thumb.x, point.y - thumb.y));
    }
    bool IsTransparent() override
    {
        // Opaque only if the track is opaque and covers the whole natural size; where the thumb
        // makes the graphics larger than the track, uncovered pixels remain around it.
        const Core::C2DSize natural = GetNaturalSize();
        const Core::C2DSize track = m_Track.GetSize();
        return m_Track.IsTransparent() || natural.width > track.width || natural.height > track.height;
    }
    // The track takes the length along the course that leaves room for the thumb at both
    // ends; it is resized before the size listeners hear of the change, so that they read
    // the new course.
    void SetSize(const Core::C2DSize& size) override
    {
        const Core::C2DSize kept(std::max(size.width, 0), std::max(size.height, 0));
        const Core::C2DSize track = m_Track.GetSize();
        // With a thumb 11 wide, its centre at 5 and margins of 2, the overhangs are 5 - 2 = 3 and
        // 11 - 1 - 5 - 2 = 3, so a width of 200 leaves 194 for the track. Across the course the
        // track keeps its own size.
        const Overhangs hang = GetOverhangs();
        if (m_Track.IsHorizontal())
            m_Track.SetSize(Core::C2DSize(std::max(kept.width - hang.before - hang.after, 0), track.height));
        else
            m_Track.SetSize(Core::C2DSize(track.width, std::max(kept.height - hang.before - hang.after, 0)));
        C2DGraphicsBase::SetSize(kept);
    }

    // -1 stands for the middle of the picture on that axis.
    void SetTrackCenter(int x, int y)
    {
        m_TrackCenter = Core::C2DPoint(x, y);
        NotifyRedraw();
    }
    void SetThumbCenter(int x, int y)
    {
        // The overhangs depend on this centre, but the track's length is worked out from them only
        // in SetSize; set the centre first for the length to take it into account.
        m_ThumbCenter = Core::C2DPoint(x, y);
        NotifyRedraw();
    }

    // The size that holds the track and the thumb at any value.
    Core::C2DSize GetNaturalSize() const
    {
        // Across the course the parts are aligned on their centres, so the size is the larger
        // reach before the centre plus the larger reach after it. A track 6 high with its centre
        // at 2 and a thumb 15 high with its centre at 7 need max(4, 8) + max(2, 7) = 15.
        const Core::C2DSize track = m_Track.GetSize();
        const Core::C2DSize thumb = m_Thumb.GetSize();
        const Core::C2DPoint tc = GetTrackCenter();
        const Core::C2DPoint hc = GetThumbCenter();
        const Overhangs hang = GetOverhangs();
        if (m_Track.IsHorizontal())
            return Core::C2DSize(track.width + hang.before + hang.after,
                                 std::max(track.height - tc.y, thumb.height - hc.y) + std::max(tc.y, hc.y));
        return Core::C2DSize(std::max(track.width - tc.x, thumb.width - hc.x) + std::max(tc.x, hc.x),
                             track.height + hang.before + hang.after);
    }

    // The track's top-left corner inside the graphics.
    Core::C2DPoint GetTrackOffset() const
    {
        // The track moves in only as far as the thumb reaches past it, and otherwise stays at 0. A
        // vertical course runs upwards, so its end margin is the one at the top.
        const Core::C2DPoint tc = GetTrackCenter();
        const Core::C2DPoint hc = GetThumbCenter();
        if (m_Track.IsHorizontal())
            return Core::C2DPoint(std::max(hc.x - m_Track.GetStartMargin(), 0), std::max(hc.y - tc.y, 0));
        return Core::C2DPoint(std::max(hc.x - tc.x, 0), std::max(hc.y - m_Track.GetEndMargin(), 0));
    }
    // The thumb's top-left corner inside the graphics.
    Core::C2DPoint GetThumbPosition() const
    {
        // The centre travels over the track's last pixel index less both margins. For a track of
        // 194 at offset 3, margins of 2 and a thumb centre of 5, the course is 189: ratio 0 puts
        // the thumb at 3 + 2 + 0 - 5 = 0, ratio 0.5 at 95 and ratio 1 at 189, where a thumb 11
        // wide ends exactly at 200. Vertically 1 - ratio is used, as y grows downwards while the
        // value grows upwards.
        const Core::C2DSize track = m_Track.GetSize();
        const Core::C2DPoint tc = GetTrackCenter();
        const Core::C2DPoint hc = GetThumbCenter();
        const Core::C2DPoint offset = GetTrackOffset();
        const int before = m_Track.GetStartMargin(), after = m_Track.GetEndMargin();
        const float ratio = m_Track.GetValue();
        if (m_Track.IsHorizontal())
            return Core::C2DPoint(offset.x + before + Along(track.width - 1 - before - after, ratio) - hc.x,
                                  std::max(tc.y - hc.y, 0));
        return Core::C2DPoint(std::max(tc.x - hc.x, 0),
                              offset.y + after + Along(track.height - 1 - before - after, 1.0f - ratio) - hc.y);
    }
    Core::C2DRectangle GetThumbRectangle() const { return Core::C2DRectangle(GetThumbPosition(), m_Thumb.GetSize()); }

    CMultiBitmapLinearDrawer& GetTrack() { return m_Track; }
    const CMultiBitmapLinearDrawer& GetTrack() const { return m_Track; }
    Graphics::CMultiImageDrawer& GetThumb() { return m_Thumb; }

protected:
    // The catalog index that shows a state value.
    virtual TIndex GetImageIndex(TState state) const = 0;

    // Called by the instance's constructor: the base's runs before GetImageIndex can answer.
    void FollowState() { OnStateChanged(); }

private:
    // In screen order: before is the left or the top side, after the right or the bottom one. On a
    // vertical track, before is therefore measured against the end margin.
    struct Overhangs
    {
        int before = 0;
        int after = 0;
    };

    // How far the thumb reaches past the track's ends along the course.
    Overhangs GetOverhangs() const
    {
        // A thumb without extent has no overhang, even if a centre was set for it; that centre
        // would otherwise still reserve room.
        const Core::C2DSize thumb = m_Thumb.GetSize();
        const Core::C2DPoint hc = GetThumbCenter();
        const int before = m_Track.GetStartMargin(), after = m_Track.GetEndMargin();
        if (m_Track.IsHorizontal())
            return thumb.width == 0 ? Overhangs{}
                                    : Overhangs{std::max(hc.x - before, 0), std::max(thumb.width - 1 - hc.x - after, 0)};
        return thumb.height == 0 ? Overhangs{}
                                 : Overhangs{std::max(hc.y - after, 0), std::max(thumb.height - 1 - hc.y - before, 0)};
    }
    static int Along(int length, float ratio)
    {
        // Adding 0.5 before the cast rounds a course that is not negative to the nearest pixel:
        // 94.5 becomes 95.
        const float product = static_cast<float>(length) * ratio;
        return static_cast<int>(product + 0.5f);
    }
    // An even size takes the lower of its two middle pixels: 10 gives 4, 11 gives 5.
    static int Middle(int given, int size) { return given == -1 ? (size - 1) / 2 : given; }
    Core::C2DPoint GetTrackCenter() const
    {
        const Core::C2DSize size = m_Track.GetSize();
        return Core::C2DPoint(Middle(m_TrackCenter.x, size.width), Middle(m_TrackCenter.y, size.height));
    }
    Core::C2DPoint GetThumbCenter() const
    {
        const Core::C2DSize size = m_Thumb.GetSize();
        return Core::C2DPoint(Middle(m_ThumbCenter.x, size.width), Middle(m_ThumbCenter.y, size.height));
    }
    static void DrawAt(Graphics::I2DGraphics& part, Core::C2DPoint at, Graphics::IDrawSurface& surface)
    {
        // The saved state keeps this part's translation from shifting whatever is drawn next.
        surface.SaveState();
        surface.GetTransform().Translate(at.x, at.y);
        part.Draw(surface);
        surface.RestoreState();
    }
    // The track reports its areas in its own coordinates, while redraw requests use those of the
    // graphics.
    Core::C2DRectangle AtTrack(Core::C2DRectangle area) const
    {
        const Core::C2DPoint offset = GetTrackOffset();
        area.x += offset.x;
        area.y += offset.y;
        return area;
    }
    // The band between two fill rectangles that share their anchored edge.
    Core::C2DRectangle ChangedFill(const Core::C2DRectangle& a, const Core::C2DRectangle& b) const
    {
        if (m_Track.IsHorizontal())
        {
            // Equal left edges mean the fill grows to the right, so the right edges bound the
            // band: widths 50 and 80 from x = 0 give 50 to 80. Otherwise the right edge is taken
            // as shared and the left edges bound it. The vertical case does the same with bottom
            // and top.
            const bool leftAnchored = a.x == b.x;
            const int from = leftAnchored ? std::min(a.x + a.width, b.x + b.width) : std::min(a.x, b.x);
            const int to = leftAnchored ? std::max(a.x + a.width, b.x + b.width) : std::max(a.x, b.x);
            return Core::C2DRectangle(from, a.y, to - from, a.height);
        }
        const bool bottomAnchored = a.y + a.height == b.y + b.height;
        const int from = bottomAnchored ? std::min(a.y, b.y) : std::min(a.y + a.height, b.y + b.height);
        const int to = bottomAnchored ? std::max(a.y, b.y) : std::max(a.y + a.height, b.y + b.height);
        return Core::C2DRectangle(a.x, from, a.width, to - from);
    }
    void NotifyArea(const Core::C2DRectangle& area)
    {
        // An unchanged fill yields an empty band, which is dropped here.
        if (area.width > 0 && area.height > 0)
            NotifyRedraw(area);
    }

    // Only the old and the new thumb and the band of changed fill are redrawn.
    void OnValueChanged()
    {
        // Taken before the track changes, because both rectangles are derived from its current
        // value and cannot be recovered afterwards.
        const Core::C2DRectangle oldThumb = GetThumbRectangle();
        const Core::C2DRectangle oldFill = m_Track.GetFilledRectangle();
        const bool oldReversed = m_Track.IsReversed();
        // Unmuted, the track's own redraw event would reach OnPartRedraw and repaint the whole
        // graphics, defeating the narrow areas below.
        m_Muted = true;
        m_Track.SetValue(static_cast<float>(m_Viewer.GetPosition()));
        m_Track.SetReversed(m_Viewer.IsReverse());
        m_Muted = false;
        const Core::C2DRectangle newThumb = GetThumbRectangle();
        // Compared in whole pixels: a change too small to move the thumb or the fill is stored in
        // the track but redraws nothing.
        if (oldThumb == newThumb && oldFill == m_Track.GetFilledRectangle() && oldReversed == m_Track.IsReversed())
            return;
        NotifyArea(oldThumb);
        NotifyArea(newThumb);
        // A change of direction moves the fill's anchored edge, so ChangedFill's assumption fails
        // and the whole track is redrawn.
        if (oldReversed != m_Track.IsReversed())
            NotifyArea(AtTrack(Core::C2DRectangle(Core::C2DPoint(0, 0), m_Track.GetSize())));
        else
            NotifyArea(AtTrack(ChangedFill(oldFill, m_Track.GetFilledRectangle())));
    }
    void OnStateChanged()
    {
        const int index = static_cast<int>(GetImageIndex(m_State.GetValue()));
        // Both parts must already show the index, as either can be changed from outside through
        // GetTrack or GetThumb.
        if (index == m_Track.GetImageIndex() && index == m_Thumb.GetImageIndex())
            return;
        m_Muted = true;
        m_Track.SetImageIndex(index);
        m_Thumb.SetImageIndex(index);
        m_Muted = false;
        NotifyArea(GetThumbRectangle());
        NotifyArea(AtTrack(Core::C2DRectangle(Core::C2DPoint(0, 0), m_Track.GetSize())));
    }
    // The part's area is ignored: it is not in this graphics' coordinates, and a part that changed
    // size may shift the other one as well.
    void OnPartRedraw(const Core::C2DRectangle&)
    {
        if (!m_Muted)
            NotifyRedraw();
    }
    void OnStateCommand() { OnStateChanged(); }

    Controls::IParamViewer& m_Viewer;
    Core::TIValue<TState>& m_State;
    Core::C2DPoint m_TrackCenter{-1, -1};
    Core::C2DPoint m_ThumbCenter{-1, -1};
    CMultiBitmapLinearDrawer m_Track;
    Graphics::CMultiImageDrawer m_Thumb;
    // True only while OnValueChanged or OnStateChanged alters the parts; those handlers report the
    // areas themselves.
    bool m_Muted = false;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_ValueCommand{this,
                                                                    &TGUISkinParamLinearMeterGraphics::OnValueChanged};
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_StateCommand{this,
                                                                    &TGUISkinParamLinearMeterGraphics::OnStateCommand};
    Core::TArgCommand<TGUISkinParamLinearMeterGraphics, const Core::C2DRectangle&> m_PartRedraw{
        this, &TGUISkinParamLinearMeterGraphics::OnPartRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets

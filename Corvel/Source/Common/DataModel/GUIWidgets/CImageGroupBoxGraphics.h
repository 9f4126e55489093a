#pragma once

#include <array>

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CImageGraphics.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// A frame of any size from nine pictures: four corners at their own size, four edges
// repeated or stretched along the sides and a centre that fills the inside.
class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum
    {
        kTopLeft = 0,
        kTop,
        kTopRight,
        kLeft,
        kCenter,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kPartCount
    };

    CImageGroupBoxGraphics();

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // True only when every part applies the opacity itself.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    // A see-through box still takes its opaque parts out of the clip.
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& origin,
                         const Core::C2DRectangle& area) override;
    void SetSize(const Core::C2DSize& size) override;

    // Takes ownership of both (a null picture leaves the part empty); an index outside the
    // nine parts destroys them.
    void SetPartImage(int part, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    // The drawing mode of the edges and the centre: 1 repeats, 2 stretches.
    void SetMiddleMode(int mode);
    int GetMiddleMode() const { return m_MiddleMode; }

private:
    bool HasImage(int part) const;
    void Layout();

    std::array<Graphics::CImageGraphics, kPartCount> m_Parts;
    std::array<Core::C2DPoint, kPartCount> m_Positions{};
    std::array<Core::C2DSize, kPartCount> m_Sizes{};
    int m_MiddleMode = Graphics::CImageGraphics::kDrawTile;
};

} // namespace Corvel::DataModel::GUIWidgets

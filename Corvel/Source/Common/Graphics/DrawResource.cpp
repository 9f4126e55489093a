/*
 * Draws a shared image resource, whole or in part, by moving the surface's origin and letting the
 * resource draw itself there. The opacity is settled before the state is saved, so a refusal
 * leaves the surface untouched; after that, each save is paired with a restore that undoes the
 * transform and clip.
 */
#include "Graphics/DrawResource.h"

#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/ISharedImageResource.h"

namespace Corvel::Graphics
{

namespace
{

bool AcceptsOpacity(ISharedImageResource& resource, double opacity)
{
    return opacity >= 1.0 || resource.SetOpacity(opacity);
}

} // namespace

void DrawResourceAt(ISharedImageResource& resource, IDrawSurface& surface, const Core::C2DPoint& destination,
                    double opacity)
{
    if (!AcceptsOpacity(resource, opacity))
        return;
    surface.SaveState();
    surface.GetTransform().Translate(destination.x, destination.y);
    resource.Draw(surface);
    surface.RestoreState();
}

void DrawResourcePart(ISharedImageResource& resource, IDrawSurface& surface, double x, double y, double w,
                      double h, double destinationX, double destinationY, double opacity)
{
    if (!AcceptsOpacity(resource, opacity))
        return;
    surface.SaveState();
    IDrawTransform& transform = surface.GetTransform();
    // Together these put the resource's origin at destination minus part corner: with x 30 and
    // destinationX 100 the origin is 70, and resource column 30 lands on 100.
    transform.Translate(destinationX, destinationY);
    transform.Translate(-x, -y);
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(x, y, w, h);
    surface.ClipWithPath();
    resource.Draw(surface);
    surface.RestoreState();
}

void DrawResourcePart(ISharedImageResource& resource, IDrawSurface& surface, const Core::C2DRectangle& part,
                      const Core::C2DPoint& destination, double opacity)
{
    DrawResourcePart(resource, surface, part.x, part.y, part.width, part.height, destination.x, destination.y,
                     opacity);
}

} // namespace Corvel::Graphics

#pragma once

#include <cstdint>

namespace PluginsFilters {

// The "E-Custom" and "AC-Custom" maps: stock models placed on the plane of their
// first two principal components, four corner points added, the whole triangulated.
// A position on a map blends the three surrounding models.
class CCustomPickupPlanes
{
public:
    enum EPlane : std::int32_t
    {
        kElectric = 0,
        kAcoustic = 1
    };

    // Normalized values for parameters 1 to 21 of the hosted "Pickup" plug-in.
    static constexpr std::int32_t kValueCount = 21;

    // Builds both planes once per process; later calls, from any thread, wait for
    // the first and then return at once. False when the build failed.
    static bool Build();

    // "Custom X" and "Custom Y" (0 to 100) on a built plane → kValueCount values,
    // each kept within 0 to 1 so that every band stays in the equaliser's range.
    // False (values all 0) before Build or for an unknown plane.
    static bool ComputeCustomVector(EPlane plane, double customX, double customY, double* values); // audio thread

    // Read-only views of a built plane (stock points, then the four corners).
    static std::int32_t GetPointCount(EPlane plane);
    static std::int32_t GetTriangleCount(EPlane plane);
    // The unclamped normalized vector and position of point index.
    static bool GetPoint(EPlane plane, std::int32_t index, double* values, double& x, double& y);
    static bool GetTriangle(EPlane plane, std::int32_t index, std::int32_t& a, std::int32_t& b, std::int32_t& c);
};

} // namespace PluginsFilters

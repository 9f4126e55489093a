/*
 * Turns two tables of stock pickup models into triangulated maps and blends a 21-value equaliser
 * setting for a position on one of them. Build fills both planes under a once flag: BuildPlane
 * reads and normalizes the models, AddCorner extends them to the corners of their bounding box,
 * and the triangulation joins the points. A release store of g_Built then publishes the planes,
 * and readers go through GetBuiltPlane, whose acquire load lets the audio thread use them without
 * a lock. Nothing writes to a plane after that. ComputeCustomVector searches the triangles for the
 * position and falls back on a linear model outside them.
 */
#include "PluginsFilters/CCustomPickupPlanes.h"

#include "DataModel/CParamsValues.h"
#include "Math/DelaunayTriangulation.h"
#include "PluginsFilters/StockPickupModels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace PluginsFilters {

namespace {

// Slot k of a vector holds parameter k + 1, so parameter 0 has no slot.
constexpr std::int32_t kN = CCustomPickupPlanes::kValueCount;
// The electric table fills this exactly; a longer table needs a larger value, since BuildPlane
// writes count points into fixed arrays.
constexpr std::int32_t kMaxStockPoints = 16;
constexpr std::int32_t kMaxPoints = kMaxStockPoints + 4;
// A triangulation of n points has at most 2n - 5 triangles.
constexpr std::int32_t kMaxTriangles = 2 * kMaxPoints - 5;

// A stock model and its place on a map. The row number becomes the point index and can differ from
// the model number: row 14 of the electric table, counted from 0, is model 16.
struct SStockPoint
{
    std::int32_t model;
    double x;
    double y;
};

const SStockPoint kElectricPoints[] = {
    {0, 0.560580, 1.163411},  {1, 0.604738, 1.355988},  {2, 0.603171, 1.112360},
    {3, 0.359642, 1.082897},  {4, 0.630232, 1.185496},  {5, 0.626499, 0.755563},
    {6, 0.561632, 0.789387},  {7, 0.641015, 0.968807},  {8, 0.635781, 0.853248},
    {9, 0.549951, 1.037384},  {10, 0.544184, 0.985197}, {11, 0.091114, 0.862659},
    {12, 0.822882, 0.852875}, {13, 0.599742, 0.967616}, {16, 0.760008, 0.859918},
    {18, 1.251522, 1.011720},
};

const SStockPoint kAcousticPoints[] = {
    {19, -0.061607, -1.211161}, {20, -0.077523, -1.213941}, {23, -0.605989, -1.063461},
    {21, -0.231436, -0.772752}, {25, -0.624576, -1.032611}, {26, -0.700687, -1.141741},
    {22, -0.255036, -0.829860}, {24, -0.512244, -1.078660},
};

// How much each normalized value changes per unit of plane x; the Axis2 tables do the same for y.
// A 0, as in the last three slots, leaves that parameter untouched by such a step.
const double kElectricAxis1[kN] = {0.025089, -0.036022, 0.000035, -0.010879, -0.599872, 0.22297,
    0.106078, -0.427696, 0.348031, -0.073921, 0.226973, 0.150557, 0.180616, 0.347548, 0.08364,
    0.125961, -0.130957, 0.004432, 0, 0, 0};
const double kElectricAxis2[kN] = {-0.094858, -0.03737, -0.054752, 0.008719, -0.103518, 0.116695,
    0.07109, 0.495584, 0.214812, 0.539195, -0.309746, 0.121579, -0.111573, 0.258682, -0.013246,
    0.337692, -0.184726, -0.190373, 0, 0, 0};
const double kAcousticAxis1[kN] = {0, 0.06803, 0.271153, -0.457119, 0.044875, 0.122638, -0.113856,
    0.105256, 0.088306, -0.212022, 0.190491, 0.122667, -0.626895, 0.247596, -0.096253, -0.063386,
    0, 0.316427, 0, 0, 0};
const double kAcousticAxis2[kN] = {0, -0.09041, -0.612095, -0.113364, -0.066071, -0.238801,
    0.064534, -0.11658, -0.327039, 0.04994, 0.039757, 0.079953, -0.225928, -0.191036, -0.535426,
    0.073596, 0, 0.167664, 0, 0, 0};

struct SPlane
{
    // Doubles as the next free slot while AddCorner appends.
    std::int32_t pointCount = 0;
    double x[kMaxPoints] = {};
    double y[kMaxPoints] = {};
    double vectors[kMaxPoints][kN] = {};
    double axis1[kN] = {};
    double axis2[kN] = {};
    // Averages over the stock points alone, taken before the corners exist; they are the centre of
    // the linear fallback.
    double mean[kN] = {};
    double meanX = 0.0;
    double meanY = 0.0;
    // Custom X/Y (0 to 100) → plane position: one multiplication and one addition.
    double scaleX = 0.0;
    double offsetX = 0.0;
    double scaleY = 0.0;
    double offsetY = 0.0;
    std::int32_t triangleCount = 0;
    std::int32_t triangles[kMaxTriangles][3] = {};
};

SPlane g_Planes[2];
// The once flag makes callers of Build wait for a finished build, while g_Built lets readers check
// without waiting.
std::once_flag g_BuildOnce;
std::atomic<bool> g_Built{false};

// Works on BuildPlane's scratch copy, so stock model 1 picked directly keeps its own values.
void SetElectricVintage(Corvel::Audio::DSP::CParamsValues& model)
{
    // The plane's "Single Vintage" has its first two peak bands swapped into
    // frequency order, with a +1 dB first band.
    model.SetValue(kPickupP1Frequency, 450.0);
    model.SetValue(kPickupP1Bandwidth, 1.0);
    model.SetValue(kPickupP1Gain, 1.0);
    model.SetValue(kPickupP2Frequency, 8744.58);
    model.SetValue(kPickupP2Bandwidth, 2.31013);
    model.SetValue(kPickupP2Gain, 12.0);
}

// Appends the corner with a vector made from both points. pointCount must already cover the stock
// points, or the corner would overwrite one.
void AddCorner(SPlane& plane, std::int32_t a, std::int32_t b)
{
    // A gives the corner its x, B its y; each weighs by the inverse square of its
    // distance to the corner.
    const double xA = plane.x[a];
    const double yA = plane.y[a];
    const double xB = plane.x[b];
    const double yB = plane.y[b];
    const double dx = xA - xB;
    const double dy = yB - yA;
    const double norm = dx * dx + dy * dy;
    // A lies |dy| from the corner and B lies |dx| from it, so the inverse squares reduce to these
    // ratios. The first electric corner has dx = -0.535385 and dy = -0.107096, giving wA of about
    // 0.96 and wB of about 0.04. If A and B share a position, A takes the full weight instead of 0
    // / 0.
    const double wA = norm > 0.0 ? dx * dx / norm : 1.0;
    const double wB = norm > 0.0 ? dy * dy / norm : 0.0;
    // The blend of the two positions misses the corner; the rest of the way is made up along the
    // two axes.
    const double alongX = xA - (wA * xA + wB * xB);
    const double alongY = yB - (wA * yA + wB * yB);
    const std::int32_t corner = plane.pointCount++;
    plane.x[corner] = xA;
    plane.y[corner] = yB;
    for (std::int32_t k = 0; k < kN; ++k)
        plane.vectors[corner][k] = wA * plane.vectors[a][k] + wB * plane.vectors[b][k]
            + alongX * plane.axis1[k] + alongY * plane.axis2[k];
}

// Maps a knob of 0 to 100 onto the bounding box of the stock points. Electric x at 100 gives 100 *
// 0.01160408 + 0.091114 = 1.251522, the x of model 18.
struct SMapping
{
    double scaleX;
    double offsetX;
    double scaleY;
    double offsetY;
};

// The box widths over 100 and the box origins, as stored with the planes.
constexpr SMapping kElectricMapping = {0.01160408, 0.091114, 0.00600425, 0.755563};
constexpr SMapping kAcousticMapping = {0.0063908, -0.700687, 0.00441189, -1.213941};

// Fills a plane from its table; false if the triangulation is empty or too large. The order
// matters: vectors before means and corners, corners before the triangulation. count must be 1 to
// kMaxStockPoints, as the first point seeds the extremes and the means divide by count.
bool BuildPlane(SPlane& plane, const SStockPoint* points, std::int32_t count, const double* axis1,
    const double* axis2, const SMapping& mapping)
{
    // Clears the sums that are built up with += below.
    plane = SPlane();
    plane.scaleX = mapping.scaleX;
    plane.offsetX = mapping.offsetX;
    plane.scaleY = mapping.scaleY;
    plane.offsetY = mapping.offsetY;
    std::copy(axis1, axis1 + kN, plane.axis1);
    std::copy(axis2, axis2 + kN, plane.axis2);
    Corvel::Audio::DSP::CParamsValues model(kPickupParamCount);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // One scratch model serves all rows; zeroing keeps a value of the row before out of any
        // slot the read leaves alone.
        for (std::int32_t p = 0; p < kPickupParamCount; ++p)
            model.SetValue(p, 0.0);
        ReadStockPickupModel(points[i].model, model);
        // The override is in the parameters' own units, so it has to come before normalizing.
        if (points == kElectricPoints && points[i].model == 1)
            SetElectricVintage(model);
        for (std::int32_t k = 0; k < kN; ++k)
            plane.vectors[i][k] = NormalizePickupValue(k + 1, model.GetValue(k + 1));
        plane.x[i] = points[i].x;
        plane.y[i] = points[i].y;
    }
    plane.pointCount = count;

    double minX = plane.x[0], maxX = plane.x[0], minY = plane.y[0], maxY = plane.y[0];
    for (std::int32_t i = 0; i < count; ++i)
    {
        minX = std::min(minX, plane.x[i]);
        maxX = std::max(maxX, plane.x[i]);
        minY = std::min(minY, plane.y[i]);
        maxY = std::max(maxY, plane.y[i]);
        plane.meanX += plane.x[i];
        plane.meanY += plane.y[i];
        for (std::int32_t k = 0; k < kN; ++k)
            plane.mean[k] += plane.vectors[i][k];
    }
    plane.meanX /= count;
    plane.meanY /= count;
    for (std::int32_t k = 0; k < kN; ++k)
        plane.mean[k] /= count;

    // On a tie the later point gives the corner.
    std::int32_t atMinX = 0, atMaxX = 0, atMinY = 0, atMaxY = 0;
    // Exact comparison works here because the extremes are copies of these same values.
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (plane.x[i] == minX)
            atMinX = i;
        if (plane.x[i] == maxX)
            atMaxX = i;
        if (plane.y[i] == minY)
            atMinY = i;
        if (plane.y[i] == maxY)
            atMaxY = i;
    }
    // With the corners in, the outline is the whole bounding box, so knob positions from 0 to 100
    // fall on a triangle, rounding at the border aside.
    AddCorner(plane, atMinX, atMinY);
    AddCorner(plane, atMaxX, atMinY);
    AddCorner(plane, atMinX, atMaxY);
    AddCorner(plane, atMaxX, atMaxY);

    // Pairs of x and y in point order, so a vertex number from the triangulation is also a point
    // index.
    std::vector<double> coordinates;
    coordinates.reserve(static_cast<std::size_t>(plane.pointCount) * 2);
    for (std::int32_t i = 0; i < plane.pointCount; ++i)
    {
        coordinates.push_back(plane.x[i]);
        coordinates.push_back(plane.y[i]);
    }
    const Corvel::Math::DelaunayTriangulation triangulation(coordinates);
    const std::size_t triangleCount = triangulation.triangles.size() / 3;
    // Checked before copying, since the array has room for kMaxTriangles rows.
    if (triangleCount == 0 || triangleCount > static_cast<std::size_t>(kMaxTriangles))
        return false;
    for (std::size_t t = 0; t < triangleCount; ++t)
        for (std::size_t j = 0; j < 3; ++j)
            plane.triangles[t][j] = static_cast<std::int32_t>(triangulation.triangles[3 * t + j]);
    plane.triangleCount = static_cast<std::int32_t>(triangleCount);
    return true;
}

const SPlane* GetBuiltPlane(CCustomPickupPlanes::EPlane plane)
{
    if (!g_Built.load(std::memory_order_acquire))
        return nullptr;
    // An enum variable can hold a value that is no enumerator, which would index past g_Planes.
    if (plane != CCustomPickupPlanes::kElectric && plane != CCustomPickupPlanes::kAcoustic)
        return nullptr;
    return &g_Planes[plane];
}

} // namespace

bool CCustomPickupPlanes::Build()
{
    // Running out of memory is caught inside the lambda, so call_once counts the call as done:
    // g_Built stays false and later calls do not try again.
    std::call_once(g_BuildOnce, [] {
        try
        {
            const bool electric = BuildPlane(g_Planes[kElectric], kElectricPoints,
                static_cast<std::int32_t>(std::size(kElectricPoints)), kElectricAxis1, kElectricAxis2, kElectricMapping);
            const bool acoustic = BuildPlane(g_Planes[kAcoustic], kAcousticPoints,
                static_cast<std::int32_t>(std::size(kAcousticPoints)), kAcousticAxis1, kAcousticAxis2, kAcousticMapping);
            // One flag covers both planes; if either fails, neither is offered.
            g_Built.store(electric && acoustic, std::memory_order_release);
        }
        catch (const std::bad_alloc&)
        {
        }
    });
    return g_Built.load(std::memory_order_acquire);
}

bool CCustomPickupPlanes::ComputeCustomVector(EPlane which, double customX, double customY, double* values) // audio thread
{
    if (values == nullptr)
        return false;
    const SPlane* plane = GetBuiltPlane(which);
    if (plane == nullptr)
    {
        std::fill(values, values + kN, 0.0);
        return false;
    }
    double X = customX * plane->scaleX + plane->offsetX;
    double Y = customY * plane->scaleY + plane->offsetY;
    // A non-finite position would turn every value into NaN; the plane's centre stands in.
    if (!std::isfinite(X))
        X = plane->meanX;
    if (!std::isfinite(Y))
        Y = plane->meanY;

    bool inside = false;
    // A position on a shared edge can pass in two triangles. The first one ends the search, and
    // the other would give the same blend up to rounding.
    for (std::int32_t t = 0; t < plane->triangleCount && !inside; ++t)
    {
        const std::int32_t a = plane->triangles[t][0];
        const std::int32_t b = plane->triangles[t][1];
        const std::int32_t c = plane->triangles[t][2];
        const double xA = plane->x[a], yA = plane->y[a];
        const double xB = plane->x[b], yB = plane->y[b];
        const double xC = plane->x[c], yC = plane->y[c];
        // Twice the signed area. A flat triangle gives 0, and the infinite or NaN weights that
        // follow fail the tests, so it is skipped.
        const double det = (xA - xC) * (yB - yC) + (yA - yC) * (xC - xB);
        // Written so that a NaN weight fails every test.
        const double lambdaA = ((xC - xB) * (Y - yC) + (yB - yC) * (X - xC)) / det;
        if (!(lambdaA >= 0.0 && lambdaA <= 1.0))
            continue;
        const double lambdaB = ((Y - yC) * (xA - xC) + (yC - yA) * (X - xC)) / det;
        if (!(lambdaB >= 0.0 && lambdaB <= 1.0))
            continue;
        // The weights sum to 1, so the third follows from the other two. Rounding can push it just
        // below 0 on the edge between a and b: -2e-10 becomes 0 and the triangle still counts.
        double lambdaC = 1.0 - (lambdaB + lambdaA);
        if (std::fabs(lambdaC) < 1e-6)
            lambdaC = 0.0;
        if (!(lambdaC >= 0.0 && lambdaC <= 1.0))
            continue;
        for (std::int32_t k = 0; k < kN; ++k)
            values[k] = lambdaA * plane->vectors[a][k] + lambdaB * plane->vectors[b][k]
                + lambdaC * plane->vectors[c][k];
        inside = true;
    }
    if (!inside)
    {
        // Off the map, for example at Custom X = 150, the result is the mean model shifted along
        // the axes by the distance from the centre.
        const double alongX = X - plane->meanX;
        const double alongY = Y - plane->meanY;
        for (std::int32_t k = 0; k < kN; ++k)
            values[k] = plane->mean[k] + alongX * plane->axis1[k] + alongY * plane->axis2[k];
    }
    // Near the corners a blend can leave a parameter's range (a cut slope of -1, a
    // frequency beyond the top band); the equaliser gets the nearest valid setting.
    for (std::int32_t k = 0; k < kN; ++k)
        values[k] = std::clamp(values[k], 0.0, 1.0);
    return true;
}

// 20 for the electric plane, 16 stock points and 4 corners; 0 means there is no built plane.
std::int32_t CCustomPickupPlanes::GetPointCount(EPlane which)
{
    const SPlane* plane = GetBuiltPlane(which);
    return plane != nullptr ? plane->pointCount : 0;
}

std::int32_t CCustomPickupPlanes::GetTriangleCount(EPlane which)
{
    const SPlane* plane = GetBuiltPlane(which);
    return plane != nullptr ? plane->triangleCount : 0;
}

// On false the outputs keep what they held.
bool CCustomPickupPlanes::GetPoint(EPlane which, std::int32_t index, double* values, double& x, double& y)
{
    const SPlane* plane = GetBuiltPlane(which);
    if (plane == nullptr || values == nullptr || index < 0 || index >= plane->pointCount)
        return false;
    std::copy(plane->vectors[index], plane->vectors[index] + kN, values);
    x = plane->x[index];
    y = plane->y[index];
    return true;
}

// a, b and c are point indices that GetPoint accepts for the same plane.
bool CCustomPickupPlanes::GetTriangle(EPlane which, std::int32_t index, std::int32_t& a, std::int32_t& b,
    std::int32_t& c)
{
    const SPlane* plane = GetBuiltPlane(which);
    if (plane == nullptr || index < 0 || index >= plane->triangleCount)
        return false;
    a = plane->triangles[index][0];
    b = plane->triangles[index][1];
    c = plane->triangles[index][2];
    return true;
}

} // namespace PluginsFilters

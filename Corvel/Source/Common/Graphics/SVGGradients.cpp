/*
 * Collects gradient elements while an SVG text is read and turns them into self-contained paints
 * on request. Each accepted element becomes a heap record at the front of the state's list, and
 * stop elements add to the front record, so they must follow their own gradient. Resolving finds a
 * record by identifier, follows references until one has stops, and builds a matrix from unit
 * space to drawing space. The finished picture needs the opposite direction, so that matrix is
 * inverted later, once the view box is mapped. Counters in the state limit the work over the whole
 * text.
 */
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

constexpr int kMaxReferenceSteps = 32;

// Searches from the newest record, so of two gradients with the same identifier the later one in
// the text wins. The step counter is shared by all lookups of a parse; once it passes the limit,
// later lookups fail at their first record.
SVGGradientDefinition* FindDefinition(SVGParserState& state, const char* identifier)
{
    if (identifier[0] == '\0')
        return nullptr;
    for (SVGGradientDefinition* definition = state.gradients; definition != nullptr; definition = definition->next)
    {
        if (++state.gradientSearchSteps > kMaxSVGGradientSearchSteps)
            return nullptr;
        if (std::strcmp(definition->identifier, identifier) == 0)
            return definition;
    }
    return nullptr;
}

// Only the stops come from the record found here; coordinates, units, transform and spread stay
// those of the gradient asked for. The step limit ends cycles such as a to b to a.
const SVGGradientDefinition* FindStops(SVGParserState& state, const SVGGradientDefinition* definition)
{
    for (int step = 0; definition != nullptr && step <= kMaxReferenceSteps; ++step)
    {
        if (definition->stopCount > 0)
            return definition;
        if (std::strcmp(definition->reference, definition->identifier) == 0)
            return nullptr;
        definition = FindDefinition(state, definition->reference);
    }
    return nullptr;
}

SVGLength Percent(float value)
{
    return SVGLength{value, kSVGUnitPercent};
}

} // namespace

void ParseSVGGradientElement(SVGParserState& state, const char** attributes, std::uint8_t kind)
{
    // The counter comes to rest one above the limit. ParseSVGStopElement takes that as the sign
    // that gradients are being dropped, and so does not add their stops to the older record at the
    // front.
    if (state.gradientCount > kMaxSVGGradients || ++state.gradientCount > kMaxSVGGradients)
        return;
    auto* definition = static_cast<SVGGradientDefinition*>(std::calloc(1, sizeof(SVGGradientDefinition)));
    if (definition == nullptr)
        return;
    definition->kind = kind;
    definition->units = 1;
    definition->transform[0] = 1;
    definition->transform[3] = 1;
    // Linear gradients use slots 0 to 3 as x1, y1, x2, y2; radial ones use 0 to 4 as cx, cy, r,
    // fx, fy.
    SVGLength* c = definition->coordinates;
    if (kind == kSVGPaintLinearGradient)
    {
        c[0] = Percent(0);
        c[1] = Percent(0);
        c[2] = Percent(100);
        c[3] = Percent(0);
    }
    else
    {
        c[0] = Percent(50);
        c[1] = Percent(50);
        c[2] = Percent(50);
    }
    bool haveFx = false, haveFy = false;
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        // This test comes first because ParseSVGStyleAttribute also accepts id and would store it
        // in the current style instead.
        if (std::strcmp(name, "id") == 0)
        {
            CopySVGIdentifier(definition->identifier, value, 63);
            continue;
        }
        if (ParseSVGStyleAttribute(state, name, value))
            continue;
        const bool linear = kind == kSVGPaintLinearGradient;
        if (std::strcmp(name, "gradientUnits") == 0)
            definition->units = std::strcmp(value, "objectBoundingBox") == 0 ? 1 : 0;
        else if (std::strcmp(name, "gradientTransform") == 0)
            ParseSVGTransformList(definition->transform, value);
        else if (!linear && std::strcmp(name, "cx") == 0)
            c[0] = ParseSVGLength(value);
        else if (!linear && std::strcmp(name, "cy") == 0)
            c[1] = ParseSVGLength(value);
        else if (!linear && std::strcmp(name, "r") == 0)
            c[2] = ParseSVGLength(value);
        else if (!linear && std::strcmp(name, "fx") == 0)
        {
            c[3] = ParseSVGLength(value);
            haveFx = true;
        }
        else if (!linear && std::strcmp(name, "fy") == 0)
        {
            c[4] = ParseSVGLength(value);
            haveFy = true;
        }
        else if (linear && std::strcmp(name, "x1") == 0)
            c[0] = ParseSVGLength(value);
        else if (linear && std::strcmp(name, "y1") == 0)
            c[1] = ParseSVGLength(value);
        else if (linear && std::strcmp(name, "x2") == 0)
            c[2] = ParseSVGLength(value);
        else if (linear && std::strcmp(name, "y2") == 0)
            c[3] = ParseSVGLength(value);
        else if (std::strcmp(name, "spreadMethod") == 0)
        {
            if (std::strcmp(value, "pad") == 0)
                definition->spread = 0;
            else if (std::strcmp(value, "reflect") == 0)
                definition->spread = 1;
            else if (std::strcmp(value, "repeat") == 0)
                definition->spread = 2;
        }
        else if (std::strcmp(name, "xlink:href") == 0 && value[0] != '\0')
            CopySVGIdentifier(definition->reference, value + 1, 62);
    }
    // The focus takes the centre only after the loop, because cx and cy may be written after any
    // other attribute.
    if (kind == kSVGPaintRadialGradient)
    {
        if (!haveFx)
            c[3] = c[0];
        if (!haveFy)
            c[4] = c[1];
    }
    definition->next = state.gradients;
    state.gradients = definition;
}

void ParseSVGStopElement(SVGParserState& state, const char** attributes)
{
    SVGStyleState& style = CurrentSVGStyle(state);
    // Stop values pass through the current style so that plain attributes and a style list both
    // work. Without this reset a stop would keep values from the one before it.
    style.stopColor = 0;
    style.stopOpacity = 1;
    style.stopOffset = 0;
    for (int i = 0; attributes[i] != nullptr; i += 2)
        ParseSVGStyleAttribute(state, attributes[i], attributes[i + 1]);
    SVGGradientDefinition* definition = state.gradients;
    if (definition == nullptr || state.gradientCount > kMaxSVGGradients ||
        definition->stopCount >= kMaxSVGGradientStops)
        return;
    auto* grown = static_cast<SVGGradientStop*>(
        std::realloc(definition->stops, (static_cast<std::size_t>(definition->stopCount) + 1) * sizeof(SVGGradientStop)));
    // When realloc fails the old array is still valid and owned by the record, so the pointer is
    // replaced only after this test.
    if (grown == nullptr)
        return;
    definition->stops = grown;
    const SVGStyleState& current = CurrentSVGStyle(state);
    const float offset = current.stopOffset;
    // Keeps the stops sorted by offset, a new one going after its equals. With 0, 0.5 and 1
    // present, another 0.5 goes to index 2, which preserves the written order of a hard colour
    // edge.
    std::int32_t at = 0;
    while (at < definition->stopCount && !(grown[at].offset > offset))
        ++at;
    std::memmove(grown + at + 1, grown + at, static_cast<std::size_t>(definition->stopCount - at) * sizeof(SVGGradientStop));
    // Opacity is within 0 to 1, so alpha fits the top byte: 0.5 gives 127. The addition relies on
    // a stop colour whose top byte is zero.
    grown[at].color = current.stopColor + (static_cast<std::uint32_t>(current.stopOpacity * 255.0f) << 24);
    grown[at].offset = offset;
    ++definition->stopCount;
}

// On false the paint is untouched. On true it holds either a plain colour or a gradient block that
// it owns, which FreeSVGImageData releases.
bool ResolveSVGGradient(SVGParserState& state, const char* identifier, const float* local, SVGPaintData& paint)
{
    SVGGradientDefinition* definition = FindDefinition(state, identifier);
    if (definition == nullptr)
        return false;
    const SVGGradientDefinition* withStops = FindStops(state, definition);
    if (withStops == nullptr || state.paintStops + withStops->stopCount > kMaxSVGPaintStops)
        return false;
    float ox, oy, sw, sh;
    if (definition->units == 1)
    {
        ox = local[0];
        oy = local[1];
        sw = local[2] - local[0];
        sh = local[3] - local[1];
        // Plain numbers are fractions of the box here, so 0.5 becomes 50%. The record itself is
        // changed, but a second call finds percentages and leaves them alone.
        for (SVGLength& length : definition->coordinates)
            if (length.unit == kSVGUnitUser)
                length = Percent(length.value * 100);
    }
    else
    {
        ox = state.viewMinX;
        oy = state.viewMinY;
        sw = state.viewWidth;
        sh = state.viewHeight;
    }
    const SVGLength* c = definition->coordinates;
    float unit[6];
    float focalX = 0, focalY = 0;
    if (definition->kind == kSVGPaintLinearGradient)
    {
        const float x1 = SVGLengthToUser(state, c[0], ox, sw);
        const float y1 = SVGLengthToUser(state, c[1], oy, sh);
        const float x2 = SVGLengthToUser(state, c[2], ox, sw);
        const float y2 = SVGLengthToUser(state, c[3], oy, sh);
        const float dx = x2 - x1, dy = y2 - y1;
        // Sends unit (0, 0) to the start point and (0, 1) to the end point: from (0, 0) to (10, 0)
        // the unit y axis becomes the horizontal run. The unit x axis lies at right angles to it.
        const float t[6] = {dy, -dx, dx, dy, x1, y1};
        std::memcpy(unit, t, sizeof t);
    }
    else
    {
        const float cx = SVGLengthToUser(state, c[0], ox, sw);
        const float cy = SVGLengthToUser(state, c[1], oy, sh);
        const float r = SVGLengthToUser(state, c[2], 0, std::sqrt(sw * sw + sh * sh) * 0.70710678f);
        const float fx = SVGLengthToUser(state, c[3], ox, sw);
        const float fy = SVGLengthToUser(state, c[4], oy, sh);
        if (!(r > 0))
        {
            // No circle to spread over: the area takes the last stop, as SVG draws it.
            paint.kind = kSVGPaintColor;
            paint.color = withStops->stops[withStops->stopCount - 1].color;
            return true;
        }
        const float t[6] = {r, 0, 0, r, cx, cy};
        std::memcpy(unit, t, sizeof t);
        // The focus is kept in radii from the centre: cx 50, r 50 and fx 75 give 0.5.
        focalX = (fx - cx) / r;
        focalY = (fy - cy) / r;
    }
    const std::size_t bytes =
        sizeof(SVGGradient) + static_cast<std::size_t>(withStops->stopCount) * sizeof(SVGGradientStop);
    auto* gradient = static_cast<SVGGradient*>(std::calloc(1, bytes));
    if (gradient == nullptr)
        return false;
    state.paintStops += withStops->stopCount;
    float step[6];
    // The gradient's own transform applies before the element's, so a gradient turns and scales
    // along with its shape.
    MultiplySVGTransform(step, unit, definition->transform);
    MultiplySVGTransform(gradient->transform, step, CurrentSVGStyle(state).transform);
    gradient->spread = definition->spread;
    gradient->focalX = focalX;
    gradient->focalY = focalY;
    gradient->stopCount = withStops->stopCount;
    std::memcpy(gradient->GetStops(), withStops->stops,
                static_cast<std::size_t>(withStops->stopCount) * sizeof(SVGGradientStop));
    paint.kind = definition->kind;
    paint.gradient = gradient;
    return true;
}

void InvertSVGTransform(float* out, const float* t)
{
    // A matrix that is nearly singular has no usable inverse, and identity stands in for it.
    // Otherwise {2, 0, 0, 2, 10, 0} has determinant 4 and gives {0.5, 0, 0, 0.5, -5, 0}.
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    if (det > -1e-6 && det < 1e-6)
    {
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    const double inv = 1.0 / det;
    const float r[6] = {
        static_cast<float>(t[3] * inv),
        static_cast<float>(-t[1] * inv),
        static_cast<float>(-t[2] * inv),
        static_cast<float>(t[0] * inv),
        static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * inv),
        static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * inv),
    };
    std::memcpy(out, r, sizeof r);
}

void FreeSVGGradientDefinitions(SVGGradientDefinition* definitions)
{
    while (definitions != nullptr)
    {
        SVGGradientDefinition* next = definitions->next;
        std::free(definitions->stops);
        std::free(definitions);
        definitions = next;
    }
}

} // namespace Corvel::Graphics

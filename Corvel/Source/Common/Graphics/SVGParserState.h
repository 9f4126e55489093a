#pragma once

#include "Graphics/SVGImageData.h"

#include <cstdint>

namespace Corvel::Graphics
{

// The working records of one parse; only the reader's own files use them.

enum SVGUnit : std::uint8_t
{
    kSVGUnitUser = 0,
    kSVGUnitPx,
    kSVGUnitPt,
    kSVGUnitPc,
    kSVGUnitMm,
    kSVGUnitCm,
    kSVGUnitIn,
    kSVGUnitPercent,
    kSVGUnitEm,
    kSVGUnitEx
};

struct SVGLength
{
    float value;
    std::uint8_t unit;
};

enum SVGStyleKind : std::uint8_t
{
    kSVGStyleNone = 0,
    kSVGStyleColor = 1,
    kSVGStyleReference = 2
};

struct SVGStyleState
{
    char identifier[64];
    float transform[6];
    std::uint32_t fillColor;
    std::uint32_t strokeColor;
    float opacity;
    float fillOpacity;
    float strokeOpacity;
    char fillReference[64];
    char strokeReference[64];
    float strokeWidth;
    float dashOffset;
    float dashes[8];
    std::int32_t dashCount;
    std::uint8_t lineJoin;
    std::uint8_t lineCap;
    float miterLimit;
    std::uint8_t fillRule;
    float fontSize;
    std::uint32_t stopColor;
    float stopOpacity;
    float stopOffset;
    std::uint8_t fillKind;
    std::uint8_t strokeKind;
    std::uint8_t visible;
};

struct SVGGradientDefinition
{
    char identifier[64];
    char reference[64];
    std::uint8_t kind; // kSVGPaintLinearGradient or kSVGPaintRadialGradient
    // Linear x1, y1, x2, y2; radial cx, cy, r, fx, fy.
    SVGLength coordinates[5];
    std::uint8_t spread;
    std::uint8_t units; // 0 user space, 1 object bounding box
    float transform[6];
    std::int32_t stopCount;
    SVGGradientStop* stops;
    SVGGradientDefinition* next;
};

constexpr int kSVGStyleDepth = 128;

struct SVGParserState
{
    SVGStyleState styles[kSVGStyleDepth];
    int top;
    float* points;
    std::int32_t pointCount;
    std::int32_t pointCapacity;
    SVGPathData* paths;
    SVGImageData* image;
    SVGGradientDefinition* gradients;
    SVGShapeData* lastShape;
    float viewMinX;
    float viewMinY;
    float viewWidth;
    float viewHeight;
    std::uint8_t alignX; // 0 min, 1 mid, 2 max
    std::uint8_t alignY;
    std::uint8_t alignKind; // 0 none, 1 meet, 2 slice
    float dotsPerInch;
    std::uint32_t currentColor;
    std::uint8_t inDefinitions;
    // The document's bounds on what it may hold.
    std::int32_t shapeCount;
    std::int64_t storedPoints;
    // Counts refused gradients too, so their stops join no earlier gradient.
    std::int32_t gradientCount;
    std::int64_t paintStops;
    std::int64_t gradientSearchSteps;
};

// Frame of the reader.
SVGStyleState& CurrentSVGStyle(SVGParserState& state);
bool ParseSVGStyleAttribute(SVGParserState& state, const char* name, const char* value);
SVGLength ParseSVGLength(const char* text);
double ParseSVGNumberValue(const char* text);
// Copies one number token into the 64-byte buffer; returns the position after it.
const char* ScanSVGNumber(const char* text, char* buffer);
std::uint32_t ParseSVGColor(const char* text, std::uint32_t currentColor);
void ParseSVGTransformList(float* out, const char* text);
// A followed by B: apply A, then B.
void MultiplySVGTransform(float* out, const float* a, const float* b);
void PushSVGStyle(SVGParserState& state);
void PopSVGStyle(SVGParserState& state);
float SVGLengthToUser(const SVGParserState& state, const SVGLength& length, float origin, float reference);
float SVGDiagonalReference(const SVGParserState& state);
bool IsSVGSpace(char c);
inline bool IsSVGDigit(char c)
{
    return c >= '0' && c <= '9';
}
// A sign, a point or a digit starts a number token.
inline bool StartsSVGNumber(char c)
{
    return c == '+' || c == '-' || c == '.' || IsSVGDigit(c);
}
void CopySVGIdentifier(char* out, const char* text, int maxLength);

// Shapes and paths.
void ParseSVGShapeElement(SVGParserState& state, const char* name, const char** attributes);
void CommitSVGSubpath(SVGParserState& state, bool closed);
void CommitSVGShape(SVGParserState& state);
void SVGCubicBounds(float* bounds, const float* p0, const float* p1, const float* p2, const float* p3);
void SVGLocalBounds(float* bounds, const SVGPathData* paths, const float* inverse);
void FreeSVGPaths(SVGPathData* paths);

// Gradients.
void ParseSVGGradientElement(SVGParserState& state, const char** attributes, std::uint8_t kind);
void ParseSVGStopElement(SVGParserState& state, const char** attributes);
// Fills the paint from the definition named: a gradient, or for a radial one of no
// radius its last stop as a plain colour. False leaves the paint untouched.
bool ResolveSVGGradient(SVGParserState& state, const char* identifier, const float* localBounds,
                        SVGPaintData& paint);
void InvertSVGTransform(float* out, const float* in);
void FreeSVGGradientDefinitions(SVGGradientDefinition* definitions);

} // namespace Corvel::Graphics

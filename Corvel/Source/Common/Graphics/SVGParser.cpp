/*
 * Reads SVG text into heap records of shapes, paths and paints, scaled to the size and unit asked
 * for. ParseSVGText sets up one state, Tokenize cuts the text into tags in place, and ParseElement
 * hands each tag's name and attributes to StartElement and EndElement. These work on the shared
 * state: a stack of styles, the gradient list, the view box and the picture. Lengths are converted
 * as they are read, with the view box and font size known at that moment, so the order of
 * attributes matters. MapViewBox runs last, since it needs all shapes, and then everything but the
 * picture is freed.
 */
#include "Graphics/SVGParser.h"

#include "Core/HexDigit.h"
#include "Graphics/SVGParserState.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

constexpr float kDegreesToRadians = 0.017453294f;

struct SVGNamedColor
{
    const char* name;
    std::uint8_t r, g, b;
};

// The colour keywords of SVG 1.1 with their published values.
constexpr SVGNamedColor kSVGNamedColors[] = {
    {"red", 255, 0, 0}, {"green", 0, 128, 0}, {"blue", 0, 0, 255}, {"yellow", 255, 255, 0},
    {"cyan", 0, 255, 255}, {"magenta", 255, 0, 255}, {"black", 0, 0, 0}, {"grey", 128, 128, 128},
    {"gray", 128, 128, 128}, {"white", 255, 255, 255}, {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215}, {"aqua", 0, 255, 255}, {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255}, {"beige", 245, 245, 220}, {"bisque", 255, 228, 196},
    {"blanchedalmond", 255, 235, 205}, {"blueviolet", 138, 43, 226}, {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135}, {"cadetblue", 95, 158, 160}, {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30}, {"coral", 255, 127, 80}, {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220}, {"crimson", 220, 20, 60}, {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139}, {"darkgoldenrod", 184, 134, 11}, {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0}, {"darkgrey", 169, 169, 169}, {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139}, {"darkolivegreen", 85, 107, 47}, {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204}, {"darkred", 139, 0, 0}, {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143}, {"darkslateblue", 72, 61, 139}, {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79}, {"darkturquoise", 0, 206, 209}, {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147}, {"deepskyblue", 0, 191, 255}, {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105}, {"dodgerblue", 30, 144, 255}, {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240}, {"forestgreen", 34, 139, 34}, {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220}, {"ghostwhite", 248, 248, 255}, {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32}, {"greenyellow", 173, 255, 47}, {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180}, {"indianred", 205, 92, 92}, {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240}, {"khaki", 240, 230, 140}, {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245}, {"lawngreen", 124, 252, 0}, {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230}, {"lightcoral", 240, 128, 128}, {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210}, {"lightgray", 211, 211, 211}, {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211}, {"lightpink", 255, 182, 193}, {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170}, {"lightskyblue", 135, 206, 250}, {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153}, {"lightsteelblue", 176, 196, 222}, {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0}, {"limegreen", 50, 205, 50}, {"linen", 250, 240, 230}, {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170}, {"mediumblue", 0, 0, 205}, {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219}, {"mediumseagreen", 60, 179, 113}, {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154}, {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133}, {"midnightblue", 25, 25, 112}, {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225}, {"moccasin", 255, 228, 181}, {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128}, {"oldlace", 253, 245, 230}, {"olive", 128, 128, 0}, {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0}, {"orangered", 255, 69, 0}, {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170}, {"palegreen", 152, 251, 152}, {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147}, {"papayawhip", 255, 239, 213}, {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63}, {"pink", 255, 192, 203}, {"plum", 221, 160, 221}, {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128}, {"rosybrown", 188, 143, 143}, {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19}, {"salmon", 250, 128, 114}, {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87}, {"seashell", 255, 245, 238}, {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192}, {"skyblue", 135, 206, 235}, {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144}, {"slategrey", 112, 128, 144}, {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127}, {"steelblue", 70, 130, 180}, {"tan", 210, 180, 140}, {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216}, {"tomato", 255, 99, 71}, {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238}, {"wheat", 245, 222, 179}, {"whitesmoke", 245, 245, 245},
    {"yellowgreen", 154, 205, 50},
};

// Red goes in the low byte and the alpha byte stays 0 for later code to fill: (255, 128, 0) gives
// 0x0080FF. Each component must be at most 255, or it would spill into the next one.
constexpr std::uint32_t PackRGB(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// Six floats hold a 2 by 3 matrix: x' = t0 x + t2 y + t4 and y' = t1 x + t3 y + t5. The last two
// are the translation.
void SetIdentity(float* t)
{
    t[0] = 1;
    t[1] = 0;
    t[2] = 0;
    t[3] = 1;
    t[4] = 0;
    t[5] = 0;
}

void InitRootStyle(SVGStyleState& style)
{
    // Fields not set below rely on this zero: a black fill, butt caps, miter joins, the nonzero
    // fill rule and no dashes.
    std::memset(&style, 0, sizeof style);
    SetIdentity(style.transform);
    style.opacity = 1;
    style.fillOpacity = 1;
    style.strokeOpacity = 1;
    style.strokeWidth = 1;
    style.miterLimit = 4;
    style.stopOpacity = 1;
    style.fillKind = kSVGStyleColor;
    style.strokeKind = kSVGStyleNone;
    style.visible = 1;
}

float Clamp01(double value)
{
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(value > 0))
        return 0;
    return value < 1 ? static_cast<float>(value) : 1.0f;
}

// A run of decimal digits, saturated well above any component.
long ReadInteger(const char*& s)
{
    long value = 0;
    while (IsSVGDigit(*s))
    {
        // Further digits are passed over but no longer counted once the value has seven of them,
        // so 123456789 reads as 1234567 and the pointer still ends after the run.
        if (value < 1000000)
            value = value * 10 + (*s - '0');
        ++s;
    }
    return value;
}

// Takes the text after the # sign, up to a blank or the end. Only three or six characters are
// accepted; any other length gives black.
std::uint32_t ParseHexColor(const char* s)
{
    int count = 0;
    while (s[count] != '\0' && !IsSVGSpace(s[count]))
        ++count;
    if (count != 6 && count != 3)
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < count && Core::HexDigitValue(s[i]) >= 0; ++i)
        value = value * 16 + static_cast<std::uint32_t>(Core::HexDigitValue(s[i]));
    if (count == 3)
    {
        // A short digit stands for itself doubled, which is the same as times 17: f80 gives 255,
        // 136, 0.
        const std::uint32_t r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
        return PackRGB(r * 17, g * 17, b * 17);
    }
    return PackRGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

bool IsRGBSeparator(char c)
{
    return c == '%' || c == ',' || c == ' ' || c == '\t';
}

// Takes the text after the opening bracket. Components that are absent stay 0, and values outside
// 0 to 255 are clamped at the end, so -5 gives 0 and 300 gives 255.
std::uint32_t ParseRGBColor(const char* s)
{
    long components[3] = {0, 0, 0};
    bool percent = false;
    for (int i = 0; i < 3; ++i)
    {
        bool negative = false;
        if (*s == '-' || *s == '+')
            negative = *s++ == '-';
        if (!IsSVGDigit(*s))
            break;
        components[i] = ReadInteger(s);
        if (negative)
            components[i] = -components[i];
        // The start of the separators is remembered because the percent sign is skipped along with
        // commas and blanks. The first component decides for all three whether they are
        // percentages: 50% gives 50 * 255 / 100 = 127.
        const char* separator = s;
        while (IsRGBSeparator(*s))
            ++s;
        if (i == 0)
            percent = std::memchr(separator, '%', static_cast<std::size_t>(s - separator)) != nullptr;
    }
    std::uint32_t packed[3];
    for (int i = 0; i < 3; ++i)
    {
        long value = percent ? components[i] * 255 / 100 : components[i];
        value = value < 0 ? 0 : (value > 255 ? 255 : value);
        packed[i] = static_cast<std::uint32_t>(value);
    }
    return PackRGB(packed[0], packed[1], packed[2]);
}

// Number of numbers each transform item takes at most.
struct SVGTransformKeyword
{
    const char* name;
    int maxNumbers;
};
// TransformItemMatrix switches on the index into this table, so its cases 0 to 5 must keep this
// order. No entry may allow more than six numbers, the size of the array they are read into.
constexpr SVGTransformKeyword kSVGTransformKeywords[] = {
    {"matrix", 6}, {"translate", 2}, {"scale", 2}, {"rotate", 3}, {"skewX", 1}, {"skewY", 1},
};

// The item's matrix; false when the item gives none.
bool TransformItemMatrix(int keyword, const float* n, int count, float* m)
{
    SetIdentity(m);
    switch (keyword)
    {
    case 0:
        if (count != 6)
            return false;
        std::memcpy(m, n, 6 * sizeof(float));
        return true;
    case 1:
        if (count < 1)
            return false;
        m[4] = n[0];
        // A missing second number means no vertical move, while for scale below it repeats the
        // first: scale(2) doubles both axes.
        m[5] = count > 1 ? n[1] : 0;
        return true;
    case 2:
        if (count < 1)
            return false;
        m[0] = n[0];
        m[3] = count > 1 ? n[1] : n[0];
        return true;
    case 3: {
        if (count != 1 && count != 3)
            return false;
        const float angle = n[0] * kDegreesToRadians;
        const float c = std::cos(angle), s = std::sin(angle);
        const float rotation[6] = {c, s, -s, c, 0, 0};
        if (count == 1)
        {
            std::memcpy(m, rotation, sizeof rotation);
            return true;
        }
        // Turning about a point moves that point to the origin, rotates, and moves it back. Two
        // numbers are refused above because a centre needs both coordinates.
        const float to[6] = {1, 0, 0, 1, -n[1], -n[2]};
        const float back[6] = {1, 0, 0, 1, n[1], n[2]};
        float step[6];
        MultiplySVGTransform(step, to, rotation);
        MultiplySVGTransform(m, step, back);
        return true;
    }
    case 4:
    case 5: {
        if (count < 1)
            return false;
        // The tangent of the angle shifts one axis in proportion to the other: skewX(45) has
        // tangent 1 and moves (0, 10) to (10, 10).
        const float t = std::tan(n[0] * kDegreesToRadians);
        if (keyword == 4)
            m[2] = t;
        else
            m[1] = t;
        return true;
    }
    default:
        return false;
    }
}

// Trims blanks at both ends of [begin, end) and copies at most 511 characters.
void CopyTrimmed(char* out, const char* begin, const char* end, const char* alsoTrimmed)
{
    while (begin < end && (IsSVGSpace(*begin) || std::strchr(alsoTrimmed, *begin) != nullptr))
        ++begin;
    while (end > begin && (IsSVGSpace(end[-1]) || std::strchr(alsoTrimmed, end[-1]) != nullptr))
        --end;
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > 511)
        length = 511;
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

// Splits a list such as fill:red;opacity:0.5 and feeds each pair back to ParseSVGStyleAttribute. A
// pair named style leads back here, but its value is shorter than the text it came from, so the
// recursion ends.
void ParseStyleDeclarations(SVGParserState& state, const char* text)
{
    char name[512];
    char value[512];
    while (*text != '\0')
    {
        const char* end = text;
        while (*end != '\0' && *end != ';')
            ++end;
        // Only the first colon separates name and value, so a value can hold more of them. A piece
        // with no colon before its semicolon is skipped.
        const char* colon = text;
        while (colon < end && *colon != ':')
            ++colon;
        if (colon < end)
        {
            // The name loses trailing blanks and colons, the value leading ones.
            CopyTrimmed(name, text, colon, ":;");
            CopyTrimmed(value, colon + 1, end, ":;");
            if (name[0] != '\0')
                ParseSVGStyleAttribute(state, name, value);
        }
        text = *end == ';' ? end + 1 : end;
    }
}

// Expects a value that starts with the four characters url( as ParsePaint has tested, and needs 64
// bytes of output. The name ends at the closing bracket, so url(#a) gives a.
void ParseReference(char* out, const char* value)
{
    const char* s = value + 4;
    if (*s == '#')
        ++s;
    int length = 0;
    while (s[length] != '\0' && s[length] != ')' && length < 63)
        ++length;
    std::memcpy(out, s, static_cast<std::size_t>(length));
    out[length] = '\0';
}

// The kind tells which of the other two outputs counts. The one not in use keeps its inherited
// content, so later code must look at the kind first.
void ParsePaint(SVGParserState& state, const char* value, std::uint8_t& kind, char* reference,
                std::uint32_t& color)
{
    if (std::strcmp(value, "none") == 0)
        kind = kSVGStyleNone;
    else if (std::strncmp(value, "url(", 4) == 0)
    {
        kind = kSVGStyleReference;
        ParseReference(reference, value);
    }
    else
    {
        kind = kSVGStyleColor;
        color = ParseSVGColor(value, state.currentColor);
    }
}

// Percentages refer to the diagonal of the view box, because a stroke has no single direction.
// Dashes, the dash offset and the font size go through the same conversion.
float ParseStrokeLength(SVGParserState& state, const char* value)
{
    return SVGLengthToUser(state, ParseSVGLength(value), 0, SVGDiagonalReference(state));
}

void ParseDashArray(SVGParserState& state, SVGStyleState& style, const char* value)
{
    style.dashCount = 0;
    // The first letter is enough to recognise none, as a number cannot start with n.
    if (value[0] == '\0' || value[0] == 'n')
        return;
    char item[64];
    const char* s = value;
    float sum = 0;
    while (true)
    {
        while (*s != '\0' && (IsSVGSpace(*s) || *s == ','))
            ++s;
        if (*s == '\0')
            break;
        int length = 0;
        while (*s != '\0' && !IsSVGSpace(*s) && *s != ',')
        {
            if (length < 63)
                item[length++] = *s;
            ++s;
        }
        item[length] = '\0';
        // Each item is a full length with its own unit, so 5px, 1mm is a valid list. A negative
        // dash counts with its absolute value, and dashes beyond the eighth are read but dropped.
        const float dash = std::fabs(ParseStrokeLength(state, item));
        if (style.dashCount < 8)
        {
            style.dashes[style.dashCount++] = dash;
            sum += dash;
        }
    }
    // A pattern whose dashes add up to nothing has no length to repeat, so the stroke becomes
    // solid.
    if (sum <= 1e-6f)
        style.dashCount = 0;
}

// 1 or 2 for the keywords named, 0 for the first keyword and anything else.
std::uint8_t Keyword(const char* value, const char* second, const char* third)
{
    if (std::strcmp(value, second) == 0)
        return 1;
    if (std::strcmp(value, third) == 0)
        return 2;
    return 0;
}

bool IsViewBoxSeparator(char c)
{
    return IsSVGSpace(c) || c == ',' || c == '%';
}

// False when the text ends before the fourth number: the element's later attributes
// are then left alone.
bool ParseViewBox(SVGParserState& state, const char* value)
{
    // Starting from the present values means that a short list changes only what it gives: 0 0 100
    // sets the origin and the width and keeps the height.
    float numbers[4] = {state.viewMinX, state.viewMinY, state.viewWidth, state.viewHeight};
    const char* s = value;
    char token[64];
    for (int i = 0; i < 4; ++i)
    {
        while (IsViewBoxSeparator(*s))
            ++s;
        if (*s == '\0')
        {
            state.viewMinX = numbers[0];
            state.viewMinY = numbers[1];
            state.viewWidth = numbers[2];
            state.viewHeight = numbers[3];
            return false;
        }
        const char* next = ScanSVGNumber(s, token);
        if (next == s)
            ++next; // not a number: read as 0 and move on
        numbers[i] = static_cast<float>(ParseSVGNumberValue(token));
        s = next;
    }
    state.viewMinX = numbers[0];
    state.viewMinY = numbers[1];
    state.viewWidth = numbers[2];
    state.viewHeight = numbers[3];
    return true;
}

// Looks for keywords anywhere in the text. Kind 0 lets both axes scale on their own, 1 fits the
// whole view box inside the image, and 2 fills the image and lets the content overflow. An axis
// whose keyword is absent keeps its alignment.
void ParseAspectRatio(SVGParserState& state, const char* value)
{
    if (std::strstr(value, "none") != nullptr)
    {
        state.alignKind = 0;
        return;
    }
    if (std::strstr(value, "xMin") != nullptr)
        state.alignX = 0;
    else if (std::strstr(value, "xMid") != nullptr)
        state.alignX = 1;
    else if (std::strstr(value, "xMax") != nullptr)
        state.alignX = 2;
    // SVG writes the vertical half with a capital ("xMidYMid"); the lower-case form is
    // read too.
    if (std::strstr(value, "yMin") != nullptr || std::strstr(value, "YMin") != nullptr)
        state.alignY = 0;
    else if (std::strstr(value, "yMid") != nullptr || std::strstr(value, "YMid") != nullptr)
        state.alignY = 1;
    else if (std::strstr(value, "yMax") != nullptr || std::strstr(value, "YMax") != nullptr)
        state.alignY = 2;
    state.alignKind = std::strstr(value, "slice") != nullptr ? 2 : 1;
}

// The shared style attributes are tried first, so the root can set colours or a transform for the
// whole drawing. A width or height in percent has no container to refer to and becomes 0, which
// MapViewBox treats as unset.
void ParseOuterElement(SVGParserState& state, const char** attributes)
{
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (ParseSVGStyleAttribute(state, name, value))
            continue;
        if (std::strcmp(name, "width") == 0)
            state.image->width = SVGLengthToUser(state, ParseSVGLength(value), 0, 0);
        else if (std::strcmp(name, "height") == 0)
            state.image->height = SVGLengthToUser(state, ParseSVGLength(value), 0, 0);
        else if (std::strcmp(name, "viewBox") == 0)
        {
            if (!ParseViewBox(state, value))
                return;
        }
        else if (std::strcmp(name, "preserveAspectRatio") == 0)
            ParseAspectRatio(state, value);
    }
}

void StartElement(SVGParserState& state, const char* name, const char** attributes)
{
    // Inside defs only gradients and their stops are read, so shapes defined there are not drawn
    // and groups do not touch the style stack.
    if (state.inDefinitions)
    {
        if (std::strcmp(name, "linearGradient") == 0)
            ParseSVGGradientElement(state, attributes, kSVGPaintLinearGradient);
        else if (std::strcmp(name, "radialGradient") == 0)
            ParseSVGGradientElement(state, attributes, kSVGPaintRadialGradient);
        else if (std::strcmp(name, "stop") == 0)
            ParseSVGStopElement(state, attributes);
        return;
    }
    if (std::strcmp(name, "g") == 0)
    {
        // This level stays until the group's end tag, so everything inside inherits from it. The
        // attributes must be read after the push, or they would change the parent.
        PushSVGStyle(state);
        for (int i = 0; attributes[i] != nullptr; i += 2)
            ParseSVGStyleAttribute(state, attributes[i], attributes[i + 1]);
    }
    else if (std::strcmp(name, "path") == 0 || std::strcmp(name, "rect") == 0 || std::strcmp(name, "circle") == 0 ||
             std::strcmp(name, "ellipse") == 0 || std::strcmp(name, "line") == 0 ||
             std::strcmp(name, "polyline") == 0 || std::strcmp(name, "polygon") == 0)
    {
        // A shape's attributes must not reach its siblings, so its level is dropped as soon as the
        // shape is done.
        PushSVGStyle(state);
        ParseSVGShapeElement(state, name, attributes);
        PopSVGStyle(state);
    }
    else if (std::strcmp(name, "linearGradient") == 0)
        ParseSVGGradientElement(state, attributes, kSVGPaintLinearGradient);
    else if (std::strcmp(name, "radialGradient") == 0)
        ParseSVGGradientElement(state, attributes, kSVGPaintRadialGradient);
    else if (std::strcmp(name, "stop") == 0)
        ParseSVGStopElement(state, attributes);
    else if (std::strcmp(name, "defs") == 0)
        state.inDefinitions = 1;
    else if (std::strcmp(name, "svg") == 0)
        ParseOuterElement(state, attributes);
}

void EndElement(SVGParserState& state, const char* name)
{
    if (std::strcmp(name, "g") == 0)
    {
        // A group inside defs was not pushed by StartElement, so popping here would remove a level
        // that belongs to an outer group.
        if (!state.inDefinitions)
            PopSVGStyle(state);
    }
    else if (std::strcmp(name, "defs") == 0)
        state.inDefinitions = 0;
}

// Takes the text between the angle brackets and cuts it up in place: zeros are written after names
// and values, and the attribute array points into the same text. Declarations and comments, which
// start with ? or !, are ignored.
void ParseElement(SVGParserState& state, char* s)
{
    while (IsSVGSpace(*s))
        ++s;
    bool endTag = false;
    if (*s == '/')
    {
        endTag = true;
        ++s;
    }
    if (*s == '\0' || *s == '?' || *s == '!')
        return;
    char* name = s;
    while (*s != '\0' && !IsSVGSpace(*s))
        ++s;
    if (*s != '\0')
        *s++ = '\0';
    if (endTag)
    {
        EndElement(state, name);
        return;
    }
    // Room for 127 name and value pairs plus a closing pair of nulls. Readers step by two and stop
    // at the first null name. The array lives only as long as this call, so nothing may keep
    // pointers to it.
    const char* attributes[2 * 127 + 2];
    int count = 0;
    bool selfClosing = false;
    while (count < 127)
    {
        while (IsSVGSpace(*s))
            ++s;
        if (*s == '\0')
            break;
        if (*s == '/')
        {
            selfClosing = true;
            break;
        }
        char* attributeName = s;
        while (*s != '\0' && !IsSVGSpace(*s) && *s != '=')
            ++s;
        if (*s != '\0')
            *s++ = '\0';
        // Everything up to the opening quote is skipped, which allows blanks around the equals
        // sign. An attribute with no quoted value after it ends the list.
        while (*s != '\0' && *s != '"' && *s != '\'')
            ++s;
        if (*s == '\0')
            break;
        // A value ends at the same kind of quote that opened it, so the other kind can stand
        // inside it.
        const char quote = *s++;
        char* value = s;
        while (*s != '\0' && *s != quote)
            ++s;
        if (*s != '\0')
            *s++ = '\0';
        attributes[2 * count] = attributeName;
        attributes[2 * count + 1] = value;
        ++count;
    }
    attributes[2 * count] = nullptr;
    attributes[2 * count + 1] = nullptr;
    StartElement(state, name, attributes);
    // A tag that closes itself has no end tag of its own, so the end is reported here to undo what
    // the start has set up.
    if (selfClosing)
        EndElement(state, name);
}

// Alternates between two states: outside a tag only < matters, inside one only > does. Each tag is
// handled as soon as it is complete, so elements take effect in document order; a tag still open
// when the text ends is dropped.
void Tokenize(SVGParserState& state, char* text)
{
    char* s = text;
    char* mark = s;
    bool inTag = false;
    while (*s != '\0')
    {
        if (!inTag && *s == '<')
        {
            *s++ = '\0'; // the content before it has no use
            mark = s;
            inTag = true;
        }
        else if (inTag && *s == '>')
        {
            *s++ = '\0';
            ParseElement(state, mark);
            mark = s;
            inTag = false;
        }
        else
            ++s;
    }
}

// For content of 50 in a container of 100 the three alignments give 0, 25 and 50. Content larger
// than its container gives a negative offset, which centres or end-aligns the overflow.
float AlignOffset(std::uint8_t align, float content, float container)
{
    if (align == 0)
        return 0;
    return align == 2 ? container - content : (container - content) * 0.5f;
}

// The position in this list plus one is returned as the unit, so the order must match the values
// of the kSVGUnit constants. A null or unknown name means user units.
std::uint8_t UnitOfName(const char* units)
{
    static const char* const names[] = {"px", "pt", "pc", "mm", "cm", "in", "%", "em", "ex"};
    for (std::uint8_t i = 0; i < 9; ++i)
        if (units != nullptr && std::strcmp(units, names[i]) == 0)
            return static_cast<std::uint8_t>(i + 1);
    return kSVGUnitUser;
}

// The move comes before the scale, so tx and ty are in unscaled units: x 10, tx 5 and sx 2 give
// 30.
void MapPoint(float& x, float& y, float tx, float ty, float sx, float sy)
{
    x = (x + tx) * sx;
    y = (y + ty) * sy;
}

void MapBounds(float* b, float tx, float ty, float sx, float sy)
{
    MapPoint(b[0], b[1], tx, ty, sx, sy);
    MapPoint(b[2], b[3], tx, ty, sx, sy);
}

// Until now the transform leads from unit space to drawing space. The same move and scale that
// MapPoint applies are added, and the result is inverted so that it leads from the picture back to
// unit space. It must run just once for each gradient, because a second pass would treat the
// inverse as the forward matrix.
void FinishGradient(SVGGradient* gradient, float tx, float ty, float sx, float sy)
{
    const float move[6] = {1, 0, 0, 1, tx, ty};
    const float scale[6] = {sx, 0, 0, sy, 0, 0};
    float step[6];
    float full[6];
    MultiplySVGTransform(step, gradient->transform, move);
    MultiplySVGTransform(full, step, scale);
    InvertSVGTransform(gradient->transform, full);
}

// An unset view box side takes the image's, or else the drawing's extent.
void SetViewSide(float& viewMin, float& viewSize, float imageSize, float drawingMin, float drawingMax)
{
    if (viewSize != 0)
        return;
    if (imageSize > 0)
        viewSize = imageSize;
    else
    {
        // The origin moves only when the drawing supplies the size: shapes from 20 to 120 give an
        // origin of 20 and a size of 100.
        viewMin = drawingMin;
        viewSize = drawingMax - drawingMin;
    }
}

// Settles the sizes first, then the scale and alignment, and last applies them to every point,
// bound, stroke and gradient. It must run after all shapes are read and once only, since the
// records are changed in place.
void MapViewBox(SVGParserState& state, const char* units)
{
    SVGImageData& image = *state.image;
    float bounds[4] = {0, 0, 0, 0};
    bool first = true;
    for (SVGShapeData* shape = image.shapes; shape != nullptr; shape = shape->next)
    {
        if (first)
        {
            // The first shape replaces the zeros instead of being merged with them; otherwise a
            // drawing far from the origin would have bounds that reach back to it.
            std::memcpy(bounds, shape->bounds, sizeof bounds);
            first = false;
            continue;
        }
        bounds[0] = std::fmin(bounds[0], shape->bounds[0]);
        bounds[1] = std::fmin(bounds[1], shape->bounds[1]);
        bounds[2] = std::fmax(bounds[2], shape->bounds[2]);
        bounds[3] = std::fmax(bounds[3], shape->bounds[3]);
    }
    SetViewSide(state.viewMinX, state.viewWidth, image.width, bounds[0], bounds[2]);
    SetViewSide(state.viewMinY, state.viewHeight, image.height, bounds[1], bounds[3]);
    // The image takes its missing size from the view box, which is settled by now. Done earlier,
    // it would copy a zero and the scale below would be zero too.
    if (image.width == 0)
        image.width = state.viewWidth;
    if (image.height == 0)
        image.height = state.viewHeight;

    float tx = -state.viewMinX;
    float ty = -state.viewMinY;
    // An empty side gives scale 0 instead of a division by zero.
    float sx = state.viewWidth > 0 ? image.width / state.viewWidth : 0;
    float sy = state.viewHeight > 0 ? image.height / state.viewHeight : 0;
    const SVGLength one = {1, UnitOfName(units)};
    // Measures one requested unit in user units and divides by it later. For inches at 96 dots per
    // inch that length is 96, so a point at 192 comes out as 2. A length of zero leaves the scale
    // alone.
    const float unitLength = SVGLengthToUser(state, one, 0, 1);
    const float unitScale = unitLength > 0 ? 1 / unitLength : 1;
    if (state.alignKind == 1 || state.alignKind == 2)
    {
        // One scale for both axes keeps proportions: the smaller fits everything in, the larger
        // covers the image.
        const float s = state.alignKind == 1 ? std::fmin(sx, sy) : std::fmax(sx, sy);
        sx = s;
        sy = s;
        if (s > 0)
        {
            // Dividing by the scale turns the offset into view units, because MapPoint adds it
            // before scaling. A view width of 100 at scale 2 in an image 400 wide, centred, has an
            // offset of 100, added here as 50.
            tx += AlignOffset(state.alignX, state.viewWidth * s, image.width) / s;
            ty += AlignOffset(state.alignY, state.viewHeight * s, image.height) / s;
        }
    }
    sx *= unitScale;
    sy *= unitScale;
    // A stroke has one width for both directions, so unequal scales are averaged: 2 and 4 widen it
    // by 3.
    const float average = (sx + sy) * 0.5f;
    for (SVGShapeData* shape = image.shapes; shape != nullptr; shape = shape->next)
    {
        MapBounds(shape->bounds, tx, ty, sx, sy);
        for (SVGPathData* path = shape->paths; path != nullptr; path = path->next)
        {
            MapBounds(path->bounds, tx, ty, sx, sy);
            for (std::int32_t i = 0; i < path->count; ++i)
                MapPoint(path->points[2 * i], path->points[2 * i + 1], tx, ty, sx, sy);
        }
        shape->strokeWidth *= average;
        shape->dashOffset *= average;
        for (float& dash : shape->dashes)
            dash *= average;
        // Kinds from the linear gradient upwards hold a pointer in the union; for lower kinds the
        // same bytes are a colour or unused.
        if (shape->fill.kind >= kSVGPaintLinearGradient)
            FinishGradient(shape->fill.gradient, tx, ty, sx, sy);
        if (shape->stroke.kind >= kSVGPaintLinearGradient)
            FinishGradient(shape->stroke.gradient, tx, ty, sx, sy);
    }
}

// Releases all that the state still owns, including the picture if one is attached. ParseSVGText
// therefore takes the picture out before calling this.
void FreeState(SVGParserState* state)
{
    FreeSVGPaths(state->paths);
    FreeSVGGradientDefinitions(state->gradients);
    std::free(state->points);
    FreeSVGImageData(state->image);
    std::free(state);
}

} // namespace

// Direct comparisons keep the result independent of the locale and allow negative char values,
// which the standard isspace does not.
bool IsSVGSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The output needs maxLength + 1 bytes. Longer text is cut, so names that differ only after the
// cut become equal.
void CopySVGIdentifier(char* out, const char* text, int maxLength)
{
    int length = 0;
    while (text[length] != '\0' && length < maxLength)
        ++length;
    std::memcpy(out, text, static_cast<std::size_t>(length));
    out[length] = '\0';
}

// The reference belongs to the level that is on top now; after a push or pop it must be fetched
// again.
SVGStyleState& CurrentSVGStyle(SVGParserState& state)
{
    return state.styles[state.top];
}

void PushSVGStyle(SVGParserState& state)
{
    if (state.top < kSVGStyleDepth - 1)
    {
        ++state.top;
        // Copying the whole level is how inheritance works: a child starts with its parent's
        // values and overwrites only what its attributes name.
        state.styles[state.top] = state.styles[state.top - 1];
    }
}

void PopSVGStyle(SVGParserState& state)
{
    if (state.top > 0)
        --state.top;
}

// Copies the longest text that looks like a number into a buffer of 64 bytes and returns where it
// stopped. Characters beyond 63 are passed over without being stored. With no number at the start
// the token can be empty, and the returned pointer may equal the one given.
const char* ScanSVGNumber(const char* s, char* buffer)
{
    int length = 0;
    auto take = [&](char c) {
        if (length < 63)
            buffer[length++] = c;
    };
    if (*s == '+' || *s == '-')
        take(*s++);
    while (IsSVGDigit(*s))
        take(*s++);
    if (*s == '.')
    {
        take(*s++);
        while (IsSVGDigit(*s))
            take(*s++);
    }
    // An e followed by m or x starts a unit and not an exponent: 2em gives the token 2 and leaves
    // em, while 1e3 is taken whole.
    if ((*s == 'e' || *s == 'E') && s[1] != 'm' && s[1] != 'x')
    {
        take(*s++);
        if (*s == '+' || *s == '-')
            take(*s++);
        while (IsSVGDigit(*s))
            take(*s++);
    }
    buffer[length] = '\0';
    return s;
}

double ParseSVGNumberValue(const char* s)
{
    // Only the first 18 significant digits count: more would overflow the integer, and
    // a float keeps far fewer anyway. Later integer digits still scale the value.
    constexpr int kSignificant = 18;
    double sign = 1;
    if (*s == '+' || *s == '-')
        sign = *s++ == '-' ? -1 : 1;
    // The digits are gathered as an integer and the decimal point as a power of ten: 12.5 becomes
    // 125 with scale -1. Eighteen digits stay below 10^18, which fits 64 bits.
    std::int64_t mantissa = 0;
    int digits = 0;
    int scale = 0; // power of ten applied to the mantissa
    bool any = false;
    if (IsSVGDigit(*s))
    {
        any = true;
        while (IsSVGDigit(*s))
        {
            if (digits < kSignificant)
            {
                mantissa = mantissa * 10 + (*s - '0');
                // Leading zeros do not use up significant digits, so 0.000123 keeps its full
                // precision.
                if (mantissa != 0)
                    ++digits;
            }
            else
                ++scale;
            ++s;
        }
    }
    // A point counts only with a digit after it: .5 reads as 0.5, and 5. reads as 5.
    if (*s == '.' && IsSVGDigit(s[1]))
    {
        any = true;
        ++s;
        while (IsSVGDigit(*s))
        {
            if (digits < kSignificant)
            {
                mantissa = mantissa * 10 + (*s - '0');
                if (mantissa != 0)
                    ++digits;
                --scale;
            }
            ++s;
        }
    }
    if (!any)
        return 0;
    // An exponent needs at least one digit, so the e of a unit or a stray letter is left out and
    // the number before it still counts.
    if ((*s == 'e' || *s == 'E') && (IsSVGDigit(s[1]) || ((s[1] == '+' || s[1] == '-') && IsSVGDigit(s[2]))))
    {
        ++s;
        int exponentSign = 1;
        if (*s == '+' || *s == '-')
            exponentSign = *s++ == '-' ? -1 : 1;
        int exponent = 0;
        while (IsSVGDigit(*s))
        {
            // The exponent stops growing well before an int overflows, and anything that large
            // falls to the range checks below.
            if (exponent < 100000)
                exponent = exponent * 10 + (*s - '0');
            ++s;
        }
        scale += exponentSign * exponent;
    }
    if (mantissa == 0)
        return 0;
    if (scale > 400)
        return 0; // beyond any float: no infinity reaches the drawing
    if (scale < -400)
        return 0;
    const double value = sign * static_cast<double>(mantissa) * std::pow(10.0, scale);
    // Callers store floats: what a float cannot hold reads as 0.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return 0;
    return value;
}

// The unit must follow the number directly. Only the start of the remaining text is compared, and
// text that matches no suffix leaves the number in user units.
SVGLength ParseSVGLength(const char* text)
{
    char token[64];
    const char* s = ScanSVGNumber(text, token);
    SVGLength length = {static_cast<float>(ParseSVGNumberValue(token)), kSVGUnitUser};
    static const struct
    {
        const char* suffix;
        std::uint8_t unit;
    } units[] = {{"%", kSVGUnitPercent}, {"cm", kSVGUnitCm}, {"em", kSVGUnitEm}, {"ex", kSVGUnitEx},
                 {"in", kSVGUnitIn},     {"mm", kSVGUnitMm}, {"pc", kSVGUnitPc}, {"pt", kSVGUnitPt},
                 {"px", kSVGUnitPx}};
    for (const auto& unit : units)
        if (std::strncmp(s, unit.suffix, std::strlen(unit.suffix)) == 0)
        {
            length.unit = unit.unit;
            break;
        }
    return length;
}

// Physical units go through inches, so 12pt at 96 dots per inch is 12 / 72 * 96 = 16. The origin
// and the reference matter for percentages alone: 50% with origin 10 and reference 200 is 110.
// Widths and other sizes must therefore pass an origin of 0.
float SVGLengthToUser(const SVGParserState& state, const SVGLength& length, float origin, float reference)
{
    const float dpi = state.dotsPerInch;
    const float fontSize = state.styles[state.top].fontSize;
    switch (length.unit)
    {
    case kSVGUnitPt:
        return length.value * 0.013888889f * dpi;
    case kSVGUnitPc:
        return length.value * 0.16666667f * dpi;
    case kSVGUnitMm:
        return length.value * 0.03937008f * dpi;
    case kSVGUnitCm:
        return length.value * 0.39370078f * dpi;
    case kSVGUnitIn:
        return length.value * dpi;
    case kSVGUnitEm:
        return length.value * fontSize;
    case kSVGUnitEx:
        return length.value * 0.52f * fontSize;
    case kSVGUnitPercent:
        return origin + length.value * 0.01f * reference;
    default:
        return length.value;
    }
}

float SVGDiagonalReference(const SVGParserState& state)
{
    const float w = state.viewWidth, h = state.viewHeight;
    // The diagonal divided by the square root of 2, so that a square view gives its own side: 100
    // by 100 gives 100, and 300 by 400 gives about 353.6.
    return std::sqrt(w * w + h * h) * 0.70710678f;
}

// Tries the hexadecimal form, the rgb form and then the names. Names must match exactly, including
// case and with nothing after them; text that matches none gives middle grey.
std::uint32_t ParseSVGColor(const char* text, std::uint32_t currentColor)
{
    while (*text == ' ')
        ++text;
    if (*text == '#')
        return ParseHexColor(text + 1);
    if (std::strncmp(text, "rgb(", 4) == 0)
        return ParseRGBColor(text + 4);
    if (std::strcmp(text, "currentcolor") == 0)
        return currentColor;
    for (const SVGNamedColor& named : kSVGNamedColors)
        if (std::strcmp(text, named.name) == 0)
            return PackRGB(named.r, named.g, named.b);
    return PackRGB(128, 128, 128);
}

// The result applies a first and then b. It is built in a local array, so out may be the same
// array as either input, which several callers here rely on.
void MultiplySVGTransform(float* out, const float* a, const float* b)
{
    const float r[6] = {
        a[0] * b[0] + a[1] * b[2],
        a[0] * b[1] + a[1] * b[3],
        a[2] * b[0] + a[3] * b[2],
        a[2] * b[1] + a[3] * b[3],
        a[4] * b[0] + a[5] * b[2] + b[4],
        a[4] * b[1] + a[5] * b[3] + b[5],
    };
    std::memcpy(out, r, sizeof r);
}

void ParseSVGTransformList(float* out, const char* text)
{
    SetIdentity(out);
    const char* s = text;
    while (*s != '\0')
    {
        int keyword = -1;
        // Keywords are looked for at each position, so blanks, commas and unknown words between
        // the items are stepped over one character at a time.
        for (int k = 0; k < 6; ++k)
            if (std::strncmp(s, kSVGTransformKeywords[k].name, std::strlen(kSVGTransformKeywords[k].name)) == 0)
            {
                keyword = k;
                break;
            }
        if (keyword < 0)
        {
            ++s;
            continue;
        }
        const char* open = std::strchr(s, '(');
        const char* close = open != nullptr ? std::strchr(open, ')') : nullptr;
        if (close == nullptr)
        {
            ++s; // no argument list: the item gives nothing
            continue;
        }
        float numbers[6];
        int count = 0;
        bool tooMany = false;
        char token[64];
        for (const char* p = open + 1; p < close;)
        {
            if (!StartsSVGNumber(*p))
            {
                ++p;
                continue;
            }
            p = ScanSVGNumber(p, token);
            // The count is tested before a number is stored, so the array cannot overflow. An item
            // with too many numbers is ignored as a whole.
            if (count == kSVGTransformKeywords[keyword].maxNumbers)
            {
                tooMany = true;
                break;
            }
            numbers[count++] = static_cast<float>(ParseSVGNumberValue(token));
        }
        if (tooMany)
        {
            ++s;
            continue;
        }
        float item[6];
        // Each new item goes in front of what is already there, because the rightmost item acts on
        // a point first: translate(10,0) scale(2) takes x 1 to 2 and then to 12.
        if (TransformItemMatrix(keyword, numbers, count, item))
            MultiplySVGTransform(out, item, out);
        s = close;
    }
}

// Writes into the current style level, so a caller that wants the change to be local must push
// first. The result says only that the name is known here, not that its value made sense; callers
// use false to try attributes of their own.
bool ParseSVGStyleAttribute(SVGParserState& state, const char* name, const char* value)
{
    SVGStyleState& style = CurrentSVGStyle(state);
    if (std::strcmp(name, "style") == 0)
        ParseStyleDeclarations(state, value);
    else if (std::strcmp(name, "display") == 0)
    {
        // Nothing here makes an element visible again, so once a group is hidden the levels copied
        // from it are hidden too.
        if (std::strcmp(value, "none") == 0)
            style.visible = 0;
    }
    else if (std::strcmp(name, "fill") == 0)
        ParsePaint(state, value, style.fillKind, style.fillReference, style.fillColor);
    else if (std::strcmp(name, "stroke") == 0)
        ParsePaint(state, value, style.strokeKind, style.strokeReference, style.strokeColor);
    else if (std::strcmp(name, "opacity") == 0)
        style.opacity = Clamp01(ParseSVGNumberValue(value));
    else if (std::strcmp(name, "fill-opacity") == 0)
        style.fillOpacity = Clamp01(ParseSVGNumberValue(value));
    else if (std::strcmp(name, "stroke-opacity") == 0)
        style.strokeOpacity = Clamp01(ParseSVGNumberValue(value));
    else if (std::strcmp(name, "stroke-width") == 0)
        style.strokeWidth = ParseStrokeLength(state, value);
    else if (std::strcmp(name, "stroke-dasharray") == 0)
        ParseDashArray(state, style, value);
    else if (std::strcmp(name, "stroke-dashoffset") == 0)
        style.dashOffset = ParseStrokeLength(state, value);
    else if (std::strcmp(name, "stroke-linecap") == 0)
        style.lineCap = Keyword(value, "round", "square");
    else if (std::strcmp(name, "stroke-linejoin") == 0)
        style.lineJoin = Keyword(value, "round", "bevel");
    else if (std::strcmp(name, "stroke-miterlimit") == 0)
        style.miterLimit = std::fmax(0.0f, static_cast<float>(ParseSVGNumberValue(value)));
    else if (std::strcmp(name, "fill-rule") == 0)
        style.fillRule = std::strcmp(value, "evenodd") == 0 ? 1 : 0;
    else if (std::strcmp(name, "font-size") == 0)
        style.fontSize = ParseStrokeLength(state, value);
    else if (std::strcmp(name, "transform") == 0)
    {
        // The element's transform acts before the inherited one, so a child is placed within its
        // parent's coordinates.
        float parsed[6];
        ParseSVGTransformList(parsed, value);
        MultiplySVGTransform(style.transform, parsed, style.transform);
    }
    else if (std::strcmp(name, "stop-color") == 0)
        style.stopColor = ParseSVGColor(value, state.currentColor);
    else if (std::strcmp(name, "stop-opacity") == 0)
        style.stopOpacity = Clamp01(ParseSVGNumberValue(value));
    else if (std::strcmp(name, "offset") == 0)
        style.stopOffset = SVGLengthToUser(state, ParseSVGLength(value), 0, 1);
    else if (std::strcmp(name, "id") == 0)
        CopySVGIdentifier(style.identifier, value, 63);
    else if (std::strcmp(name, "color") == 0)
        state.currentColor = ParseSVGColor(value, state.currentColor);
    else
        return false;
    return true;
}

// The text must be writable and end with a zero, because it is cut up in place. A null text gives
// an empty picture, and null is returned only when memory runs out. The caller owns the result and
// releases it with FreeSVGImageData.
SVGImageData* ParseSVGText(char* text, const char* units, std::uint32_t currentColor, float dotsPerInch)
{
    // Zeroed memory matters here: the lists, counters, view box and flags start out as empty
    // without being set one by one.
    auto* state = static_cast<SVGParserState*>(std::calloc(1, sizeof(SVGParserState)));
    if (state == nullptr)
        return nullptr;
    state->image = static_cast<SVGImageData*>(std::calloc(1, sizeof(SVGImageData)));
    if (state->image == nullptr)
    {
        std::free(state);
        return nullptr;
    }
    InitRootStyle(state->styles[0]);
    state->dotsPerInch = dotsPerInch;
    state->currentColor = currentColor;
    if (text != nullptr)
        Tokenize(*state, text);
    MapViewBox(*state, units);
    SVGImageData* image = state->image;
    // Detaching the picture keeps FreeState from releasing what is about to be returned.
    state->image = nullptr;
    FreeState(state);
    return image;
}

// Reads the whole file into memory with black as the current colour. Null means that the file
// could not be opened, measured or read in full, was above the size limit, or that memory ran out.
SVGImageData* ParseSVGFile(const char* path, const char* units, float dotsPerInch)
{
    if (path == nullptr)
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // A failed ftell gives -1 and ends here as well. The position must go back to the start, or
    // the read below would begin at the end of the file.
    if (size < 0 || size > kMaxSVGFileSize || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return nullptr;
    }
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (buffer == nullptr)
    {
        std::fclose(file);
        return nullptr;
    }
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
    std::fclose(file);
    if (read != static_cast<std::size_t>(size))
    {
        std::free(buffer);
        return nullptr;
    }
    // The extra byte allocated above holds this zero, which is where Tokenize stops.
    buffer[size] = '\0';
    SVGImageData* image = ParseSVGText(buffer, units, 0, dotsPerInch);
    std::free(buffer);
    return image;
}

void FreeSVGImageData(SVGImageData* image)
{
    if (image == nullptr)
        return;
    SVGShapeData* shape = image->shapes;
    while (shape != nullptr)
    {
        // The link is read before the shape is freed, as the memory may not be touched afterwards.
        SVGShapeData* next = shape->next;
        FreeSVGPaths(shape->paths);
        // Only a gradient kind means that the union holds a heap pointer; freeing under another
        // kind would take colour bits for an address. The stops share the gradient's block and go
        // with it.
        if (shape->fill.kind >= kSVGPaintLinearGradient)
            std::free(shape->fill.gradient);
        if (shape->stroke.kind >= kSVGPaintLinearGradient)
            std::free(shape->stroke.gradient);
        std::free(shape);
        shape = next;
    }
    std::free(image);
}

} // namespace Corvel::Graphics

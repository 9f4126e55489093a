#include "AppEngine/SkinUI/FontAttributes.h"

#include "Core/IMessageLog.h"
#include "Core/NamedAttributesHelpers.h"
#include "DataModel/PropertyValueConversion.h"
#include "Graphics/IFontDescription.h"

#include <cstring>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

std::int32_t Saturate(std::int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The base-10 integer the text starts with, after blanks and a sign; false when it
// starts with none. Digits beyond the 32-bit range saturate.
bool LeadingInteger(const char* text, std::int32_t& value)
{
    if (text == nullptr)
        return false;
    while (*text != '\0' && std::strchr(" \t\n\v\f\r", *text) != nullptr)
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text < '0' || *text > '9')
        return false;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (magnitude <= INT32_MAX)
            magnitude = magnitude * 10 + (*text - '0');
    value = Saturate(negative ? -magnitude : magnitude);
    return true;
}

bool Contains(const char* text, char c)
{
    return std::strchr(text, c) != nullptr;
}

} // namespace

void ApplyFontAttributes(Graphics::IFontDescription& font, std::int32_t& sizeMode,
                         const Containers::IConstNamedAttributes& attributes, double elementScale,
                         const char* filePath, Core::IMessageLog* log)
{
    const char* face = attributes.GetValue("font_face");
    if (face != nullptr && *face != '\0')
        font.SetName(face);

    std::int32_t mode = sizeMode;
    if (Containers::GetAttributeEquals(attributes, "font_size_mode", "character"))
        mode = 1;
    else if (Containers::GetAttributeEquals(attributes, "font_size_mode", "cell"))
        mode = 0;

    // "font_height" stands in only when "font_size" gives no number.
    const char* text = attributes.GetValue("font_size");
    std::int32_t n = 0;
    if (!LeadingInteger(text, n))
    {
        text = attributes.GetValue("font_height");
        if (!LeadingInteger(text, n))
            text = nullptr;
    }
    if (text != nullptr)
    {
        const std::int32_t scaled = DataModel::SaturatingTruncate<std::int32_t>(
            n * elementScale >= 0.0 ? n * elementScale + 0.5 : n * elementScale - 0.5);
        const std::int64_t current = font.GetSize();
        const bool percent = Contains(text, '%');
        const bool relative = Contains(text, '+') || Contains(text, '-');
        std::int32_t size = percent ? Saturate(current * n / 100) : scaled;
        if (relative)
        {
            const std::int64_t sum = current + scaled;
            size = sum < 0 ? 0 : Saturate(sum);
        }
        if ((percent || relative) && mode != sizeMode && log != nullptr)
        {
            const std::string warning = std::string(filePath != nullptr ? filePath : "") +
                                        " font_size=" + text +
                                        ": mixing font size modes may result in unexpected font size";
            log->Log(1, warning.c_str(), 0);
        }
        font.SetSize(size, mode == 1);
    }
    sizeMode = mode;

    if (Containers::GetAttributeEquals(attributes, "font_weight", "bold"))
        font.SetWeight(700);
    else if (Containers::GetAttributeEquals(attributes, "font_weight", "normal"))
        font.SetWeight(400);
    if (Containers::GetAttributeEquals(attributes, "text_decoration", "underline"))
        font.SetUnderline(true);
    else if (Containers::GetAttributeEquals(attributes, "text_decoration", "none"))
        font.SetUnderline(false);
    if (Containers::GetAttributeEquals(attributes, "font_style", "italic"))
        font.SetItalic(true);
    else if (Containers::GetAttributeEquals(attributes, "font_style", "normal"))
        font.SetItalic(false);

    static const char* const kQualities[] = {"default", "anti_alias", "cleartype", "no_anti_alias"};
    for (int quality = 0; quality < 4; ++quality)
        if (Containers::GetAttributeEquals(attributes, "font_quality", kQualities[quality]))
            font.SetQuality(quality);
}

} // namespace Corvel::AppEngine

#include "Core/NamedAttributesHelpers.h"

#include "Core/CCharString.h"
#include "Core/CClassicLocaleScope.h"
#include "Core/CNamedAttributes.h"
#include "Core/StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Corvel::Containers {

namespace {

bool IsTrueText(const char* value)
{
    return value && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

bool IsFalseText(const char* value)
{
    return value && (std::strcmp(value, "false") == 0 || std::strcmp(value, "0") == 0);
}

template <class T>
T ReadBooleanWord(const char* value, T defaultValue)
{
    if (value && std::strcmp(value, "true") == 0)
        return T(1);
    if (value && std::strcmp(value, "false") == 0)
        return T(0);
    return defaultValue;
}

std::size_t TextLength(const char* value)
{
    return value ? std::strlen(value) : 0;
}

} // namespace

bool GetAttributeEquals(const IConstNamedAttributes& attributes, const char* name, const char* text)
{
    return Core::StringsEqual(attributes.GetValue(name), text);
}

bool IsAttributeTrue(const IConstNamedAttributes& attributes, const char* name)
{
    return IsTrueText(attributes.GetValue(name));
}

bool IsAttributeFalse(const IConstNamedAttributes& attributes, const char* name)
{
    return IsFalseText(attributes.GetValue(name));
}

int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    const char* value = attributes.GetValue(name);
    int number = 0;
    if (Core::ParseInt(value, number, 10) > 0)
        return number;
    return ReadBooleanWord(value, defaultValue);
}

int GetIntAttributeStrict(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    const char* value = attributes.GetValue(name);
    int number = 0;
    const std::size_t length = TextLength(value);
    if (length > 0 && static_cast<std::size_t>(Core::ParseInt(value, number, 10)) == length)
        return number;
    return ReadBooleanWord(value, defaultValue);
}

double GetDoubleAttribute(const IConstNamedAttributes& attributes, const char* name, double defaultValue)
{
    const char* value = attributes.GetValue(name);
    double number = 0.0;
    if (Core::ParseDouble(value, number) > 0)
        return number;
    return ReadBooleanWord(value, defaultValue);
}

double GetDoubleAttributeStrict(const IConstNamedAttributes& attributes, const char* name, double defaultValue)
{
    const char* value = attributes.GetValue(name);
    const std::size_t length = TextLength(value);
    if (length == 0)
        return defaultValue;
    double number = 0.0;
    if (static_cast<std::size_t>(Core::ParseDouble(value, number)) == length)
        return number;
    return ReadBooleanWord(value, defaultValue);
}

float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    const char* value = attributes.GetValue(name);
    double number = 0.0;
    if (Core::ParseDouble(value, number) > 0)
        return static_cast<float>(number);
    return ReadBooleanWord(value, defaultValue);
}

Core::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                               const Core::CColor& defaultColor)
{
    const char* value = attributes.GetValue(name);
    if (!value || !std::strchr(value, '#'))
        return defaultColor;
    const locale_t classic = Core::GetClassicLocale();
    const unsigned long rgb = classic != static_cast<locale_t>(0) ? strtoul_l(value + 1, nullptr, 16, classic)
                                                                   : std::strtoul(value + 1, nullptr, 16);
    return Core::CColor(static_cast<std::uint8_t>((rgb >> 16) & 0xFFu), static_cast<std::uint8_t>((rgb >> 8) & 0xFFu),
                        static_cast<std::uint8_t>(rgb & 0xFFu));
}

bool ExpandVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter)
{
    bool tooLong = false;
    return ExpandVariablesWithin(variables, text, delimiter, kMaxExpandedLength, tooLong);
}

bool ExpandVariablesWithin(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                           std::size_t maxLength, bool& tooLong)
{
    tooLong = false;
    const char* source = text.GetString();
    const char* opening = std::strchr(source, delimiter);
    // A NUL delimiter would find the terminator; there is nothing to expand then.
    if (!opening || delimiter == '\0')
        return false;
    if (maxLength > kMaxExpandedLength)
        maxLength = kMaxExpandedLength;

    Core::CCharString result;
    Core::CCharString name;
    const char* copied = source;
    std::size_t length = 0;
    bool replaced = false;
    for (const char* closing = std::strchr(opening + 1, delimiter); closing;
         opening = closing, closing = std::strchr(closing + 1, delimiter))
    {
        name.Clear(false);
        name.AppendBytes(opening + 1, static_cast<std::int32_t>(closing - opening - 1));
        const char* value = variables.GetValue(name.GetString());
        if (!value)
            continue;
        const std::size_t before = opening > copied ? static_cast<std::size_t>(opening - copied) : 0;
        const std::size_t valueLength = std::strlen(value);
        // Values are not scanned again, but many references to a long value can still
        // multiply a text beyond what memory holds.
        if (length + before + valueLength > maxLength)
        {
            tooLong = true;
            return false;
        }
        result.AppendBytes(copied, static_cast<std::int32_t>(before));
        result.AppendBytes(value, static_cast<std::int32_t>(valueLength));
        length += before + valueLength;
        copied = closing + 1;
        replaced = true;
    }
    if (!replaced)
        return false;
    if (length + std::strlen(copied) > maxLength)
    {
        tooLong = true;
        return false;
    }
    result.Append(copied);
    text = result;
    return true;
}

bool ExpandAllVariables(const IConstNamedAttributes& variables, INamedAttributes& attributes, char delimiter)
{
    // Changes are stored after the walk: storing while walking could invalidate the
    // iterators of another implementation, or of the variables when they are the same set.
    std::vector<std::pair<Core::CCharString, Core::CCharString>> changed;
    try
    {
        ForEachPair(attributes, [&](const char* name, const char* value) {
            if (!value)
                return;
            Core::CCharString expanded(value);
            if (ExpandVariables(variables, expanded, delimiter))
                changed.emplace_back(Core::CCharString(name), std::move(expanded));
        });
    }
    catch (const std::bad_alloc&)
    {
    }
    for (const auto& [name, value] : changed)
        attributes.SetValue(name.GetString(), value.GetString());
    return !changed.empty();
}

void CopyAttributesWithPrefix(const IConstNamedAttributes& source, INamedAttributes& destination,
                              const char* prefix)
{
    // Copying a set into itself walks a snapshot, since storing invalidates its iterators.
    if (static_cast<const IConstNamedAttributes*>(&destination) == &source)
    {
        const CNamedAttributes snapshot(source);
        CopyAttributesWithPrefix(snapshot, destination, prefix);
        return;
    }
    const std::size_t prefixLength = TextLength(prefix);
    ForEachPair(source, [&](const char* name, const char* value) {
        if (!name)
            return;
        if (prefixLength == 0)
            destination.SetValue(name, value);
        else if (std::strncmp(name, prefix, prefixLength) == 0)
            destination.SetValue(name + prefixLength, value);
    });
}

} // namespace Corvel::Containers

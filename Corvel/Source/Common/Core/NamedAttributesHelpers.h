#pragma once

#include "Core/CColor.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/INamedAttributes.h"

#include <cstddef>

namespace Corvel::Core {
class CCharString;
}

// Readers of one attribute and helpers on whole attribute sets. Numbers are read in
// the "C" locale. An absent attribute reads as null.

namespace Corvel::Containers {

// Calls visit(name, value) for every pair, walking both iterators together.
template <class Visit>
void ForEachPair(const IConstNamedAttributes& attributes, Visit visit)
{
    IConstValueIterator<const char*>* names = attributes.CreateNamesIterator();
    IConstValueIterator<const char*>* values = attributes.CreateValuesIterator();
    if (names && values)
    {
        names->First();
        values->First();
        while (!names->IsEnd() && !values->IsEnd())
        {
            visit(names->GetCurrent(), values->GetCurrent());
            names->Next();
            values->Next();
        }
    }
    delete names;
    delete values;
}

// True when the value equals the text byte for byte, also when both are null.
bool GetAttributeEquals(const IConstNamedAttributes& attributes, const char* name, const char* text);
// Exactly "true" or "1".
bool IsAttributeTrue(const IConstNamedAttributes& attributes, const char* name);
// Exactly "false" or "0".
bool IsAttributeFalse(const IConstNamedAttributes& attributes, const char* name);

// A leading base-10 number suffices ("12abc" reads 12); otherwise "true" gives 1,
// "false" 0 and anything else the default.
int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue);
// As GetIntAttribute, but the number must take the whole value.
int GetIntAttributeStrict(const IConstNamedAttributes& attributes, const char* name, int defaultValue);
double GetDoubleAttribute(const IConstNamedAttributes& attributes, const char* name, double defaultValue);
double GetDoubleAttributeStrict(const IConstNamedAttributes& attributes, const char* name, double defaultValue);
float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue);

// A value holding a '#' somewhere is read as the hexadecimal number after its first
// character, RRGGBB ("#FF8000" gives 255, 128, 0; there is no short form). Absent or
// without '#': the default.
Core::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                               const Core::CColor& defaultColor);

// Replaces every reference delimiter-NAME-delimiter whose NAME the variables hold by
// its value. Unknown names and lone delimiters stay as written, and a closing delimiter
// of an unknown name can open the next reference. A substituted value is not expanded
// again. True, and the text changed, only when something was replaced.
bool ExpandVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter);
// Longest text an expansion makes: what a string can hold.
constexpr std::size_t kMaxExpandedLength = 0x7FFFFFFE;
// As ExpandVariables, but when the result would be longer than maxLength bytes the text
// is left unchanged, tooLong is set and the result is false.
bool ExpandVariablesWithin(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                           std::size_t maxLength, bool& tooLong);
// Expands the variables in every value of the attributes, storing each changed value.
// True when at least one value changed.
bool ExpandAllVariables(const IConstNamedAttributes& variables, INamedAttributes& attributes, char delimiter);

// Copies every source pair whose name begins with the prefix, under the name with the
// prefix removed (a name equal to the prefix is not stored). A null or empty prefix
// copies every pair under its own name.
void CopyAttributesWithPrefix(const IConstNamedAttributes& source, INamedAttributes& destination,
                              const char* prefix);

} // namespace Corvel::Containers

// The text parsers of the core layer: Base64 (decoding outside text, and the
// round trip of any bytes), number parsing (plain, string and the formatted
// number read back), XML escaping, wildcard patterns and the tokenizer.
//
// Input: one byte choosing the parser (bits 0-2) and its option (bits 3-7), then
// the text or bytes.

#include "Core/Base64.h"
#include "Core/CCharString.h"
#include "Core/CStringTokenizer.h"
#include "Core/FormatNumber.h"
#include "Core/StringHelpers.h"
#include "Core/XmlEscape.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Core;

namespace {

// A null result counts as a refused text and skips the checks. Otherwise the size reported by
// Base64Decode must match the one Base64DecodedSize works out from the text alone.
void DecodeBase64(const std::string& text)
{
    std::uint64_t size = 0;
    char* decoded = Base64Decode(text.c_str(), size);
    const std::size_t expected = Base64DecodedSize(text.c_str(), text.size());
    if (decoded != nullptr)
    {
        Fuzz::Check(size == expected, "the decoded size is announced");
        // An empty vector's data() may be null, which memcmp must not be given, so a result of
        // zero bytes skips the second decoder.
        if (size > 0)
        {
            std::vector<char> into(size);
            Fuzz::Check(Base64DecodeInto(into.data(), text.c_str()) == size, "decoding into a buffer gives the size");
            Fuzz::Check(std::memcmp(into.data(), decoded, size) == 0, "both decoders agree");
        }
        // The decoded bytes encode to a text that decodes to them again.
        char* encoded = Base64Encode(decoded, size);
        std::uint64_t again = 0;
        char* redecoded = Base64Decode(encoded, again);
        // The sizes are compared before memcmp runs, so it never reads past a shorter redecoded
        // buffer.
        Fuzz::Check(redecoded != nullptr && again == size && std::memcmp(redecoded, decoded, size) == 0,
                    "encoded bytes decode back");
        delete[] encoded;
        delete[] redecoded;
    }
    delete[] decoded;
    // Only the call itself is exercised here: neither the result nor the size is checked, and
    // delete[] accepts a null result.
    std::int32_t size32 = -1;
    delete[] Base64DecodeToInt(text.c_str(), size32);
}

// Takes the payload whole, NUL bytes included. An empty payload must also encode, and decode to a
// non-null result of size 0.
void RoundTripBytes(const std::string& bytes)
{
    char* encoded = Base64Encode(bytes.data(), bytes.size());
    Fuzz::Check(encoded != nullptr, "bytes encode");
    std::uint64_t size = 0;
    char* decoded = Base64Decode(encoded, size);
    Fuzz::Check(decoded != nullptr && size == bytes.size() && std::memcmp(decoded, bytes.data(), size) == 0,
                "encoded bytes decode to themselves");
    delete[] encoded;
    delete[] decoded;
    char* identifier = Base64EncodeIdentifier(bytes.data(), bytes.size());
    if (identifier != nullptr)
    {
        // strchr also finds the terminator of its set, so the loop has to stop before the
        // identifier's own NUL.
        for (const char* c = identifier; *c != '\0'; ++c)
            Fuzz::Check(std::strchr("=+/", *c) == nullptr, "an identifier encoding avoids '=', '+' and '/'");
    }
    delete[] identifier;
}

void ParseNumbers(const std::string& text, int base)
{
    int integer = 0;
    const int used = ParseInt(text.c_str(), integer, base);
    // The count is checked for its sign first, since a negative one cast to size_t would turn into
    // a huge number.
    Fuzz::Check(used >= 0 && static_cast<std::size_t>(used) <= std::strlen(text.c_str()), "an integer parse stays in the text");
    double real = 0;
    const int usedReal = ParseDouble(text.c_str(), real);
    Fuzz::Check(usedReal >= 0 && static_cast<std::size_t>(usedReal) <= std::strlen(text.c_str()),
                "a number parse stays in the text");
    const CCharString string(text.c_str());
    std::int32_t value32 = 0;
    string.ToInt(value32, base);
    string.ToDouble(real);
}

void FormatAndRead(const std::string& bytes, bool fixed)
{
    double value = 0;
    // Shorter input fills only the first bytes of the double and the rest stay zero, so an empty
    // payload formats 0.0. Bytes past the eighth are ignored.
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    CCharString text;
    FormatNumber(value, text, fixed);
    double back = 0;
    const int used = ParseDouble(text.GetString(), back);
    // NaN is the one value unequal to itself, so it is left out, as is the fixed form. Infinities
    // do go through both checks.
    if (value == value && !fixed)
    {
        Fuzz::Check(used == text.GetLength(), "a formatted number reads whole");
        // SameNumber compares bits and would tell -0.0 from 0.0, so the second clause accepts a
        // zero of either sign.
        Fuzz::Check(Fuzz::SameNumber(back, value) || (value == 0 && back == 0), "a formatted number reads back exactly");
    }
}

void Escape(const std::string& text)
{
    char* escaped = EscapeXmlText(text.c_str());
    if (escaped == nullptr)
        return;
    // Both texts copy the escaped characters, so the buffer can be freed before parsing. The same
    // escaping has to suit element text and a double-quoted attribute.
    const std::string element = std::string("<a>") + escaped + "</a>";
    const std::string attribute = std::string("<a b=\"") + escaped + "\"/>";
    delete[] escaped;
    tinyxml2::XMLDocument document;
    Fuzz::Check(document.Parse(element.c_str()) == tinyxml2::XML_SUCCESS, "escaped text parses as element text");
    Fuzz::Check(document.Parse(attribute.c_str()) == tinyxml2::XML_SUCCESS, "escaped text parses as an attribute");
}

void Patterns(const std::string& input, std::uint8_t option)
{
    // Split returns at least one piece, so pieces[0] exists; a fourth piece is ignored. "a.b\n*.c"
    // gives text "a.b", pattern "*.c" and the default target "?", while a second line that is
    // present but empty stays an empty pattern.
    const std::vector<std::string> pieces = Fuzz::Split(input, '\n', 4);
    const std::string text = Fuzz::CText(pieces[0]);
    const std::string pattern = pieces.size() > 1 ? Fuzz::CText(pieces[1]) : std::string("*");
    const std::string target = pieces.size() > 2 ? Fuzz::CText(pieces[2]) : std::string("?");
    const char separator = (option & 1) != 0 ? '.' : '\0';
    WildcardMatch(text.c_str(), pattern.c_str(), (option & 2) != 0, separator);
    // Text holding wildcards is left out because it would act as a pattern, and the check is made
    // only without a separator.
    if (!HasWildcards(text.c_str()) && separator == '\0')
        Fuzz::Check(WildcardMatch(text.c_str(), text.c_str(), true, '\0'), "a plain text matches itself");
    ContainsWord(pattern.c_str(), text.c_str(), ';');
    TranslateByWildcards(text.c_str(), pattern.c_str(), target.c_str(), (option & 4) != 0 ? '?' : '*',
                         (option & 8) != 0);
    CountStringOccurrences(text.c_str(), pattern.c_str());
    FindString(text.c_str(), pattern.c_str(), option % 7);
    CommonPrefixLength(text.c_str(), pattern.c_str());

    const CCharString source(text.c_str());
    CStringTokenizer tokens(source, pattern.empty() ? ',' : pattern[0]);
    std::size_t forward = 0;
    // A text of n characters has at most n + 1 pieces, so counting stops there even if the
    // tokenizer never reports its end. For "a,b" that limit is 4 and the expected count is 2.
    for (tokens.First(); !tokens.IsEnd() && forward <= text.size(); tokens.Next())
        ++forward;
    std::size_t backward = 0;
    for (tokens.Last(); !tokens.IsEnd() && backward <= text.size(); tokens.Previous())
        ++backward;
    Fuzz::Check(forward == backward, "the tokenizer gives as many pieces either way");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    // The choice byte must be taken before Rest, which uses up the input. Empty input reads as
    // choice 0 and decodes an empty text.
    const std::uint8_t choice = input.Byte();
    const std::uint8_t option = choice >> 3;
    const std::string rest = input.Rest();
    switch (choice & 7)
    {
    case 0:
        DecodeBase64(Fuzz::CText(rest));
        break;
    case 1:
        RoundTripBytes(rest);
        break;
    case 2:
    {
        // Bases 0 and 2-36 as strtol takes them, and a few it does not.
        const int base = option == 1 ? 0 : option > 1 ? option + 1 : 10;
        // Option 0 gives base 10, option 1 gives 0, options 2 to 29 give 3 to 30, and options 30
        // and 31 give the negative bases -30 and -31.
        ParseNumbers(Fuzz::CText(rest), option >= 30 ? -option : base);
        break;
    }
    case 3:
        FormatAndRead(rest, (option & 1) != 0);
        break;
    case 4:
        Escape(Fuzz::CText(rest));
        break;
    // Choices 5, 6 and 7 all land here. Byte 0x2D is choice 5 with option 5: separator '.',
    // wildcard '?' and 5 as FindString's last argument.
    default:
        Patterns(rest, option);
        break;
    }
    return 0;
}

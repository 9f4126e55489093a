// XML 1.0 property lists: a "plist" element holding one value element (dict, array,
// key, string, integer, real, true, false, data). The reader is a small parser of just
// this vocabulary: declarations, processing instructions, comments and a DOCTYPE are
// skipped, entity and character references and CDATA sections are decoded, and text
// keeps its whitespace (a string of spaces stays a string of spaces).

#include "Core/Base64.h"
#include "Platform/CoreFoundation/CFObjects.h"
#include "Platform/CoreFoundation/PropertyListCodecs.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace CFLayer {

namespace {

// ---- writing

bool AppendEscaped(const std::string& text, std::string& out)
{
    for (char c : text)
    {
        // The test below needs the unsigned value: where char is signed, a UTF-8 byte such as 0xC3
        // would be negative, count as less than 0x20 and be refused as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '&':
            // Escaping the ampersand keeps literal text intact: a string holding "&lt;" goes out
            // as "&amp;lt;" and reads back as the same four characters, not as "<".
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A raw carriage return would come back as a line feed.
            out += "&#13;";
            break;
        default:
            // XML 1.0 has no way to carry the other control characters.
            if (byte < 0x20 && c != '\t' && c != '\n')
                return false;
            // Tab, line feed and all bytes from 0x20 up go out unchanged, so multi-byte UTF-8
            // sequences pass through whole.
            out += c;
        }
    }
    return true;
}

// Appends to a string owned by the caller, which must outlive the writer. Nothing is rolled back
// on failure, so the string then holds a partial document.
class CXmlWriter
{
public:
    explicit CXmlWriter(std::string& out) : m_Out(out) {}

    // Writes one value as complete lines, each ending in a line feed, and calls itself for the
    // children of arrays and dictionaries with indent one higher. Nothing here limits the
    // recursion; that rests on the depth check the list passed beforehand.
    bool Write(CFTypeRef value, int indent, std::string& error)
    {
        const std::string tabs(static_cast<std::size_t>(indent), '\t');
        m_Out += tabs;
        if (const CFBooleanObject* boolean = AsBoolean(value))
            m_Out += boolean->m_Value ? "<true/>\n" : "<false/>\n";
        else if (const CFNumberObject* number = AsNumber(value))
        {
            // 64 characters are ample: the shortest form of a double takes at most 24 and a 64-bit
            // integer at most 20, so to_chars cannot run out of room and its error code is not
            // looked at.
            char text[64];
            std::to_chars_result written{};
            if (number->m_IsFloat)
            {
                m_Out += "<real>";
                // NaN is spelled out by hand because the text to_chars gives for it may carry a
                // sign or other detail that varies by library. ReadReal takes "nan" back.
                if (std::isnan(number->m_Real))
                    m_Out += "nan";
                else
                {
                    // This overload gives the shortest text that reads back as exactly the same
                    // double, whatever the locale: 0.1 becomes "0.1". It writes no terminating
                    // zero, hence the append up to written.ptr.
                    written = std::to_chars(text, text + sizeof text, number->m_Real);
                    m_Out.append(text, written.ptr);
                }
                m_Out += "</real>\n";
            }
            else
            {
                written = std::to_chars(text, text + sizeof text, number->m_Integer);
                m_Out += "<integer>";
                m_Out.append(text, written.ptr);
                m_Out += "</integer>\n";
            }
        }
        else if (const CFStringObject* string = AsString(value))
        {
            m_Out += "<string>";
            if (!AppendEscaped(string->m_Text, m_Out))
            {
                error = "a string holds a control character that XML cannot carry";
                return false;
            }
            m_Out += "</string>\n";
        }
        else if (const CFDataObject* data = AsData(value))
        {
            // The encoder hands over a new array, which the unique_ptr frees on each path out.
            // Appending it below relies on its terminating zero.
            std::unique_ptr<char[]> encoded(Corvel::Core::Base64Encode(data->Bytes(), data->Size()));
            if (!encoded)
            {
                error = "out of memory";
                return false;
            }
            m_Out += "<data>";
            m_Out += encoded.get();
            m_Out += "</data>\n";
        }
        else if (const CFArrayObject* array = AsArray(value))
        {
            if (array->m_Values.empty())
                m_Out += "<array/>\n";
            else
            {
                m_Out += "<array>\n";
                // Elements go out in array order. A failure in a child has already set error, so
                // it is just passed up.
                for (const void* element : array->m_Values)
                {
                    if (!Write(element, indent + 1, error))
                        return false;
                }
                m_Out += tabs + "</array>\n";
            }
        }
        else if (const CFDictionaryObject* dictionary = AsDictionary(value))
        {
            if (dictionary->m_Entries.empty())
                m_Out += "<dict/>\n";
            else
            {
                m_Out += "<dict>\n";
                // A key sits at the same depth as its value, one tab deeper than the dict tags. An
                // entry "a" with the integer 1 at indent 0 gives a line with a tab and the key
                // element, then a line with a tab and the integer element.
                for (const auto& entry : dictionary->m_Entries)
                {
                    m_Out += tabs + "\t<key>";
                    if (!AppendEscaped(entry.first, m_Out))
                    {
                        error = "a key holds a control character that XML cannot carry";
                        return false;
                    }
                    m_Out += "</key>\n";
                    if (!Write(entry.second.value, indent + 1, error))
                        return false;
                }
                m_Out += tabs + "</dict>\n";
            }
        }
        else
        {
            error = "not a property-list value";
            return false;
        }
        return true;
    }

private:
    std::string& m_Out;
};

// ---- reading

class CXmlReader
{
public:
    // The reader borrows the text and works by pointer up to m_End, so no terminating zero is
    // needed, but the buffer must stay alive while it parses.
    CXmlReader(const char* text, std::size_t size) : m_pText(text), m_End(text + size), m_p(text) {}

    // Parses the whole document and returns a value the caller must release, or null with error
    // set. Use a reader for one call: neither the cursor nor a recorded error is reset.
    CFTypeRef Read(std::string& error)
    {
        // A UTF-8 byte order mark is not XML whitespace, so SkipMisc would stop at it and the root
        // tag would not be found.
        if (m_End - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        if (!SkipMisc())
            return Fail(error);
        std::string name;
        bool empty = false;
        // The text given to Fail is a fallback: if ReadStartTag already recorded something more
        // precise, such as "bad attribute", that one is reported.
        if (!ReadStartTag(name, empty))
            return Fail(error, "no root element");
        CFTypeRef result = nullptr;
        if (name == "plist")
        {
            if (empty || !SkipMisc())
                return Fail(error, "empty plist element");
            std::string valueName;
            bool valueEmpty = false;
            // The end tag is tested first because ReadStartTag would take "</" for a start tag and
            // record "bad element name", hiding the clearer message.
            if (StartsWith("</") || !ReadStartTag(valueName, valueEmpty))
                return Fail(error, "the plist element holds no value");
            result = ReadValue(valueName, valueEmpty, 0);
            // After the value, the next thing must be the closing tag. Anything else is either a
            // second value or text, or the end of the input.
            if (result != nullptr && SkipMisc() && !StartsWith("</"))
                SetError(m_p < m_End ? "the plist element holds more than one value" : "unterminated plist element");
            // An error recorded just above must stop the end tag from being read, so m_Error is
            // tested first. On failure the finished value is released here, as nobody else holds
            // it.
            if (result != nullptr && !(m_Error.empty() && ReadEndTag("plist")))
            {
                CFRelease(result);
                result = nullptr;
            }
        }
        else
            result = ReadValue(name, empty, 0);
        // Comments and whitespace may follow the root, but the cursor must then stand exactly at
        // the end. An unterminated comment there keeps its own message, since SetError does not
        // overwrite.
        if (result != nullptr && !(SkipMisc() && m_p == m_End))
        {
            CFRelease(result);
            result = nullptr;
            SetError("content after the root element");
        }
        if (result == nullptr)
            return Fail(error);
        return result;
    }

private:
    // Returns null in each case, so that callers can report and leave in one statement.
    CFTypeRef Fail(std::string& error, const char* text = nullptr)
    {
        if (text != nullptr)
            SetError(text);
        if (m_Error.empty())
            m_Error = "not an XML property list";
        // Tell where: the line of the failure.
        std::size_t line = 1;
        for (const char* c = m_pText; c < m_p && c < m_End; ++c)
            line += *c == '\n' ? 1 : 0;
        error = m_Error + " (line " + std::to_string(line) + ")";
        return nullptr;
    }

    // The first error wins. Inner methods fail first and know the cause; the broader messages
    // their callers add on the way out are then ignored.
    void SetError(const char* text)
    {
        if (m_Error.empty())
            m_Error = text;
    }

    // The remaining length is compared first, so memcmp does not read beyond the buffer near its
    // end.
    bool StartsWith(const char* literal) const
    {
        const std::size_t n = std::strlen(literal);
        return static_cast<std::size_t>(m_End - m_p) >= n && std::memcmp(m_p, literal, n) == 0;
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void SkipSpace()
    {
        while (m_p < m_End && IsSpace(*m_p))
            ++m_p;
    }

    // Moves past the literal that ends a construct; false when it never comes.
    bool SkipPast(const char* literal)
    {
        const std::size_t n = std::strlen(literal);
        // When the literal is missing, the cursor is left at the end of the input, which callers
        // turn into an "unterminated" error.
        for (; m_p < m_End; ++m_p)
        {
            if (static_cast<std::size_t>(m_End - m_p) >= n && std::memcmp(m_p, literal, n) == 0)
            {
                m_p += n;
                return true;
            }
        }
        return false;
    }

    // Whitespace, comments, processing instructions and a DOCTYPE (with an internal subset).
    bool SkipMisc()
    {
        // Skips any number of these constructs in any order. True also covers the end of the
        // input, so callers must still check what comes next.
        for (;;)
        {
            SkipSpace();
            if (StartsWith("<!--"))
            {
                if (!SkipPast("-->"))
                {
                    SetError("unterminated comment");
                    return false;
                }
            }
            else if (StartsWith("<?"))
            {
                if (!SkipPast("?>"))
                {
                    SetError("unterminated processing instruction");
                    return false;
                }
            }
            else if (StartsWith("<!DOCTYPE"))
            {
                // A ">" inside the bracketed subset closes a declaration, not the DOCTYPE. In
                // <!DOCTYPE plist [<!ENTITY a "b">]> the first ">" is met with brackets at 1 and
                // passed over; the last is met at 0 and ends the scan. Entities declared there are
                // not recorded, so using one later is an unknown entity.
                int brackets = 0;
                for (m_p += 9; m_p < m_End; ++m_p)
                {
                    if (*m_p == '[')
                        ++brackets;
                    else if (*m_p == ']')
                        --brackets;
                    else if (*m_p == '>' && brackets <= 0)
                        break;
                }
                if (m_p == m_End)
                {
                    SetError("unterminated DOCTYPE");
                    return false;
                }
                ++m_p;
            }
            else
                return true;
        }
    }

    static bool IsNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.';
    }

    // Takes the longest run of name characters and fails when there is none. It records no error
    // itself; the callers know whether an element or an attribute was expected.
    bool ReadName(std::string& name)
    {
        const char* start = m_p;
        while (m_p < m_End && IsNameChar(*m_p))
            ++m_p;
        name.assign(start, m_p);
        return !name.empty();
    }

    // "<name attributes>" or "<name attributes/>"; attributes are checked for form only.
    bool ReadStartTag(std::string& name, bool& empty)
    {
        // No error is recorded here, since nothing tag-like was found; the caller supplies the
        // message. Failures further down do record one.
        if (m_p >= m_End || *m_p != '<')
            return false;
        ++m_p;
        if (!ReadName(name))
        {
            SetError("bad element name");
            return false;
        }
        for (;;)
        {
            SkipSpace();
            if (m_p >= m_End)
            {
                SetError("unterminated tag");
                return false;
            }
            if (*m_p == '>')
            {
                ++m_p;
                // Tells the caller that an end tag has to be read later; after "/>" there is none
                // to read.
                empty = false;
                return true;
            }
            if (StartsWith("/>"))
            {
                m_p += 2;
                empty = true;
                return true;
            }
            // Names and values are parsed and dropped, so the version of a plist element, for
            // example, has no effect.
            std::string attribute;
            if (!ReadName(attribute))
            {
                SetError("bad attribute");
                return false;
            }
            SkipSpace();
            if (m_p >= m_End || *m_p != '=')
            {
                SetError("bad attribute");
                return false;
            }
            ++m_p;
            SkipSpace();
            if (m_p >= m_End || (*m_p != '"' && *m_p != '\''))
            {
                SetError("bad attribute");
                return false;
            }
            const char quote = *m_p++;
            // The value runs to the same kind of quote that opened it, so the other kind may
            // appear inside. A "<" is not allowed in an attribute value and stops the scan, which
            // then fails the check below.
            while (m_p < m_End && *m_p != quote && *m_p != '<')
                ++m_p;
            if (m_p >= m_End || *m_p != quote)
            {
                SetError("bad attribute");
                return false;
            }
            ++m_p;
        }
    }

    // Consumes the end tag, which must match name exactly; whitespace is allowed only between the
    // name and ">".
    bool ReadEndTag(const std::string& name)
    {
        if (!StartsWith("</"))
        {
            SetError("missing end tag");
            return false;
        }
        m_p += 2;
        std::string found;
        if (!ReadName(found) || found != name)
        {
            SetError("mismatched end tag");
            return false;
        }
        SkipSpace();
        if (m_p >= m_End || *m_p != '>')
        {
            SetError("bad end tag");
            return false;
        }
        ++m_p;
        return true;
    }

    bool ReadReference(std::string& out)
    {
        // The cursor stands on the "&". The semicolon must come within 16 bytes, so a stray "&"
        // fails at once instead of searching the rest of the document. The longest usual form,
        // "&#x10FFFF;", takes 10.
        const char* semicolon = static_cast<const char*>(std::memchr(m_p, ';', static_cast<std::size_t>(std::min<std::ptrdiff_t>(m_End - m_p, 16))));
        if (semicolon == nullptr)
        {
            SetError("bad reference");
            return false;
        }
        // The view covers what lies between "&" and ";": for "&lt;" the semicolon is at offset 3,
        // giving a length of 2. It must be taken before the cursor moves on.
        const std::string_view name(m_p + 1, static_cast<std::size_t>(semicolon - m_p - 1));
        m_p = semicolon + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() >= 2 && name[0] == '#')
        {
            // "&#233;" and "&#xE9;" both give code 233, appended as the UTF-8 bytes C3 A9. A
            // decoded "&#13;" goes straight into the text and skips the line-end handling in
            // ReadText, which is how a carriage return survives a round trip.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // All digits must be used up, so "&#12a;" is refused. Zero, surrogates and codes above
            // 0x10FFFF are refused too, as they are not XML characters.
            if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            {
                SetError("bad character reference");
                return false;
            }
            AppendUtf8(code, out);
        }
        else
        {
            SetError("unknown entity");
            return false;
        }
        return true;
    }

    // Character data up to the element's end tag; no child elements.
    bool ReadText(const std::string& name, std::string& out)
    {
        // Pieces are appended to out, which the caller passes in empty. A CDATA section or comment
        // does not end the text: a<![CDATA[<b>]]>c yields "a<b>c", and a comment between two
        // pieces just joins them. Any other "<" must begin the end tag, so a child element fails
        // as a missing end tag.
        for (;;)
        {
            if (m_p >= m_End)
            {
                SetError("unterminated element");
                return false;
            }
            const char c = *m_p;
            if (c == '<')
            {
                if (StartsWith("<![CDATA["))
                {
                    m_p += 9;
                    const char* start = m_p;
                    if (!SkipPast("]]>"))
                    {
                        SetError("unterminated CDATA section");
                        return false;
                    }
                    // SkipPast left the cursor behind the three characters of "]]>", so they are
                    // taken off again. References inside the section stay undecoded.
                    out.append(start, m_p - 3);
                }
                else if (StartsWith("<!--"))
                {
                    if (!SkipPast("-->"))
                    {
                        SetError("unterminated comment");
                        return false;
                    }
                }
                else
                    return ReadEndTag(name);
            }
            else if (c == '&')
            {
                if (!ReadReference(out))
                    return false;
            }
            else if (c == '\r')
            {
                // Line ends read as line feeds, as XML requires.
                out += '\n';
                ++m_p;
                // A carriage return and line feed pair is one line end, so "a\r\nb" reads as
                // "a\nb" with a single line feed.
                if (m_p < m_End && *m_p == '\n')
                    ++m_p;
            }
            else
            {
                out += c;
                ++m_p;
            }
        }
    }

    // The result points into text, which must outlive it. It serves numbers; strings keep their
    // outer whitespace.
    static std::string_view Trimmed(const std::string& text)
    {
        std::string_view view(text);
        while (!view.empty() && IsSpace(view.front()))
            view.remove_prefix(1);
        while (!view.empty() && IsSpace(view.back()))
            view.remove_suffix(1);
        return view;
    }

    // Accepts an optional sign, then decimal digits or "0x" and hex digits. The sign is taken off
    // by hand because from_chars reads none for an unsigned type and the prefix comes after it:
    // "-0x10" becomes base 16, magnitude 16, value -16.
    CFTypeRef ReadInteger(const std::string& text)
    {
        std::string_view digits = Trimmed(text);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        int base = 10;
        // More than two characters are required, so a lone "0x" stays decimal, stops at the "x"
        // and is refused as a bad integer.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        {
            base = 16;
            digits.remove_prefix(2);
        }
        std::uint64_t magnitude = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size())
        {
            SetError("bad integer");
            return nullptr;
        }
        // The negative side reaches one further: magnitude 9223372036854775808 is accepted with a
        // minus sign and refused without. Magnitudes beyond 64 bits have already failed in
        // from_chars.
        const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
        if (magnitude > limit)
        {
            SetError("integer out of range");
            return nullptr;
        }
        // The subtraction is done unsigned, where wrapping is defined. Magnitude 5 becomes 2^64 -
        // 5, which converts to -5, and 2^63 converts to the smallest 64-bit value without
        // overflow.
        const std::int64_t value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        return MakeInteger(value);
    }

    CFTypeRef ReadReal(const std::string& text)
    {
        std::string_view digits = Trimmed(text);
        // from_chars does not accept a leading plus, so it is dropped first. It does read "inf"
        // and "nan", which lets the writer's special values come back.
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        double value = 0.0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || parsed.ptr != digits.data() + digits.size() ||
            (parsed.ec != std::errc() && parsed.ec != std::errc::result_out_of_range))
        {
            SetError("bad real");
            return nullptr;
        }
        return MakeReal(value, false);
    }

    CFTypeRef ReadData(const std::string& text)
    {
        // Base64 text may be wrapped and indented over many lines, so all whitespace is removed,
        // not just that at the ends.
        std::string compact;
        for (char c : text)
        {
            if (!IsSpace(c))
                compact += c;
        }
        // An empty element is valid and means zero bytes, so it is answered without calling the
        // decoder.
        if (compact.empty())
            return CFDataCreate(nullptr, nullptr, 0);
        std::uint64_t size = 0;
        std::unique_ptr<char[]> bytes(Corvel::Core::Base64Decode(compact.c_str(), size));
        if (!bytes)
        {
            SetError("bad base64 data");
            return nullptr;
        }
        // The decoded size is passed along because the bytes may contain zeros. CFDataCreate
        // copies them, so the buffer can be freed on return.
        return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.get()), static_cast<CFIndex>(size));
    }

    // Inside a container: skips whitespace and comments, then a child's start tag
    // (true) or the container's end tag (false, done set).
    bool NextChild(const std::string& container, std::string& name, bool& empty, bool& done)
    {
        // False has two meanings, and done separates them: it is true only when the matching end
        // tag was consumed. A mismatched end tag leaves it false with an error recorded.
        done = false;
        for (;;)
        {
            SkipSpace();
            if (StartsWith("<!--"))
            {
                if (!SkipPast("-->"))
                {
                    SetError("unterminated comment");
                    return false;
                }
                continue;
            }
            if (StartsWith("</"))
            {
                done = ReadEndTag(container);
                return false;
            }
            if (m_p < m_End && *m_p == '<')
                return ReadStartTag(name, empty);
            SetError(m_p < m_End ? "text inside a container" : "unterminated container");
            return false;
        }
    }

    // Expects the start tag to be consumed already and, on success, reads through the end tag. The
    // caller receives a reference to release, or null.
    CFTypeRef ReadValue(const std::string& name, bool empty, int depth)
    {
        const bool container = name == "array" || name == "dict";
        if (container)
        {
            // Checked before descending, so hostile or broken nesting cannot exhaust the stack.
            // The root is at depth 0, so a limit of 2 would admit an array in an array and refuse
            // a third level.
            if (depth >= kCFPropertyListMaxDepth)
            {
                SetError("containers nested too deep");
                return nullptr;
            }
            return name == "array" ? ReadArray(empty, depth) : ReadDictionary(empty, depth);
        }
        if (name == "true" || name == "false")
        {
            // The long form with a separate end tag is accepted too, but with nothing in between,
            // not even whitespace.
            if (!empty && !ReadEndTag(name))
                return nullptr;
            // These are shared constants rather than new objects, yet callers release them like
            // any other result, so a release must leave them alive.
            return name == "true" ? kCFBooleanTrue : kCFBooleanFalse;
        }
        // Keys are read by ReadDictionary directly, so one that arrives here is out of place.
        if (name != "string" && name != "integer" && name != "real" && name != "data")
        {
            SetError(name == "key" ? "a key outside a dictionary" : "unsupported element");
            return nullptr;
        }
        std::string text;
        // For an empty element text stays empty: that is a valid string or data value, but a bad
        // integer or real.
        if (!empty && !ReadText(name, text))
            return nullptr;
        CFTypeRef value = nullptr;
        if (name == "string")
        {
            value = MakeString(text);
            if (value == nullptr)
                SetError("string is not UTF-8");
        }
        else if (name == "integer")
            value = ReadInteger(text);
        else if (name == "real")
            value = ReadReal(text);
        else
            value = ReadData(text);
        return value;
    }

    CFTypeRef ReadArray(bool empty, int depth)
    {
        // The capacity of 0 sets no limit, and the callbacks make the array retain its elements
        // and release them when it goes away. Releasing the array on an error therefore frees all
        // elements read so far.
        CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        if (array == nullptr || empty)
            return array;
        for (;;)
        {
            std::string name;
            bool childEmpty = false;
            bool done = false;
            if (!NextChild("array", name, childEmpty, done))
            {
                if (done)
                    return array;
                CFRelease(array);
                return nullptr;
            }
            CFTypeRef element = ReadValue(name, childEmpty, depth + 1);
            if (element == nullptr)
            {
                CFRelease(array);
                return nullptr;
            }
            // CFArrayAppendValue returns nothing, so the growth of the array by one is the sign
            // that it worked.
            const std::size_t before = array->m_Values.size();
            CFArrayAppendValue(array, element);
            // The array holds its own reference by now, so the one from ReadValue is given up,
            // whether or not the append succeeded.
            CFRelease(element);
            if (array->m_Values.size() != before + 1)
            {
                SetError("out of memory");
                CFRelease(array);
                return nullptr;
            }
        }
    }

    CFTypeRef ReadDictionary(bool empty, int depth)
    {
        CFMutableDictionaryRef dictionary =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        if (dictionary == nullptr || empty)
            return dictionary;
        for (;;)
        {
            std::string name;
            bool childEmpty = false;
            bool done = false;
            if (!NextChild("dict", name, childEmpty, done))
            {
                if (done)
                    return dictionary;
                CFRelease(dictionary);
                return nullptr;
            }
            std::string keyText;
            // An empty key element is accepted and gives the empty string as key. If reading the
            // key text failed, its own error is kept over the one set here.
            if (name != "key" || (!childEmpty && !ReadText("key", keyText)))
            {
                SetError("a dictionary value without a key");
                CFRelease(dictionary);
                return nullptr;
            }
            CFStringRef key = MakeString(keyText);
            std::string valueName;
            bool valueEmpty = false;
            CFTypeRef value = nullptr;
            if (key == nullptr)
                SetError("key is not UTF-8");
            else if (!NextChild("dict", valueName, valueEmpty, done))
                SetError("a key without a value");
            else
                value = ReadValue(valueName, valueEmpty, depth + 1);
            if (value == nullptr)
            {
                CFRelease(key);
                CFRelease(dictionary);
                return nullptr;
            }
            // The dictionary retains both key and value, so the local references are released
            // right after. Setting replaces an existing entry, so the last of several equal keys
            // wins.
            CFDictionarySetValue(dictionary, key, value);
            CFRelease(key);
            CFRelease(value);
        }
    }

    // The start of the text, kept apart from the cursor so that Fail can count lines.
    const char* const m_pText;
    const char* const m_End;
    // The read position, kept between m_pText and m_End. All methods share it, and each leaves it
    // behind what it consumed.
    const char* m_p;
    std::string m_Error;
};

} // namespace

// Replaces whatever out held. When this returns false, out may contain an unfinished document and
// must not be used.
bool WriteXmlPropertyList(CFPropertyListRef list, std::string& out, std::string& error)
{
    // String growth can throw, and the caller expects a false result with error set, so exceptions
    // are turned into that here.
    try
    {
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
        CXmlWriter writer(out);
        if (!writer.Write(list, 0, error))
            return false;
        out += "</plist>\n";
        return true;
    }
    catch (...)
    {
        error = "out of memory";
        return false;
    }
}

CFPropertyListRef ReadXmlPropertyList(const UInt8* bytes, std::size_t size, std::string& error)
{
    try
    {
        CXmlReader reader(reinterpret_cast<const char*>(bytes), size);
        return reader.Read(error);
    }
    catch (...)
    {
        // Values made before the failure are lost; memory is short anyway.
        error = "out of memory";
        return nullptr;
    }
}

} // namespace CFLayer

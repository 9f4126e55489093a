#pragma once

#include <string>

// Unicode services of the text code: canonical composition (NFC), repair of invalid
// UTF-8 and case conversion, all through GLib. Buffers handed out are new[] memory that
// the caller frees with delete[].
namespace Corvel::Graphics
{

// Whether the NUL-terminated text holds no byte above 0x7F.
bool IsAscii(const char* text);

// Null: true, *out null. Not valid UTF-8: false, *out null. Otherwise the composed text
// in *out and true.
bool OSXToPrecomposedUTF8(const char* text, char** out);

// The composed text in *out (null for a null text). Invalid sequences become U+FFFD
// first, so what comes out is always valid UTF-8 and the result is true.
bool ComposeUTF8Text(const char* text, char** out);

// The copy of a text that is handed to cairo, kept until the next conversion.
struct CComposedText
{
    char* buffer = nullptr;

    CComposedText() = default;
    CComposedText(const CComposedText&) = delete;
    CComposedText& operator=(const CComposedText&) = delete;
    ~CComposedText() { delete[] buffer; }
};

// Frees the held buffer.
void FreeArray(CComposedText& holder);
// Frees the previous buffer and holds the composed form of the text; never null (the
// empty text for a null one).
const char* ComposeTextInto(CComposedText& holder, const char* text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD; null gives "".
std::string RepairUTF8(const char* text);

// Case conversion with the rules of the current locale; null gives the empty text.
// Invalid UTF-8 is repaired first.
char* ToLowerCase(const char* text);
char* ToUpperCase(const char* text);

// The largest length up to the given one that cuts no multi-byte UTF-8 sequence apart.
std::size_t CodePointBoundary(const std::string& text, std::size_t length);

// Byte length of the text without its last code point (0 for the empty text). The text
// must be valid UTF-8.
std::size_t WithoutLastCodePoint(const std::string& text);

} // namespace Corvel::Graphics

/*
 * Turns text into valid, composed UTF-8 and changes its case, with GLib doing the Unicode work.
 * GLib results are copied into new[] memory before they leave, so callers need only one way of
 * freeing. ComposeTextInto goes through ComposeUTF8Text, which tries the text as it is and repairs
 * it only when that fails.
 */
#include "Graphics/TextHelpers.h"

#include <glib.h>

#include <cstring>

namespace Corvel::Graphics
{

namespace
{

char* NewCopy(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// GLib's buffers come from g_malloc; ours are new[].
char* TakeGlibText(gchar* text)
{
    if (text == nullptr)
        return nullptr;
    char* copy = NewCopy(text);
    g_free(text);
    return copy;
}

} // namespace

bool IsAscii(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        if (*p >= 0x80)
            return false;
    }
    return true;
}

bool OSXToPrecomposedUTF8(const char* text, char** out)
{
    *out = nullptr;
    if (text == nullptr)
        return true;
    if (!g_utf8_validate(text, -1, nullptr))
        return false;
    // Plain ASCII is its own composed form; most labels are, and GLib would allocate.
    if (IsAscii(text))
    {
        *out = NewCopy(text);
        return true;
    }
    char* composed = TakeGlibText(g_utf8_normalize(text, -1, G_NORMALIZE_NFC));
    // This failure leaves an empty string in *out, whereas invalid input leaves null.
    if (composed == nullptr)
    {
        *out = NewCopy("");
        return false;
    }
    *out = composed;
    return true;
}

std::string RepairUTF8(const char* text)
{
    if (text == nullptr)
        return std::string();
    if (g_utf8_validate(text, -1, nullptr))
        return std::string(text);
    gchar* valid = g_utf8_make_valid(text, -1);
    std::string result(valid);
    g_free(valid);
    return result;
}

bool ComposeUTF8Text(const char* text, char** out)
{
    *out = nullptr;
    // Handled before the repair, which would turn null into an empty text.
    if (text == nullptr)
        return true;
    if (OSXToPrecomposedUTF8(text, out))
        return true;
    // A failed attempt may have left an allocated empty string here, which the second attempt
    // would overwrite and leak.
    delete[] *out;
    *out = nullptr;
    return OSXToPrecomposedUTF8(RepairUTF8(text).c_str(), out);
}

void FreeArray(CComposedText& holder)
{
    delete[] holder.buffer;
    holder.buffer = nullptr;
}

const char* ComposeTextInto(CComposedText& holder, const char* text)
{
    // The old buffer goes before the text is read, so the text must not point into this holder.
    FreeArray(holder);
    ComposeUTF8Text(text, &holder.buffer);
    return holder.buffer != nullptr ? holder.buffer : "";
}

char* ToLowerCase(const char* text)
{
    const std::string valid = RepairUTF8(text);
    return TakeGlibText(g_utf8_strdown(valid.c_str(), -1));
}

char* ToUpperCase(const char* text)
{
    const std::string valid = RepairUTF8(text);
    return TakeGlibText(g_utf8_strup(valid.c_str(), -1));
}

std::size_t CodePointBoundary(const std::string& text, std::size_t length)
{
    // Bytes of the form 10xxxxxx continue a sequence. For the bytes 61 C3 A9, length 2 would cut
    // before A9 and steps back to 1; a length at or past the end is returned unchanged.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

std::size_t WithoutLastCodePoint(const std::string& text)
{
    return text.empty() ? 0 : CodePointBoundary(text, text.size() - 1);
}

} // namespace Corvel::Graphics

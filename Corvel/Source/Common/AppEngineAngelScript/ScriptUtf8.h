#pragma once

#include <cstddef>
#include <string>

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// The script value type "utf8::iterator": walks a copy of a text one code point at a
// time; every character is answered as a string holding its UTF-8 bytes, every failure
// (end of text, truncated or invalid sequence) as the empty string.
class CASUtf8Iterator
{
public:
    CASUtf8Iterator() = default;
    explicit CASUtf8Iterator(const std::string& text) : m_Text(text) {}
    // Copies keep their state: the position is an offset, valid in the copy's text.
    CASUtf8Iterator(const CASUtf8Iterator&) = default;
    CASUtf8Iterator& operator=(const CASUtf8Iterator&) = default;
    ~CASUtf8Iterator() = default;

    std::string First();
    std::string Last();
    std::string Next(unsigned int inc);
    std::string Previous(unsigned int inc);
    // Byte offset of the current character; -1 before the first one and at the end.
    int Index() const;

private:
    std::string CharacterAtPosition() const;

    std::string m_Text;
    std::size_t m_Position = 0;
    bool m_BeforeFirst = true;
};

bool IsValidUtf8(const std::string& text);
std::string ReplaceInvalidUtf8(const std::string& text);

// Registers the type and the global functions in the script namespace "utf8" and
// sets the default namespace back. Every registration is made; the answer is negative
// when any of them failed, else 0.
int RegisterScriptUtf8(asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine

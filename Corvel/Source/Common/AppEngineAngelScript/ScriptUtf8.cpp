/*
 * Gives scripts a UTF-8 iterator and helpers to check, repair and count text. The iterator's state
 * is a byte offset plus a flag for standing before the first character; a move decodes from that
 * offset, stores the new one and reads the character there through one shared helper. Decoding
 * errors become an empty string in the iterator and a script exception in the length function. The
 * registration function binds all of it under one namespace.
 */
#include "AppEngineAngelScript/ScriptUtf8.h"

#include <algorithm>
#include <iterator>
#include <new>

#include <utf8.h>

#include "AppEngineAngelScript/ScriptMethodBinding.h"

namespace Corvel::AngelScriptEngine {

namespace {

using Iterator = std::string::const_iterator;

// The engine supplies the raw memory, so this function and the three after it only construct or
// destroy in place and never allocate or free the object itself.
void Construct(CASUtf8Iterator* self)
{
    new (self) CASUtf8Iterator();
}

void ConstructCopy(const CASUtf8Iterator& other, CASUtf8Iterator* self)
{
    new (self) CASUtf8Iterator(other);
}

void ConstructFromString(const std::string& text, CASUtf8Iterator* self)
{
    new (self) CASUtf8Iterator(text);
}

void Destruct(CASUtf8Iterator* self)
{
    self->~CASUtf8Iterator();
}

// The decoder reports a bad sequence by throwing; scripts see a script exception.
unsigned int Length(const std::string& text)
{
    try
    {
        return static_cast<unsigned int>(utf8::distance(text.begin(), text.end()));
    }
    catch (const std::exception& error)
    {
        // Without an active context, the error shows only as length 0.
        if (AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext())
            context->SetException(error.what());
        return 0;
    }
}

} // namespace

// Decodes through a separate iterator, so reading never moves the position. At the end of the text
// the decoder finds no byte and throws, which gives the empty string as well.
std::string CASUtf8Iterator::CharacterAtPosition() const
{
    Iterator it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Position);
    const Iterator start = it;
    try
    {
        utf8::next(it, m_Text.cend());
    }
    catch (const utf8::exception&)
    {
        return std::string();
    }
    return std::string(start, it);
}

std::string CASUtf8Iterator::First()
{
    m_Position = 0;
    m_BeforeFirst = false;
    return CharacterAtPosition();
}

// Starts one past the final byte and steps back once. For "aé", three bytes long, the offset goes
// from 3 to 1 and the answer is "é"; an empty text ends up before the first character.
std::string CASUtf8Iterator::Last()
{
    m_Position = m_Text.size();
    return Previous(1);
}

std::string CASUtf8Iterator::Next(unsigned int inc)
{
    if (inc == 0 && m_BeforeFirst)
        return std::string();
    // With the text "abc", next(1) on a new iterator answers "a" at offset 0, while next(2) spends
    // one step on leaving this state and answers "b" at offset 1.
    if (inc > 0 && m_BeforeFirst)
    {
        // Leaving the before-first state is a step of its own.
        m_BeforeFirst = false;
        --inc;
    }
    for (; inc > 0; --inc)
    {
        Iterator it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Position);
        try
        {
            utf8::next(it, m_Text.cend());
        }
        catch (const utf8::exception&)
        {
            // The decoder leaves the iterator at the sequence it could not pass.
            return std::string();
        }
        // Stored after each successful step, so if a later one fails the iterator stays at the
        // last position reached.
        m_Position = static_cast<std::size_t>(it - m_Text.begin());
    }
    return CharacterAtPosition();
}

std::string CASUtf8Iterator::Previous(unsigned int inc)
{
    for (; inc > 0; --inc)
    {
        Iterator it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Position);
        try
        {
            utf8::prior(it, m_Text.cbegin());
        }
        catch (const utf8::not_enough_room&)
        {
            // Out of room, at the start or cut short by the old position.
            m_Position = static_cast<std::size_t>(it - m_Text.begin());
            m_BeforeFirst = true;
            return std::string();
        }
        catch (const utf8::exception&)
        {
            // The offset still moves back to where the decoder stopped, so a further call goes on
            // from there instead of meeting the same bytes again.
            m_Position = static_cast<std::size_t>(it - m_Text.begin());
            return std::string();
        }
        m_Position = static_cast<std::size_t>(it - m_Text.begin());
    }
    m_BeforeFirst = false;
    return CharacterAtPosition();
}

int CASUtf8Iterator::Index() const
{
    if (m_BeforeFirst || m_Position >= m_Text.size())
        return -1;
    return static_cast<int>(m_Position);
}

bool IsValidUtf8(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::string ReplaceInvalidUtf8(const std::string& text)
{
    std::string repaired;
    repaired.reserve(text.size());
    // The library writes U+FFFD, three bytes, for a bad sequence, so the result can outgrow the
    // reserved size; the back inserter lets the string grow.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    return repaired;
}

int RegisterScriptUtf8(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return AS_NAMESPACE_QUALIFIER asINVALID_ARG;
    int result = 0;
    // Keeps the lowest code: 5, -10, 3 leaves -10, and positive ids never reach the caller because
    // the start value is 0.
    auto keep = [&result](int r) { result = std::min(result, r); };

    const char* current = engine->GetDefaultNamespace();
    // Copied because the pointer belongs to the engine and need not survive the namespace change
    // below.
    const std::string previousNamespace = current != nullptr ? current : "";
    keep(engine->SetDefaultNamespace("utf8"));

    keep(engine->RegisterObjectType("iterator", sizeof(CASUtf8Iterator),
                                    AS_NAMESPACE_QUALIFIER asOBJ_VALUE |
                                        AS_NAMESPACE_QUALIFIER asOBJ_APP_CLASS_CDAK |
                                        AS_NAMESPACE_QUALIFIER asOBJ_APP_CLASS_ALIGN8));
    keep(RegisterScriptBehaviours(
        *engine, "iterator",
        {
            {AS_NAMESPACE_QUALIFIER asBEHAVE_CONSTRUCT, CORVEL_SCRIPT_OBJ_LAST(Construct, "void f()")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_CONSTRUCT,
             CORVEL_SCRIPT_OBJ_LAST(ConstructCopy, "void f(const iterator& in)")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_CONSTRUCT,
             CORVEL_SCRIPT_OBJ_LAST(ConstructFromString, "void f(const string &in)")},
            {AS_NAMESPACE_QUALIFIER asBEHAVE_DESTRUCT, CORVEL_SCRIPT_OBJ_LAST(Destruct, "void f()")},
        }));

    keep(RegisterScriptMethods(
        *engine, "iterator",
        {
            CORVEL_SCRIPT_METHOD(CASUtf8Iterator, First, "string first()"),
            CORVEL_SCRIPT_METHOD(CASUtf8Iterator, Last, "string last()"),
            CORVEL_SCRIPT_METHOD(CASUtf8Iterator, Next, "string next(uint inc=1)"),
            CORVEL_SCRIPT_METHOD(CASUtf8Iterator, Previous, "string previous(uint inc=1)"),
            CORVEL_SCRIPT_METHOD(CASUtf8Iterator, Index, "int index()const"),
        }));

    keep(RegisterScriptFunctions(
        *engine, {
                     CORVEL_SCRIPT_FUNCTION(IsValidUtf8, "bool isValid(const string& in)"),
                     CORVEL_SCRIPT_FUNCTION(ReplaceInvalidUtf8, "string replaceInvalid(const string& in)"),
                     CORVEL_SCRIPT_FUNCTION(Length, "uint length(const string& in)"),
                 }));

    keep(engine->SetDefaultNamespace(previousNamespace.c_str()));
    return result;
}

} // namespace Corvel::AngelScriptEngine

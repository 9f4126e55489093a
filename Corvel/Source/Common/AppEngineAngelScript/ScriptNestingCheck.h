#pragma once

#include <angelscript.h>

#include <cstddef>

namespace Corvel::AngelScriptEngine {

// The library parses and compiles nested statements and expressions by recursion on
// the thread's stack, without a bound: a few thousand nested blocks, "else if" links,
// conditional or assignment operators end the process. Scripts that nest deeper than
// this are refused before the library sees them.
inline constexpr int kScriptNestingLimit = 256;

// Where a script's text first nests deeper than the limit: its row (from 1) and column.
struct SScriptNestingExcess
{
    int row = 0;
    int column = 0;
};

// True when the text stays within the limit; otherwise false with where it first goes
// beyond it. The nesting counted bounds the library's recursion from above: brackets,
// and within one bracket level the chain of statement keywords, "else", "?" and
// assignments that a statement's end does not close.
bool ScriptNestsWithinLimit(const AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* code,
                            std::size_t length, SScriptNestingExcess& excess);

} // namespace Corvel::AngelScriptEngine

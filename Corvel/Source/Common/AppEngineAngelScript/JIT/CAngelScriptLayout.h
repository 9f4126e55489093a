#pragma once

#include <string>

namespace Corvel::AngelScriptEngine {

// Where the script library keeps the fields that generated code and the run-time
// helpers reach without an API, in bytes from the object's start. The values are the
// library's (2.35.1); the last three are found by the probe.
struct SAngelScriptLayout
{
    std::string version = "2.35.1";
    int contextStatus = 24;
    int contextSuspendRequest = 28;
    int contextCurrentFunction = 32;
    int contextSystemFunction = 40;
    int contextCallStack = 48;
    int contextLineCallback = 200;
    int functionType = 272;
    int functionScriptData = 320;
    int functionCallDescription = 336;
    int scriptDataByteCode = 0;
    int scriptDataLength = 8;
    int scriptDataJitFunction = 184;
    // What a script call prepares without the library: the context's stack blocks
    // (an array, its length after the pointer), the first block's size in dwords and
    // the current block; the callee's frame size, heap object variables and the
    // stack it needs, in dwords.
    int contextStackBlocks = 80;
    int contextStackBlockSize = 112;
    int contextStackIndex = 116;
    int scriptDataVariableSpace = 32;
    int scriptDataObjectVariablePositions = 72;
    int scriptDataObjectVariablesOnHeap = 104;
    int scriptDataStackNeeded = 176;
    static constexpr int kCallStateWords = 9;
    // Dwords the library keeps free below every frame it prepares.
    static constexpr int kReservedStack = 4;

    int contextRegisters = -1;
    int engineImports = -1;
    int bindInfoBoundId = -1;
};

// Checks the layout on a probe engine against what the library's API answers, once
// per expected layout.
class CAngelScriptLayout
{
public:
    // Empty when the JIT can attach to this library, else why not. Also refuses
    // another version, a portable build and another CPU.
    static std::string Verify();
    // The layout Verify last confirmed; meaningful only after it returned empty.
    static const SAngelScriptLayout& Current();
    // Tests fake another library.
    static void SetExpected(const SAngelScriptLayout& layout);
};

} // namespace Corvel::AngelScriptEngine

#pragma once

#include "Platform/VST2/VST2Interface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Corvel::Test
{

// An effect record made in the test for parameter texts and the editor: per-parameter
// values, names, labels and display texts, a text converter and the vendor-specific
// display requests it can be told to answer, and an editor rectangle. Every dispatcher
// call is logged.
class CParamTestEffect
{
public:
    struct SCall
    {
        std::int32_t opcode;
        std::int32_t index;
        std::intptr_t value;
        float option;
        std::string text; // what the host handed over in the pointer, when a text
    };
    struct SParameter
    {
        float value = 0.0F;
        std::string name;
        std::string label;
        std::string display;
        // The vendor-specific display text; the parse request writes back vendorParsed.
        std::string vendorDisplay;
        std::string vendorParsed;
    };

    explicit CParamTestEffect(std::int32_t parameters, bool hasEditor = false)
    {
        effect.magic = Platform::VST2::kEffectMagic;
        effect.dispatcher = &Dispatcher;
        effect.setParameter = &SetParameter;
        effect.getParameter = &GetParameter;
        effect.numParams = parameters;
        effect.flags = hasEditor ? Platform::VST2::effFlagsHasEditor : 0;
        effect.object = this;
        params.resize(static_cast<std::size_t>(parameters));
    }
    CParamTestEffect(const CParamTestEffect&) = delete;
    CParamTestEffect& operator=(const CParamTestEffect&) = delete;

    Platform::VST2::AEffect* Effect() { return &effect; }

    std::vector<SCall> CallsOf(std::int32_t opcode) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<SCall> found;
        for (const SCall& call : calls)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }
    std::vector<std::int32_t> Opcodes() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::int32_t> opcodes;
        for (const SCall& call : calls)
            opcodes.push_back(call.opcode);
        return opcodes;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
        setParameterCalls = 0;
    }

    Platform::VST2::AEffect effect{};
    std::vector<SParameter> params;
    // The answer to a vendor-specific request (0: not understood).
    std::intptr_t vendorAnswer = 0;
    // The answer to "hasCockosExtensions".
    std::intptr_t cockosAnswer = 0;
    // Whether effString2Parameter converts the text itself (then the value becomes 0.75).
    bool convertsText = false;
    // The editor rectangle; none when null. The rectangle before and after opening may
    // differ, as with plug-ins that learn their size only once open.
    bool giveRect = true;
    Platform::VST2::ERect rectClosed{0, 0, 200, 300};
    Platform::VST2::ERect rectOpen{0, 0, 240, 320};
    bool editorOpen = false;
    // What the last effEditOpen was given.
    void* editorParent = nullptr;
    int setParameterCalls = 0;
    static constexpr float kConvertedValue = 0.75F;

private:
    static CParamTestEffect& Self(Platform::VST2::AEffect* e)
    {
        return *static_cast<CParamTestEffect*>(e->object);
    }

    // Writes the text with its terminator, but never more than the host's buffer holds
    // (256 bytes, 257 for the display): a full-width text then arrives unterminated.
    static void Write(void* ptr, const std::string& text, std::size_t capacity = 256)
    {
        std::memcpy(ptr, text.c_str(), std::min(text.size() + 1, capacity));
    }

    static Platform::VST2::VstIntPtr Dispatcher(Platform::VST2::AEffect* e, std::int32_t opcode,
                                                std::int32_t index, Platform::VST2::VstIntPtr value,
                                                void* ptr, float option)
    {
        using namespace Platform::VST2;
        CParamTestEffect& self = Self(e);
        SCall call{opcode, index, value, option, std::string()};
        const bool inRange = index >= 0 && index < e->numParams;
        VstIntPtr result = 0;
        switch (opcode)
        {
        case effGetParamName:
            if (inRange)
                Write(ptr, self.params[static_cast<std::size_t>(index)].name);
            break;
        case effGetParamLabel:
            if (inRange)
                Write(ptr, self.params[static_cast<std::size_t>(index)].label);
            break;
        case effGetParamDisplay:
            if (inRange)
                Write(ptr, self.params[static_cast<std::size_t>(index)].display, 257);
            break;
        case effString2Parameter:
            call.text = ptr != nullptr ? static_cast<const char*>(ptr) : "";
            if (self.convertsText && inRange)
            {
                self.params[static_cast<std::size_t>(index)].value = kConvertedValue;
                result = 1;
            }
            break;
        case effVendorSpecific:
        {
            const bool parameter = value >= 0 && value < e->numParams;
            if (ptr != nullptr)
                call.text = static_cast<const char*>(ptr);
            if (parameter && self.vendorAnswer != 0 && index == effGetParamDisplay)
                Write(ptr, self.params[static_cast<std::size_t>(value)].vendorDisplay);
            else if (parameter && self.vendorAnswer != 0 && index == effString2Parameter)
                Write(ptr, self.params[static_cast<std::size_t>(value)].vendorParsed);
            result = self.vendorAnswer;
            break;
        }
        case effCanDo:
            call.text = static_cast<const char*>(ptr);
            if (call.text == "hasCockosExtensions")
                result = self.cockosAnswer;
            break;
        case effEditGetRect:
            *static_cast<ERect**>(ptr) =
                self.giveRect ? (self.editorOpen ? &self.rectOpen : &self.rectClosed) : nullptr;
            break;
        case effEditOpen:
            self.editorOpen = true;
            self.editorParent = ptr;
            break;
        case effEditClose:
            self.editorOpen = false;
            break;
        default:
            break;
        }
        std::lock_guard<std::mutex> lock(self.mutex);
        self.calls.push_back(call);
        return result;
    }

    static void SetParameter(Platform::VST2::AEffect* e, std::int32_t index, float value)
    {
        CParamTestEffect& self = Self(e);
        ++self.setParameterCalls;
        if (index >= 0 && index < e->numParams)
            self.params[static_cast<std::size_t>(index)].value = value;
    }

    static float GetParameter(Platform::VST2::AEffect* e, std::int32_t index)
    {
        CParamTestEffect& self = Self(e);
        return index >= 0 && index < e->numParams ? self.params[static_cast<std::size_t>(index)].value : 0.0F;
    }

    mutable std::mutex mutex;
    std::vector<SCall> calls;
};

} // namespace Corvel::Test

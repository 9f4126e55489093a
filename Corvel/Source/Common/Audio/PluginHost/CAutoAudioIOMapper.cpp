/*
 * Reconciles a requested channel and bus set-up with the buses a plug-in offers, and makes the
 * object that does so available through a named-object factory. A request passes through the
 * optional next adjuster, has its counts raised to the minimums, and only then are unequal input
 * and output counts settled. The factory holds a prototype by value and copies its settings into
 * the mappers it creates.
 */
#include "Audio/PluginHost/CAutoAudioIOMapper.h"

#include "Audio/DSP/IOConfigurationSelection.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP {

CAutoAudioIOMapper::CAutoAudioIOMapper(std::int32_t minInputs, std::int32_t minOutputs, const IAudioInitConfig* next)
    : m_MinInputs(minInputs)
    , m_MinOutputs(minOutputs)
    , m_pNext(next)
{
}

CAudioInitInfo CAutoAudioIOMapper::Adjust(const IProcessInfo& configurations, const CAudioInitInfo& requested) const
{
    CAudioInitInfo result = m_pNext != nullptr ? m_pNext->Adjust(configurations, requested) : requested;
    const CAudioInitInfo asked = result;
    // A negative count asks for every channel the plug-in has: no minimum raises it and
    // there is nothing to reconcile.
    if (asked.inputChannels < 0 || asked.outputChannels < 0)
        return result;

    const std::int32_t in = std::max(asked.inputChannels, m_MinInputs);
    const std::int32_t out = std::max(asked.outputChannels, m_MinOutputs);
    result.inputChannels = in;
    result.outputChannels = out;
    const std::int32_t common = std::min(in, out);
    const std::int32_t inputBuses = Plugin::GetInputBusCount(configurations);
    const std::int32_t outputBuses = Plugin::GetOutputBusCount(configurations);

    // With one bus on each side, 4 inputs and 2 outputs become 2 and 2, as no further input bus
    // can take the surplus.
    if (out < in)
    {
        if (inputBuses <= outputBuses)
        {
            result.inputChannels = common;
            result.inputBuses = 1;
            result.outputBuses = 1;
        }
        else if (in > 0 && result.inputBuses <= 1)
        {
            // The surplus inputs feed the plug-in's further (side-chain) bus.
            result.inputBuses = 2;
        }
    }
    else if (in < out)
    {
        if (inputBuses >= outputBuses)
        {
            result.inputChannels = common;
            result.outputChannels = common;
            result.inputBuses = 1;
            result.outputBuses = 1;
        }
        else if (out > 0 && result.outputBuses <= 1)
        {
            // Makes each bus as wide as the input: 2 inputs and 8 outputs give 4 buses. Zero
            // inputs cannot divide, hence the 2.
            result.outputBuses = in > 0 ? out / in : 2;
        }
    }

    // Mono in, stereo out runs the plug-in in stereo.
    if (asked.inputChannels == 1 && asked.outputChannels == 2)
    {
        // Tests the counts from before the minimums and overrides the branch above, which with one
        // bus each would have cut 1 and 2 to 1 and 1.
        result.inputChannels = 2;
        result.outputChannels = 2;
        result.inputBuses = 1;
        result.outputBuses = 1;
    }
    return result;
}

CAutoAudioIOMappingFactory::CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* prototype)
    : TClassObjectFactory(kObjectName)
    , m_Prototype(prototype != nullptr ? *prototype : CAutoAudioIOMapper())
{
}

void* CAutoAudioIOMappingFactory::CreateObject(const char* name, const char* interfaceID,
                                               System::IThreadInvoker* context) const
{
    void* object = TClassObjectFactory::CreateObject(name, interfaceID, context);
    if (object != nullptr)
    {
        // From the virtual base IAudioInitConfig only dynamic_cast can reach the mapper. The
        // assignment also copies the unowned next pointer, so that adjuster must outlive the
        // mappers.
        auto* mapper = dynamic_cast<CAutoAudioIOMapper*>(static_cast<IAudioInitConfig*>(object));
        if (mapper != nullptr)
            *mapper = m_Prototype;
    }
    return object;
}

Runtime::IClonableNamedObjectsFactory* CAutoAudioIOMappingFactory::Clone() const
{
    return new (std::nothrow) CAutoAudioIOMappingFactory(*this);
}

} // namespace Corvel::Audio::DSP

#pragma once

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Core/CDeferredReleaseQueue.h"
#include "DataModel/CustomPropertyFileHelpers.h"
#include "DataModel/IDynamicPropertyValueLoader.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <cstdint>
#include <memory>

namespace Corvel::Audio::TestSupport {

// A set-up chain of one plug-in slot with its input values and a release queue of its
// own, run the way the product's own chain runs hosted plug-ins.
struct CTestSlotChain
{
    CTestSlotChain(std::int32_t channels, std::int32_t blockSize, double sampleRate)
        : configurations(channels, channels)
        , chain(configurations, DSP::Filters::CPluginsChainSettings())
        , block(blockSize)
        , rate(sampleRate)
    {
        chain.SetReleaseQueue(queue);
        Setup();
        values.InitFromFilter(chain);
        values.ClearDirty();
    }
    ~CTestSlotChain() { chain.Release(); }
    CTestSlotChain(const CTestSlotChain&) = delete;
    CTestSlotChain& operator=(const CTestSlotChain&) = delete;

    // Also starts the plug-ins the slots hold, as a host's new set-up does.
    void Setup()
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = block;
        chain.Setup(setup, rate);
    }
    // Hands the chain the item (taking over the caller's reference) as the slot's value.
    void Give(DSP::ICustomPropertyItem* item) // audio thread
    {
        values.GetCustomProperties().SetItem(0, item);
        item->Release();
        values.GetDirtyFlags(DSP::kCustomPropertiesKind).GetAt(0).SetDirty();
        chain.SetInputParams(values);
        values.ClearDirty();
    }
    // A slot value made from the file by the loader the slot's metadata offers for its
    // extension; null when none answers or it makes nothing. isLoader: whether that loader
    // was a TLoader.
    template <class TLoader>
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> LoadFile(const char* path, bool& isLoader)
    {
        isLoader = false;
        const Runtime::IClonableNamedObjectsFactory* metadata = chain.GetInputCustomPropertiesInfo().GetAt(0).GetMetadata();
        if (metadata == nullptr)
            return nullptr;
        auto* loader = DataModel::Objects::CreateFileObject<DataModel::Objects::IDynamicPropertyValueLoader>(
            *metadata, path, "_file_loader", "ANY_file_loader");
        if (loader == nullptr)
            return nullptr;
        isLoader = dynamic_cast<TLoader*>(loader) != nullptr;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(loader->Load(path));
        DataModel::Objects::DestroyFileObject(*metadata, loader);
        return value;
    }
    void Run(DSP::TestSupport::CTestAudioBuffers& in, DSP::TestSupport::CTestAudioBuffers& out) // audio thread
    {
        DSP::CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = block;
        chain.ProcessNoSilenceCheck(data);
    }

    Core::CDeferredReleaseQueue queue{16};
    DSP::CProcessInfo configurations;
    DSP::Filters::CPluginsChainFilter chain;
    DSP::CFilterProperties values;
    const std::int32_t block;
    const double rate;
};

} // namespace Corvel::Audio::TestSupport

// Audio data stored in documents: ReadAudioData over a complete or partial
// stream (a partial one over previous data of either layout), and the custom
// property value that holds audio data, read while following a processing rate
// and then moved to another rate, cloned, compared and stored again.
//
// Input: one byte of choices (bits 0-1 the reader, bits 2-3 the value layout,
// bits 4-6 the processing rate), then the document text.

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Audio/PluginHost/CAudioDataPropertyValue.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace Corvel;
using Audio::CAudioData;

namespace {

constexpr double kRates[] = {0.0, 44100.0, 48000.0, 8000.0, 96000.0, 1.0, 192000.0, 22050.0};

// Two channels of a few frames, separate or interleaved.
std::unique_ptr<CAudioData> MakePrevious(bool interleaved)
{
    auto data = std::make_unique<CAudioData>();
    data->SetSampleRate(44100);
    if (!interleaved)
    {
        data->AllocateChannels(2, 5);
        return data;
    }
    data->ResizeChannels(2);
    data->SetSamplesCount(4);
    auto* block = new float[8]{0.5f, -0.5f, 0.25f, -0.25f, 0.125f, 0, 1, -1};
    data->SetChannel(0, block, 4, 0, 2, true);
    data->SetChannel(1, block, 4, 1, 2, false);
    return data;
}

void ReadValue(const Serialization::IReadDataStream& stream, double rate, double nextRate)
{
    Audio::CAudioDataPropertyValue value;
    value.SetSampleRate(rate);
    if (!value.DeSerialize(stream))
        return;
    value.SetSampleRate(nextRate);
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> clone(value.Clone());
    if (clone != nullptr)
        Fuzz::Check(clone->Equals(value) && value.Equals(*clone), "a clone equals its source");

    Serialization::CMemDataObject stored;
    if (!value.Serialize(stored))
        return;
    Audio::CAudioDataPropertyValue reread;
    Fuzz::Check(reread.DeSerialize(stored), "a stored audio data value reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CDocumentInput input(data, size, "value", 2);
    if (!input.loaded)
        return 0;
    const double rate = kRates[(input.choice >> 4) & 7];
    Serialization::CXmlDataObject& document = input.document;

    switch (input.choice & 3)
    {
    case 0:
    {
        const std::unique_ptr<CAudioData> read(Audio::ReadAudioData(document, nullptr));
        if (read != nullptr)
        {
            Serialization::CMemDataObject stored;
            if (Audio::WriteAudioData(stored, *read))
            {
                const std::unique_ptr<CAudioData> back(Audio::ReadAudioData(stored, nullptr));
                Fuzz::Check(back != nullptr, "stored audio data reads back");
            }
        }
        break;
    }
    case 1:
    case 2:
    {
        const std::unique_ptr<CAudioData> previous = MakePrevious((input.choice & 3) == 2);
        const Test::CPartialStreamView partial(document, true);
        const std::unique_ptr<CAudioData> read(Audio::ReadAudioData(partial, previous.get()));
        break;
    }
    case 3:
        ReadValue(document, rate, kRates[(input.choice >> 1) & 7]);
        break;
    }
    return 0;
}

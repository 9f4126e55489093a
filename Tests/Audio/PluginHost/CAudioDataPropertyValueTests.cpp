/*
 * Checks the property values that carry audio data, and the loaders, saver and registration around
 * them. A loaded value keeps the data from the file and may follow a target sample rate: it then
 * exposes converted data, and the loaded data again once the rates match. Clones are checked by
 * destroying the source before the clone is read. A second value class, filled directly by DSP
 * code, clones into the first one. Most checks read the data through DataOf, and compare its
 * address where sharing or a needless conversion is in question.
 */
#include "Audio/PluginHost/CAudioDataPropertyValue.h"

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioFilePropertyLoader.h"
#include "Audio/PluginHost/CDSPAudioDataPropertyValue.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/PluginHost/AudioDataValueSupport.h"
#include "Tests/Audio/PluginHost/HostileInputs.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvel::Audio {
namespace {

using DataModel::Objects::IDynamicPropertyValue;
using ValuePtr = std::unique_ptr<IDynamicPropertyValue>;
using PluginHost::TestSupport::DataOf;

// A 44100 Hz stereo WAV of 441 frames.
std::string WriteTestWav(const Corvel::Test::CTemporaryFolder& folder, const char* name)
{
    // The two channels differ by 0.1, so swapped or merged channels would show. 441 frames are 10
    // ms at 44100 Hz, which makes exactly 480 frames at 48000 Hz.
    CAudioData data;
    EXPECT_TRUE(data.AllocateChannels(2, 441));
    data.SetSampleRate(44100);
    for (std::int32_t k = 0; k < 2; ++k)
        for (std::int32_t t = 0; t < 441; ++t)
            data.GetChannels().GetAt(k).GetData()[t] = 0.001f * static_cast<float>(t) - 0.1f * static_cast<float>(k);
    const std::string path = folder / name;
    EXPECT_TRUE(WriteWavFile(path.c_str(), data));
    return path;
}

// Takes one value through a change of rate and back, and compares it with a value of the same file
// that has no rate to set.
TEST(CAudioDataPropertyValue, LoadersFollowTheRateOnlyWithResample)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = WriteTestWav(folder, "a.wav");
    ValuePtr following(CAudioFilePropertyLoader().Load(path.c_str()));
    ValuePtr fixed(CAudioFilePropertyLoaderNoResample().Load(path.c_str()));
    ASSERT_NE(following, nullptr);
    ASSERT_NE(fixed, nullptr);
    // A value that does not resample shows this by not answering for ISampleRate at all.
    EXPECT_EQ(fixed->GetInterface(DSP::ISampleRate::kInterfaceID), nullptr);
    // The pointer leads into the value itself, so it can be used just as long as "following"
    // lives.
    auto* rate = static_cast<DSP::ISampleRate*>(following->GetInterface(DSP::ISampleRate::kInterfaceID));
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetSampleRate(), 44100.0);
    EXPECT_EQ(CAudioFilePropertyLoader().Load((folder / "missing.wav").c_str()), nullptr);

    // Kept to check further down that going back to the file's rate brings back this very object.
    const DSP::IAudioData* loaded = DataOf(*following);
    rate->SetSampleRate(48000);
    ASSERT_NE(DataOf(*following), nullptr);
    EXPECT_EQ(DataOf(*following)->GetSampleRate(), 48000.0);
    // 441 x 48000 / 44100 = 480.
    EXPECT_EQ(DataOf(*following)->GetSamplesCount(), 480);
    const DSP::IAudioData* converted = DataOf(*following);
    // Setting the rate it already has must not convert again; an unchanged address shows that the
    // earlier result was kept.
    rate->SetSampleRate(48000);
    EXPECT_EQ(DataOf(*following), converted);
    // Both values come from one file, yet they differ while one of them exposes converted data.
    EXPECT_FALSE(following->Equals(*fixed));

    // The stored form keeps the loaded data; a value that follows 48000 converts it on reading.
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(following->Serialize(stream));
    double storedRate = 0;
    ASSERT_TRUE(stream.ReadDouble("sampleRate", storedRate));
    EXPECT_EQ(storedRate, 44100.0);
    CAudioDataPropertyValue reader;
    // The target rate is set before reading, so the 44100 Hz data from the stream has to be
    // converted on the way to DataOf.
    reader.SetSampleRate(48000);
    ASSERT_TRUE(reader.DeSerialize(stream));
    EXPECT_EQ(DataOf(reader)->GetSampleRate(), 48000.0);

    rate->SetSampleRate(44100);
    // At the stored rate the loaded data is exposed itself, not a conversion of the conversion, so
    // no quality is lost on the way back.
    EXPECT_EQ(DataOf(*following), loaded);
    EXPECT_TRUE(following->Equals(*fixed));

    // "isNull" releases the data and keeps the target rate.
    Serialization::CMemDataObject empty;
    empty.WriteBool("autoResample", true);
    empty.WriteBool("isNull", true);
    EXPECT_TRUE(reader.DeSerialize(empty));
    EXPECT_EQ(DataOf(reader), nullptr);
    EXPECT_EQ(reader.GetSampleRate(), 48000.0);
}

TEST(CAudioDataPropertyValue, TinyStoredRateFollowedTo48kHzLeavesNoDataWithinAFewMegabytes)
{
    // One stored sample at 0.00003 Hz: converted to 48 kHz it would be 1.6e9 frames,
    // a ratio the converter refuses.
    const std::string path = Corvel::Test::AudioRegressionFile("tiny-rate.xml");
    // Stops here when the input file is not found, because the checks below would otherwise say
    // nothing about the rate.
    ASSERT_FALSE(path.empty()) << "Regressions/tiny-rate.xml not found";
    Serialization::CXmlDataObject document("value");
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    CAudioDataPropertyValue value;
    value.SetSampleRate(48000);
    // Created after the document is loaded, so the peak covers reading the value and asking for
    // its data, but not parsing the XML.
    const Corvel::Test::CAllocationCounter counter;
    // Reading succeeds although nothing can be exposed: the stored data is intact, and it is the
    // conversion that is refused.
    EXPECT_TRUE(value.DeSerialize(document));
    EXPECT_EQ(DataOf(value), nullptr);
    EXPECT_LT(counter.GetPeakBytes(), Corvel::Test::kHostileInputHeapBytes);

    // A clone has no data either: the loaded data is not at the rate it follows.
    ValuePtr clone(value.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(DataOf(*clone), nullptr);
    EXPECT_TRUE(clone->Equals(value));

    // Back at the stored rate the sample is there again.
    value.SetSampleRate(3e-5);
    // The refused conversion did not harm the loaded data, so a matching rate exposes it without
    // any converter.
    ASSERT_NE(DataOf(value), nullptr);
    EXPECT_EQ(DataOf(value)->GetChannels().GetAt(0).GetConstData()[0], 0.5f);
}

// Clones share one data object, which has to live until the last value using it is gone.
TEST(CAudioDataPropertyValue, CloneOutlivesItsSourceAndSharesItsData)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = WriteTestWav(folder, "b.wav");
    ValuePtr value(CAudioFilePropertyLoader().Load(path.c_str()));
    ASSERT_NE(value, nullptr);
    ValuePtr clone(value->Clone());
    const DSP::IAudioData* shared = DataOf(*value);
    EXPECT_EQ(DataOf(*clone), shared);
    // From here on the clone alone keeps the data alive; reading through "shared" is valid because
    // of it.
    value.reset();
    ASSERT_EQ(DataOf(*clone), shared);
    EXPECT_EQ(shared->GetSamplesCount(), 441);
    // Frame 440 of channel 0 was written as 0.001 x 440 = 0.44.
    EXPECT_FLOAT_EQ(shared->GetChannels().GetAt(0).GetConstData()[440], 0.44f);

    // The saver writes what the value exposes.
    const std::string saved = folder / "saved.wav";
    EXPECT_TRUE(CAudioFilePropertySaver().Save(*clone, saved.c_str()));
    ValuePtr reloaded(CAudioFilePropertyLoaderNoResample().Load(saved.c_str()));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->Equals(*clone));
    // A value without data has nothing to write, so saving it reports failure.
    EXPECT_FALSE(CAudioFilePropertySaver().Save(CAudioDataPropertyValue(), saved.c_str()));
}

TEST(CDSPAudioDataPropertyValue, CloneOwnsACopyOfInterleavedData)
{
    // Fills the value through GetData with two views of one block, then checks that the clone
    // holds the samples in memory of its own.
    auto dsp = std::make_unique<CDSPAudioDataPropertyValue>();
    CAudioData& data = dsp->GetData();
    ASSERT_TRUE(data.ResizeChannels(2));
    data.SetSampleRate(44100);
    data.SetSamplesCount(3);
    // Channel 0 reads 1, 3, 5 and channel 1 reads 2, 4, 6. The block belongs to channel 0 alone,
    // so it is deleted once.
    auto* block = new float[6]{1, 2, 3, 4, 5, 6};
    data.SetChannel(0, block, 3, 0, 2, true);
    data.SetChannel(1, block, 3, 1, 2, false);

    ValuePtr clone(dsp->Clone());
    ASSERT_NE(clone, nullptr);
    // The clone is not another DSP value: it answers to the ID of CAudioDataPropertyValue and
    // offers a sample rate to follow.
    EXPECT_NE(clone->GetInterface(CAudioDataPropertyValue::kClassID), nullptr);
    EXPECT_NE(clone->GetInterface(DSP::ISampleRate::kInterfaceID), nullptr);
    // Equal from the DSP side only: the other side asks for its own class.
    EXPECT_TRUE(dsp->Equals(*clone));
    EXPECT_FALSE(clone->Equals(*dsp));
    Serialization::CMemDataObject stream;
    // Writing works, but this class refuses to read, even from the stream it has just written.
    EXPECT_TRUE(dsp->Serialize(stream));
    EXPECT_FALSE(dsp->DeSerialize(stream));

    // The source and its block go first, so the reads below can succeed only from the clone's own
    // copy.
    dsp.reset();
    const DSP::IAudioData* copy = DataOf(*clone);
    ASSERT_NE(copy, nullptr);
    // The copy is still interleaved with stride 2: frame 2 lies 4 floats past the channel's start,
    // which is the sixth value of the block for channel 1 and the fifth for channel 0.
    EXPECT_EQ(copy->GetChannels().GetAt(1).GetConstData()[2 * 2], 6.0f);
    EXPECT_EQ(copy->GetChannels().GetAt(0).GetConstData()[2 * 2], 5.0f);
}

TEST(CAudioDataPropertyValue, ClassesAreCreatableByIdentifier)
{
    // CreateObject returns a void pointer that stands for the requested interface, so each row
    // names the interface through which its object must be cast and deleted.
    struct CCase
    {
        const char* classID;
        const char* interfaceID;
    };
    const CCase cases[] = {
        {CAudioDataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID},
        {CDSPAudioDataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID},
        {CAudioFilePropertyLoader::kClassID, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID},
        {CAudioFilePropertyLoaderNoResample::kClassID, DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID},
        {CAudioFilePropertySaver::kClassID, DataModel::Objects::IDynamicPropertyValueSaver::kInterfaceID},
    };
    for (const CCase& c : cases)
    {
        void* object = Runtime::CreateObject(c.classID, c.interfaceID);
        EXPECT_NE(object, nullptr) << c.classID;
        if (object == nullptr)
            continue;
        // The IDs are compared by address, not by text. This works because the table takes them
        // from the same constants; a row with the ID spelled out would end up in the last branch
        // and be deleted as a loader.
        if (c.interfaceID == IDynamicPropertyValue::kInterfaceID)
            delete static_cast<IDynamicPropertyValue*>(object);
        else if (c.interfaceID == DataModel::Objects::IDynamicPropertyValueSaver::kInterfaceID)
            delete static_cast<DataModel::Objects::IDynamicPropertyValueSaver*>(object);
        else
            delete static_cast<DataModel::Objects::IDynamicPropertyValueLoader*>(object);
    }
}

TEST(RegisterAudioFileLoaders, NamesMakeTheChosenLoader)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = WriteTestWav(folder, "c.wav");
    for (bool resample : {false, true})
    {
        // A new registry for each round, so the second registration does not meet the names of the
        // first.
        DataModel::Objects::CMTSharedMetadata metadata;
        ASSERT_TRUE(RegisterAudioFileLoaders(metadata, resample));
        const char* loaderID = DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID;
        for (const char* name : {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader", "aif_file_loader"})
        {
            auto* loader = static_cast<DataModel::Objects::IDynamicPropertyValueLoader*>(metadata.CreateObject(name, loaderID, nullptr));
            ASSERT_NE(loader, nullptr) << name;
            // The test has just a WAV file to load, so the other names are checked for creation
            // only.
            if (std::string(name) == "wav_file_loader")
            {
                ValuePtr value(loader->Load(path.c_str()));
                ASSERT_NE(value, nullptr);
                // The flag given at registration decides which loader the name makes; it shows in
                // whether the loaded value has a rate to follow.
                EXPECT_EQ(value->GetInterface(DSP::ISampleRate::kInterfaceID) != nullptr, resample);
            }
            // The object goes back to the registry that made it, with the interface ID it was
            // requested by, and is not deleted here.
            EXPECT_TRUE(metadata.DestroyObject(loader, loaderID));
        }
        // Names are case-sensitive, and a known name asked for with an interface its object does
        // not have gives null too.
        EXPECT_EQ(metadata.CreateObject("WAV_file_loader", loaderID, nullptr), nullptr);
        EXPECT_EQ(metadata.CreateObject("wav_file_loader", IDynamicPropertyValue::kInterfaceID, nullptr), nullptr);
    }
}

} // namespace
} // namespace Corvel::Audio

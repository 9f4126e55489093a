#pragma once

#include "DataModel/IDynamicPropertyValueLoader.h"
#include "DataModel/IDynamicPropertyValueSaver.h"
#include "Runtime/TTypeInfo.h"

#include <type_traits>

namespace Corvel::DataModel::Objects {
class CMTSharedMetadata;
}

namespace Corvel::Audio {

// Makes a CAudioDataPropertyValue that follows the processing rate from an audio file.
class CAudioFilePropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kClassID = "{1BADA300-3E8C-4F71-8686-DB89C1B49F7F}";
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};

// The same, keeping the file's rate.
class CAudioFilePropertyLoaderNoResample : public virtual DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static constexpr const char* kClassID = "{83EAD553-D0D2-4993-A0CC-CA6DC941E65F}";
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};

// Writes a value's audio data as a float WAV file.
class CAudioFilePropertySaver : public virtual DataModel::Objects::IDynamicPropertyValueSaver
{
public:
    static constexpr const char* kClassID = "{92C3824B-E589-4F40-9ED3-DA4CBBBCD695}";
    bool Save(const DataModel::Objects::IDynamicPropertyValue& value, const char* path) override;
};

// Names "wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader" and
// "aif_file_loader" in the metadata, each making the loader that follows the processing
// rate (resample) or keeps the file's rate. False when one could not be added.
bool RegisterAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata, bool resample);

} // namespace Corvel::Audio

namespace Corvel::Runtime {
template <class C>
    requires(std::is_same_v<C, Audio::CAudioFilePropertyLoader> || std::is_same_v<C, Audio::CAudioFilePropertyLoaderNoResample> ||
             std::is_same_v<C, Audio::CAudioFilePropertySaver>)
struct TTypeInfo<C>
{
    static const char* GetID() { return C::kClassID; }
    static const char* GetName() { return C::kClassID; }
};
} // namespace Corvel::Runtime

/*
 * Turns an audio file into a property value and writes such a value back, and makes both reachable
 * by identifier and by name. The loaders share one path, LoadValue, which wraps the decoded data
 * in a counted holder and hands that to a new value; they differ only in the resampling flag.
 * Identifier registration happens during static initialisation, while the names are added when
 * RegisterAudioFileLoaders is called with a metadata object.
 */
#include "Audio/PluginHost/CAudioFilePropertyLoader.h"

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioDataPropertyValue.h"
#include "Audio/PluginHost/TClassObjectFactory.h"
#include "DataModel/CMTSharedMetadata.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"

#include <new>

namespace Corvel::Runtime {
// The loader and saver interfaces are only ever created by identifier here.
template <>
struct TTypeInfo<DataModel::Objects::IDynamicPropertyValueLoader>
{
    static const char* GetID() { return DataModel::Objects::IDynamicPropertyValueLoader::kInterfaceID; }
    static const char* GetName() { return "DataModel::Objects::IDynamicPropertyValueLoader"; }
};
template <>
struct TTypeInfo<DataModel::Objects::IDynamicPropertyValueSaver>
{
    static const char* GetID() { return DataModel::Objects::IDynamicPropertyValueSaver::kInterfaceID; }
    static const char* GetName() { return "DataModel::Objects::IDynamicPropertyValueSaver"; }
};
} // namespace Corvel::Runtime

namespace Corvel::Audio {

namespace {

using DataModel::Objects::IDynamicPropertyValue;
using DataModel::Objects::IDynamicPropertyValueLoader;
using DataModel::Objects::IDynamicPropertyValueSaver;

template <class C, class I>
bool Register()
{
    return Runtime::RegisterObjectFactory(C::kClassID, I::kInterfaceID, &Runtime::TObjectFactory<C, I>::GetInstance());
}

// Exists for the side effect of its initialiser. The chain stops at the first failure, so later
// classes are then not registered.
[[maybe_unused]] const bool s_LoadersRegistered =
    Register<CAudioFilePropertyLoader, IDynamicPropertyValueLoader>() &&
    Register<CAudioFilePropertyLoaderNoResample, IDynamicPropertyValueLoader>() &&
    Register<CAudioFilePropertySaver, IDynamicPropertyValueSaver>();

IDynamicPropertyValue* LoadValue(const char* path, bool autoResample)
{
    CAudioData* data = LoadAudioFile(path, nullptr, 1, -1);
    if (data == nullptr)
        return nullptr;
    // A failed allocation runs no constructor, so the data still belongs to this function and is
    // deleted below.
    auto* holder = new (std::nothrow) CAudioDataPropertyValue::Holder(static_cast<DSP::IAudioData*>(data));
    if (holder == nullptr)
    {
        delete data;
        return nullptr;
    }
    auto* value = new (std::nothrow) CAudioDataPropertyValue(holder, autoResample);
    // The value would have taken over the holder's count. Without a value that count is still held
    // here, and releasing it gives up the data too.
    if (value == nullptr)
        holder->Release();
    return value;
}

} // namespace

IDynamicPropertyValue* CAudioFilePropertyLoader::Load(const char* path) { return LoadValue(path, true); }

IDynamicPropertyValue* CAudioFilePropertyLoaderNoResample::Load(const char* path) { return LoadValue(path, false); }

bool CAudioFilePropertySaver::Save(const IDynamicPropertyValue& value, const char* path)
{
    // Asks by identifier rather than casting to the class. A value that answers null gives false
    // and no file is written.
    const auto* data = static_cast<const DSP::IAudioData*>(value.GetInterface(CAudioDataPropertyValue::kAudioDataInterfaceID));
    return data != nullptr && WriteWavFile(path, *data);
}

bool RegisterAudioFileLoaders(DataModel::Objects::CMTSharedMetadata& metadata, bool resample)
{
    bool added = true;
    for (const char* name : {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader", "aif_file_loader"})
    {
        // The call stands before "&& added", so the remaining names are still tried after one has
        // failed.
        if (resample)
            added = metadata.AddObjectsFactory(
                        DataModel::Objects::TClassObjectFactory<IDynamicPropertyValueLoader, CAudioFilePropertyLoader>(name)) &&
                    added;
        else
            added = metadata.AddObjectsFactory(
                        DataModel::Objects::TClassObjectFactory<IDynamicPropertyValueLoader,
                                                                CAudioFilePropertyLoaderNoResample>(name)) &&
                    added;
    }
    return added;
}

} // namespace Corvel::Audio

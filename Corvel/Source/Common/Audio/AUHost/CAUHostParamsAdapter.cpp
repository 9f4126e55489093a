/*
 * Builds one CAUHostParamAdapter for each parameter id an Audio Unit lists in its global scope.
 * The constructor asks for the list's size, reads the ids, sizes the array once and only then
 * attaches the elements, because attaching registers their addresses with listeners. If a step
 * fails before that, the collection stays without elements. DetachAll unbinds the elements but
 * keeps them, so pointers from GetAdapter remain good.
 */
#include "Audio/AUHost/CAUHostParamsAdapter.h"

#include "Platform/AudioUnit/AudioUnitHost.h"

#include <memory>
#include <new>

namespace Corvel::Audio::AUHost
{

CAUHostParamsAdapter::CAUHostParamsAdapter(AudioUnit instance)
{
    if (instance == nullptr)
        return;
    UInt32 size = 0;
    Boolean writable = false;
    if (AudioUnitGetPropertyInfo(instance, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                 &writable) != noErr)
        return;
    // The size is in bytes and an id takes four, so 12 bytes announce three parameters.
    const UInt32 announced = size / sizeof(AudioUnitParameterID);
    if (announced == 0)
        return;
    std::unique_ptr<AudioUnitParameterID[]> ids(new (std::nothrow) AudioUnitParameterID[announced]);
    if (ids == nullptr)
        return;
    UInt32 read = announced * sizeof(AudioUnitParameterID);
    if (AudioUnitGetProperty(instance, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.get(),
                             &read) != noErr)
        return;
    // Only the ids the unit actually wrote; never more than it announced.
    const UInt32 written = read / sizeof(AudioUnitParameterID);
    // If 10 ids were announced and 8 written, 8 are used, so no element is bound to an unset id. A
    // reported 12 would be held to the 10 there is room for.
    const auto count = static_cast<std::int32_t>(written < announced ? written : announced);
    // Sized once: descriptors and listeners point into this array.
    GetVector().SetSize(count);
    for (std::int32_t i = 0; i < count; ++i)
        GetVector()[i].AttachAUParameter(instance, ids[static_cast<std::size_t>(i)]);
}

CAUHostParamsAdapter::~CAUHostParamsAdapter() = default;

CAUHostParamAdapter* CAUHostParamsAdapter::GetAdapter(std::int32_t index) // audio thread
{
    if (index < 0 || index >= GetVector().GetCount())
        return nullptr;
    return &GetVector()[index];
}

const CAUHostParamAdapter* CAUHostParamsAdapter::GetAdapter(std::int32_t index) const // audio thread
{
    if (index < 0 || index >= GetVector().GetCount())
        return nullptr;
    return &GetVector()[index];
}

void CAUHostParamsAdapter::DetachAll()
{
    for (std::int32_t i = 0; i < GetVector().GetCount(); ++i)
        GetVector()[i].AttachAUParameter(nullptr, 0);
}

} // namespace Corvel::Audio::AUHost

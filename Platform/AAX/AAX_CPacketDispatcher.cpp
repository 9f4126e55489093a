/*
 * Turns parameter changes into packets posted to the controller. Registration and SetDirty only
 * mark entries in a shared list; Dispatch later walks it in registration order, lets each dirty
 * entry's handler build its bytes and posts them. Registering may come before Initialize, but
 * Dispatch refuses to run until both pointers are set. One mutex guards the list, the pointers and
 * the reused payload buffer.
 */
#include "Platform/AAX/AAX_CPacketDispatcher.h"

#include "Platform/AAX/AAX_CParameterManager.h"
#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IParameter.h"

#include <cstring>

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, AAX_CParameterManager* parameters)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mController = controller;
    mParameters = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field)
{
    return RegisterPacket(identifier, field, &AAX_CPacketDispatcher::StandardHandler);
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field, Handler handler)
{
    // Checked before the packet is built, since its std::string cannot be constructed from a null
    // pointer.
    if (identifier == nullptr || !handler)
        return AAX_ERROR_NULL_OBJECT;
    if (field < 0)
        return AAX_ERROR_INVALID_FIELD_INDEX;
    std::lock_guard<std::mutex> lock(mMutex);
    mPackets.push_back(SPacket{identifier, field, std::move(handler), true});
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID identifier, bool dirty)
{
    if (identifier == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    std::lock_guard<std::mutex> lock(mMutex);
    bool found = false;
    for (SPacket& packet : mPackets)
    {
        // Compares text, not pointers. The loop runs on after a match because one parameter may
        // feed several fields.
        if (packet.identifier == identifier)
        {
            packet.dirty = dirty;
            found = true;
        }
    }
    return found ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

void AAX_CPacketDispatcher::SetAllDirty()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (SPacket& packet : mPackets)
        packet.dirty = true;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    // Held through handlers and posts, so a SetDirty arriving meanwhile waits and its mark
    // survives the clearing below. The mutex is not recursive: a handler must not call back into
    // this dispatcher.
    std::lock_guard<std::mutex> lock(mMutex);
    if (mController == nullptr || mParameters == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;
    AAX_Result result = AAX_SUCCESS;
    for (SPacket& packet : mPackets)
    {
        if (!packet.dirty)
            continue;
        const AAX_IParameter* parameter = mParameters->GetParameterByID(packet.identifier.c_str());
        // Not counted as a failure; the packet stays dirty and goes out once its parameter exists.
        if (parameter == nullptr)
            continue;
        mPayload.clear();
        AAX_Result posted = packet.handler(*parameter, mPayload);
        if (posted == AAX_SUCCESS)
            posted = mController->PostPacket(packet.field, mPayload.data(), static_cast<std::uint32_t>(mPayload.size()));
        // A packet that did not reach the host stays dirty for the next dispatch.
        if (posted == AAX_SUCCESS)
            packet.dirty = false;
        else if (result == AAX_SUCCESS)
            result = posted;
    }
    return result;
}

std::int32_t AAX_CPacketDispatcher::NumPackets() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<std::int32_t>(mPackets.size());
}

AAX_Result AAX_CPacketDispatcher::StandardHandler(const AAX_IParameter& parameter, std::vector<std::uint8_t>& payload)
{
    double value = 0.0;
    if (!parameter.GetValueAsDouble(&value))
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Precision drops to float here: 0.1 is posted as roughly 0.100000001.
    const auto narrow = static_cast<float>(value);
    payload.resize(sizeof(narrow));
    std::memcpy(payload.data(), &narrow, sizeof(narrow));
    return AAX_SUCCESS;
}

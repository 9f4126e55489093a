#pragma once

// Packets that carry parameter values to data ports of the algorithm context. A packet is
// registered for a parameter and a field; when the parameter changes its packet turns dirty,
// and Dispatch posts every dirty packet through the controller.
//
// The standard handler posts the parameter's real value as a 32-bit float (4 bytes).

#include "Platform/AAX/AAX.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class AAX_IController;
class AAX_IParameter;
class AAX_CParameterManager;

class AAX_CPacketDispatcher
{
public:
    // Fills payload from the parameter; a result other than AAX_SUCCESS posts nothing.
    using Handler = std::function<AAX_Result(const AAX_IParameter& parameter, std::vector<std::uint8_t>& payload)>;

    AAX_CPacketDispatcher() = default;

    AAX_CPacketDispatcher(const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator=(const AAX_CPacketDispatcher&) = delete;

    void Initialize(AAX_IController* controller, AAX_CParameterManager* parameters);

    // A packet for identifier on field with the standard handler, dirty from the start.
    AAX_Result RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field);
    AAX_Result RegisterPacket(AAX_CParamID identifier, AAX_CFieldIndex field, Handler handler);
    // Marks the packets of identifier; AAX_ERROR_INVALID_PARAMETER_ID when it has none.
    AAX_Result SetDirty(AAX_CParamID identifier, bool dirty = true);
    void SetAllDirty();
    // Posts every dirty packet whose parameter exists; returns the first failure, or success.
    AAX_Result Dispatch();
    std::int32_t NumPackets() const;

    static AAX_Result StandardHandler(const AAX_IParameter& parameter, std::vector<std::uint8_t>& payload);

private:
    struct SPacket
    {
        std::string identifier;
        AAX_CFieldIndex field = 0;
        Handler handler;
        bool dirty = true;
    };

    mutable std::mutex mMutex;
    std::vector<SPacket> mPackets;
    std::vector<std::uint8_t> mPayload;
    AAX_IController* mController = nullptr;
    AAX_CParameterManager* mParameters = nullptr;
};

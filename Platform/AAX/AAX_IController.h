#pragma once

// The host's controller of one plug-in instance: its formats and sample rate, its latency,
// the packets that reach the algorithm context's data ports, and notifications.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_ITransport;
class AAX_IAutomationDelegate;

class AAX_IController
{
public:
    virtual ~AAX_IController() = default;

    virtual AAX_Result GetSampleRate(AAX_CSampleRate* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetSignalLatency(std::int32_t* samples) const = 0;
    virtual AAX_Result SetSignalLatency(std::int32_t samples) = 0;
    // Copies size bytes of payload into the data port at field; the algorithm sees them from
    // its next block on.
    virtual AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) = 0;
    virtual AAX_Result SendNotification(AAX_CTypeID type, const void* data, std::uint32_t size) = 0;
    AAX_Result SendNotification(AAX_CTypeID type) { return SendNotification(type, nullptr, 0); }
    // The instance's transport and automation; either may be null.
    virtual AAX_ITransport* GetTransport() const = 0;
    virtual AAX_IAutomationDelegate* GetAutomationDelegate() const = 0;
};

/*
 * Keeps a bus descriptor together with its channel range; assignment goes through CopyFrom, which
 * reads the source through its interface, while copy construction takes the fields directly.
 */
#include "Audio/DSP/CBusInfo.h"

namespace Corvel::Audio::DSP {

CBusInfo::CBusInfo()
    : CObjectInfo("")
{
}

// The interfaces are virtual bases, which the most derived class must construct, so they are
// default-built here.
CBusInfo::CBusInfo(const CBusInfo& other)
    : IConstObjectInfo()
    , IObjectInfo()
    , IBusInfo()
    , CObjectInfo(other)
    , firstChannel(other.firstChannel)
    , channelCount(other.channelCount)
{
}

CBusInfo& CBusInfo::operator=(const CBusInfo& other)
{
    if (this != &other)
        CopyFrom(static_cast<const IBusInfo&>(other));
    return *this;
}

CBusInfo::~CBusInfo() = default;

void CBusInfo::CopyFrom(const IBusInfo& other)
{
    CObjectInfo::CopyFrom(static_cast<const IConstObjectInfo&>(other));
    firstChannel = other.GetFirstChannel();
    channelCount = other.GetChannelCount();
}

std::int32_t CBusInfo::GetFirstChannel() const { return firstChannel; }

std::int32_t CBusInfo::GetChannelCount() const { return channelCount; }

} // namespace Corvel::Audio::DSP

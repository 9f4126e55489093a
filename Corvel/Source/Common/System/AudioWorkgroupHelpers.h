#pragma once

#include <cstring>

#include "Platform/AudioWorkgroup/AudioWorkgroup.h"

namespace Corvel::System {

using AudioWorkgroup = Platform::AudioWorkgroup;

// A thread's membership of one workgroup: the join token and the joined
// workgroup (retained), both zero when not joined.
struct CWorkgroupMembership
{
    Platform::AudioWorkgroupJoinToken token{};
    AudioWorkgroup* workgroup = nullptr;
};

// The calling thread's workgroup, retained (the caller releases it), or null.
inline AudioWorkgroup* GetCurrentAudioWorkgroup()
{
    AudioWorkgroup* workgroup = Platform::GetThreadAudioWorkgroup();
    Platform::RetainAudioWorkgroup(workgroup);
    return workgroup;
}

// Joins the calling thread to the workgroup; the membership stays empty when the
// workgroup is null or the join fails.
inline CWorkgroupMembership JoinWorkgroup(AudioWorkgroup* workgroup)
{
    CWorkgroupMembership membership;
    if (workgroup != nullptr && Platform::JoinAudioWorkgroup(workgroup, &membership.token) == 0)
    {
        Platform::RetainAudioWorkgroup(workgroup);
        membership.workgroup = workgroup;
    }
    return membership;
}

inline void LeaveWorkgroup(CWorkgroupMembership& membership)
{
    if (membership.workgroup == nullptr)
        return;
    Platform::LeaveAudioWorkgroup(membership.workgroup, &membership.token);
    std::memset(&membership.token, 0, sizeof(membership.token));
    Platform::ReleaseAudioWorkgroup(membership.workgroup);
    membership.workgroup = nullptr;
}

// Retains the new workgroup before releasing the old, so assigning the one
// already held never frees it.
inline void RetainAssign(AudioWorkgroup*& target, AudioWorkgroup* workgroup)
{
    Platform::RetainAudioWorkgroup(workgroup);
    Platform::ReleaseAudioWorkgroup(target);
    target = workgroup;
}

inline void ReleaseObjCObject(AudioWorkgroup*& workgroup)
{
    Platform::ReleaseAudioWorkgroup(workgroup);
    workgroup = nullptr;
}

} // namespace Corvel::System

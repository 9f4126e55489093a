#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace Corvel::Platform {

// An audio workgroup: threads that join it are scheduled together with the
// host's audio thread. Linux has no such grouping, so a workgroup here is an
// opaque reference-counted handle whose joins only count its members.
struct AudioWorkgroup
{
    std::atomic<std::int32_t> references{1};
    std::atomic<std::int32_t> members{0};
};

// Filled by a join and handed back to the leave.
struct AudioWorkgroupJoinToken
{
    unsigned char opaque[40];
};

namespace Detail {
inline thread_local AudioWorkgroup* t_CurrentWorkgroup = nullptr;
}

// A new workgroup with one reference (what a host hands its plug-ins); null when
// memory runs out.
inline AudioWorkgroup* CreateAudioWorkgroup()
{
    return new (std::nothrow) AudioWorkgroup;
}

inline void RetainAudioWorkgroup(AudioWorkgroup* workgroup)
{
    if (workgroup != nullptr)
        workgroup->references.fetch_add(1, std::memory_order_relaxed);
}

inline void ReleaseAudioWorkgroup(AudioWorkgroup* workgroup)
{
    if (workgroup != nullptr && workgroup->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete workgroup;
}

// 0 when the calling thread has joined; it then counts as a member until it
// leaves with the same token.
inline int JoinAudioWorkgroup(AudioWorkgroup* workgroup, AudioWorkgroupJoinToken* token)
{
    if (workgroup == nullptr || token == nullptr)
        return -1;
    std::memset(token->opaque, 0, sizeof(token->opaque));
    std::memcpy(token->opaque, &workgroup, sizeof(workgroup));
    workgroup->members.fetch_add(1, std::memory_order_acq_rel);
    Detail::t_CurrentWorkgroup = workgroup;
    return 0;
}

inline void LeaveAudioWorkgroup(AudioWorkgroup* workgroup, AudioWorkgroupJoinToken* token)
{
    if (workgroup == nullptr || token == nullptr)
        return;
    AudioWorkgroup* joined = nullptr;
    std::memcpy(&joined, token->opaque, sizeof(joined));
    if (joined != workgroup)
        return;
    workgroup->members.fetch_sub(1, std::memory_order_acq_rel);
    if (Detail::t_CurrentWorkgroup == workgroup)
        Detail::t_CurrentWorkgroup = nullptr;
}

// The workgroup the calling thread has joined, not retained; null when none.
inline AudioWorkgroup* GetThreadAudioWorkgroup()
{
    return Detail::t_CurrentWorkgroup;
}

inline std::int32_t GetAudioWorkgroupMemberCount(const AudioWorkgroup* workgroup)
{
    return workgroup != nullptr ? workgroup->members.load(std::memory_order_acquire) : 0;
}

} // namespace Corvel::Platform

#pragma once

// The host context object plug-ins receive in initialize.

#include <atomic>

#include "Platform/VST3/VST3Base.h"

namespace VST3
{

// Answers FUnknown and IHostApplication, and makes the messages and attribute lists plug-ins
// ask for. The owner deletes it after the plug-in is terminated; references never free it.
class CHostApplication : public IHostApplication
{
public:
    CHostApplication() = default;
    CHostApplication(const CHostApplication&) = delete;
    CHostApplication& operator=(const CHostApplication&) = delete;
    virtual ~CHostApplication() = default;

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override { return ++m_Refs; }
    uint32 release() override { return --m_Refs; }

    // An empty name; hosts name themselves by overriding it.
    tresult getName(String128 name) override;
    // A new CHostMessage for IMessage's class, a new CHostAttributeList for IAttributeList's,
    // each with one reference for the caller.
    tresult createInstance(TUID cid, TUID iid, void** obj) override;

    // Outstanding references beyond the object's own.
    uint32 GetExtraReferences() const { return m_Refs.load() - 1; }

private:
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3

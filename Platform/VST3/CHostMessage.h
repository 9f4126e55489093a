#pragma once

// The message a host creates for a plug-in's component and controller to send each other.

#include <atomic>
#include <string>

#include "Platform/VST3/VST3Controller.h"

namespace VST3
{

class CHostAttributeList;

// Keeps its own copy of the message id and owns one attribute list. Created with one
// reference; the last release deletes it.
class CHostMessage : public IMessage
{
public:
    CHostMessage();
    CHostMessage(const CHostMessage&) = delete;
    CHostMessage& operator=(const CHostMessage&) = delete;

    tresult queryInterface(const char* iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // Null until an id is set.
    FIDString getMessageID() override;
    // A null id clears it.
    void setMessageID(FIDString id) override;
    // The message's own list, without a reference for the caller; null only when memory ran out.
    IAttributeList* getAttributes() override;

protected:
    virtual ~CHostMessage();

private:
    std::string m_Id;
    bool m_HasId = false;
    CHostAttributeList* m_pAttributes = nullptr;
    std::atomic<uint32> m_Refs{1};
};

} // namespace VST3

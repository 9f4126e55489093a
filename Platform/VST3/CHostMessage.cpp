#include "Platform/VST3/CHostMessage.h"

#include <new>

#include "Platform/VST3/CHostAttributeList.h"
#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

CHostMessage::CHostMessage() : m_pAttributes(new (std::nothrow) CHostAttributeList) {}

CHostMessage::~CHostMessage()
{
    if (m_pAttributes != nullptr)
        m_pAttributes->release();
}

tresult CHostMessage::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IMessage>(this, iid, obj);
}

uint32 CHostMessage::addRef()
{
    return ++m_Refs;
}

uint32 CHostMessage::release()
{
    const uint32 left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

FIDString CHostMessage::getMessageID()
{
    return m_HasId ? m_Id.c_str() : nullptr;
}

void CHostMessage::setMessageID(FIDString id)
{
    m_HasId = false;
    if (id == nullptr)
    {
        m_Id.clear();
        return;
    }
    try
    {
        m_Id = id;
        m_HasId = true;
    }
    catch (const std::bad_alloc&)
    {
        m_Id.clear();
    }
}

IAttributeList* CHostMessage::getAttributes()
{
    return m_pAttributes;
}

} // namespace VST3

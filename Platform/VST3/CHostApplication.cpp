#include "Platform/VST3/CHostApplication.h"

#include <new>

#include "Platform/VST3/CHostAttributeList.h"
#include "Platform/VST3/CHostMessage.h"
#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

namespace
{

// Whether a new object made for classId may be handed out as the requested interface.
bool Answers(const Iid& classId, const char* iid)
{
    return classId.Equals(iid) || FUnknown::iid.Equals(iid);
}

} // namespace

tresult CHostApplication::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IHostApplication>(this, iid, obj);
}

tresult CHostApplication::getName(String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    name[0] = 0;
    return kResultOk;
}

tresult CHostApplication::createInstance(TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    if (IMessage::iid.Equals(cid))
    {
        if (!Answers(IMessage::iid, iid))
            return kNoInterface;
        auto* message = new (std::nothrow) CHostMessage;
        if (message == nullptr || message->getAttributes() == nullptr)
        {
            if (message != nullptr)
                message->release();
            return kOutOfMemory;
        }
        *obj = static_cast<IMessage*>(message);
        return kResultOk;
    }
    if (IAttributeList::iid.Equals(cid))
    {
        if (!Answers(IAttributeList::iid, iid))
            return kNoInterface;
        auto* list = new (std::nothrow) CHostAttributeList;
        if (list == nullptr)
            return kOutOfMemory;
        *obj = static_cast<IAttributeList*>(list);
        return kResultOk;
    }
    return kResultFalse;
}

} // namespace VST3

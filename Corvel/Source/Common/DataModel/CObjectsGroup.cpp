#include "DataModel/CObjectsGroup.h"

#include "Core/CCharString.h"
#include "DataModel/ModelInterfaceIDs.h"

#include <new>
#include <vector>

namespace Corvel::DataModel {

namespace {

namespace IDs = ModelInterfaceIDs;

const Core::IValueChangedEventProvider* ValueFacet(const Runtime::IDynamicObject& object)
{
    return static_cast<const Core::IValueChangedEventProvider*>(object.GetInterface(IDs::kValueChangedEventProvider));
}

const Core::IConstCapture* CaptureFacet(const Runtime::IDynamicObject& object)
{
    return static_cast<const Core::IConstCapture*>(object.GetInterface(IDs::kConstCapture));
}

// Removes one connection of the listener, so that an object that is a member
// under two names keeps forwarding through the other.
void DisconnectOnce(Core::IEventProvider& provider, Core::ICommand& listener)
{
    Core::ICommand* command = &listener;
    provider.Disconnect(command, false);
}

} // namespace

CObjectsGroup::CObjectsGroup()
    : m_MemberAddedListener(this, &CObjectsGroup::OnMemberAdded)
    , m_MemberRemovedListener(this, &CObjectsGroup::OnMemberRemoved)
    , m_MemberValueListener(this, &CObjectsGroup::OnMemberValueChanged)
    , m_MemberBegunListener(this, &CObjectsGroup::OnMemberCaptureBegun)
    , m_MemberEndedListener(this, &CObjectsGroup::OnMemberCaptureEnded)
{
    m_Objects.GetObjectAddedEvent().Connect(m_MemberAddedListener);
    m_Objects.GetObjectRemovedEvent().Connect(m_MemberRemovedListener);
}

CObjectsGroup::~CObjectsGroup()
{
    m_Objects.RemoveAll();
    m_Objects.GetObjectAddedEvent().DisconnectAll(&m_MemberAddedListener);
    m_Objects.GetObjectRemovedEvent().DisconnectAll(&m_MemberRemovedListener);
}

void CObjectsGroup::RemoveAllObjects()
{
    m_Objects.RemoveAll();
}

const IConstObjectInfo& CObjectsGroup::GetInfo() const
{
    return m_Info;
}

IObjectInfo& CObjectsGroup::GetInfo()
{
    return m_Info;
}

const Runtime::IConstDynamicObjectsDictionary& CObjectsGroup::GetObjects() const
{
    return m_Objects;
}

bool CObjectsGroup::AddObject(const char* name, Runtime::IDynamicObject* object)
{
    return m_Objects.AddObject(name, object, 0);
}

void CObjectsGroup::RemoveObject(const char* name)
{
    m_Objects.RemoveObject(name);
}

Runtime::IDynamicObjectsDictionary& CObjectsGroup::GetObjects()
{
    return m_Objects;
}

Core::IEventProvider& CObjectsGroup::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

Core::IEventProvider& CObjectsGroup::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CObjectsGroup::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CObjectsGroup::IsCaptured() const
{
    return m_CapturedCount > 0;
}

void CObjectsGroup::BeginCapture()
{
    CaptureMembers(true);
}

void CObjectsGroup::EndCapture()
{
    CaptureMembers(false);
}

void CObjectsGroup::CaptureMembers(bool begin)
{
    // The group's listeners run inside each member's call and may change the
    // members, so the walk goes by name over a copy of the names.
    std::vector<Core::CCharString> names;
    try {
        Containers::IConstValueIterator<const char*>* iterator = m_Objects.NewNameIterator();
        if (iterator == nullptr)
            return;
        for (iterator->First(); !iterator->IsEnd(); iterator->Next())
            names.emplace_back(iterator->GetCurrent());
        delete iterator;
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const Core::CCharString& name : names) {
        Runtime::IDynamicObject* member = m_Objects.GetObject(name.GetString());
        if (member == nullptr)
            continue;
        auto* capture = static_cast<Core::ICapture*>(member->GetInterface(IDs::kCapture));
        if (capture == nullptr)
            continue;
        if (begin)
            capture->BeginCapture();
        else
            capture->EndCapture();
    }
}

void CObjectsGroup::OnMemberAdded(Entry& entry)
{
    if (entry.object == nullptr)
        return;
    if (const Core::IValueChangedEventProvider* value = ValueFacet(*entry.object))
        value->GetValueChangedEvent().Connect(m_MemberValueListener);
    if (const Core::IConstCapture* capture = CaptureFacet(*entry.object)) {
        capture->GetCaptureBegunEvent().Connect(m_MemberBegunListener);
        capture->GetCaptureEndedEvent().Connect(m_MemberEndedListener);
        if (capture->IsCaptured())
            OnMemberCaptureBegun();
    }
}

void CObjectsGroup::OnMemberRemoved(Entry& entry)
{
    if (entry.object == nullptr)
        return;
    if (const Core::IValueChangedEventProvider* value = ValueFacet(*entry.object))
        DisconnectOnce(value->GetValueChangedEvent(), m_MemberValueListener);
    if (const Core::IConstCapture* capture = CaptureFacet(*entry.object)) {
        DisconnectOnce(capture->GetCaptureBegunEvent(), m_MemberBegunListener);
        DisconnectOnce(capture->GetCaptureEndedEvent(), m_MemberEndedListener);
        if (capture->IsCaptured())
            OnMemberCaptureEnded();
    }
}

void CObjectsGroup::OnMemberValueChanged()
{
    m_ValueChangedEvent.Notify();
}

void CObjectsGroup::OnMemberCaptureBegun()
{
    if (m_CapturedCount++ == 0)
        m_CaptureBegunEvent.Notify();
}

void CObjectsGroup::OnMemberCaptureEnded()
{
    // A member whose gesture ends without having begun must not drive the count negative.
    if (m_CapturedCount == 0)
        return;
    if (--m_CapturedCount == 0)
        m_CaptureEndedEvent.Notify();
}

} // namespace Corvel::DataModel

#pragma once

#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/CDynamicObjectsDictionary.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/IObjectsGroup.h"

#include <cstdint>

namespace Corvel::DataModel {

// Forwards every member's value change as its own, reports one edit gesture while
// any member is being edited, and begins or ends the gesture on all members at
// once. Single-threaded: the group and its members live on the model's thread.
class CObjectsGroup : public virtual IObjectsGroup
{
public:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    CObjectsGroup();
    // Removes every member first, so no listener stays on a surviving member.
    ~CObjectsGroup() override;
    CObjectsGroup(const CObjectsGroup&) = delete;
    CObjectsGroup& operator=(const CObjectsGroup&) = delete;

    void RemoveAllObjects() override;
    const IConstObjectInfo& GetInfo() const override;
    IObjectInfo& GetInfo() override;
    const Runtime::IConstDynamicObjectsDictionary& GetObjects() const override;
    bool AddObject(const char* name, Runtime::IDynamicObject* object) override;
    void RemoveObject(const char* name) override;
    Runtime::IDynamicObjectsDictionary& GetObjects() override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    void OnMemberAdded(Entry& entry);
    void OnMemberRemoved(Entry& entry);
    void OnMemberValueChanged();
    void OnMemberCaptureBegun();
    void OnMemberCaptureEnded();
    // Begins (true) or ends the capture of every member that can be captured.
    void CaptureMembers(bool begin);

    CObjectInfo m_Info;
    Runtime::CDynamicObjectsDictionary m_Objects;
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    Core::TArgCommand<CObjectsGroup, Entry&> m_MemberAddedListener;
    Core::TArgCommand<CObjectsGroup, Entry&> m_MemberRemovedListener;
    Core::TCommand<CObjectsGroup> m_MemberValueListener;
    Core::TCommand<CObjectsGroup> m_MemberBegunListener;
    Core::TCommand<CObjectsGroup> m_MemberEndedListener;
    std::int32_t m_CapturedCount = 0;
};

} // namespace Corvel::DataModel

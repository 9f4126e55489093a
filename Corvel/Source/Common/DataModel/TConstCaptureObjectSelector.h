#pragma once

#include "Core/CEventProviderWrapper.h"
#include "Core/TCommand.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConstCaptureObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace Corvel::DataModel {

namespace SelectorDetail {

// The value type and descriptor interface of a model object interface.
template <class Object>
struct TObjectArguments;

template <class T, class IConstXInfo>
struct TObjectArguments<TIConstCaptureObject<T, IConstXInfo>>
{
    using Value = T;
    using Info = IConstXInfo;
};

template <class T, class IConstXInfo>
struct TObjectArguments<TICaptureObject<T, IConstXInfo>>
{
    using Value = T;
    using Info = IConstXInfo;
};

} // namespace SelectorDetail

// A model object that stands for one object of a list, chosen by an index: reads,
// the descriptor, the value-changed event and the capture events are those of the
// selected target, seen through relays whose sources switch with the selection.
// Owns neither its targets nor copies of their values. Takes no locks: used on the
// thread of its model.
template <class IConstObject, class CInfo, class Target>
class TConstCaptureObjectSelector : public virtual IConstObject, public virtual Core::IDisconnect
{
public:
    using ValueType = typename SelectorDetail::TObjectArguments<IConstObject>::Value;
    using IConstInfo = typename SelectorDetail::TObjectArguments<IConstObject>::Info;

    TConstCaptureObjectSelector() = default;
    TConstCaptureObjectSelector(const TConstCaptureObjectSelector&) = delete;
    TConstCaptureObjectSelector& operator=(const TConstCaptureObjectSelector&) = delete;

    // A selection still made detaches, refreshes the descriptor and notifies.
    ~TConstCaptureObjectSelector() override { TConstCaptureObjectSelector::SetSelectedIndex(-1); }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_ValueChangedRelay; }

    ValueType GetValue() const override
    {
        CForwardScope scope(*this);
        if (const Target* target = scope.Get())
            return target->GetValue();
        return TCaptureObjectKind<IConstInfo>::GetDefault(m_Info);
    }

    const IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstInfo& GetInfo() const override { return m_Info; }

    // Null without a valid selection.
    char* GetValueAsText() const override
    {
        CForwardScope scope(*this);
        const Target* target = scope.Get();
        return target != nullptr ? target->GetValueAsText() : nullptr;
    }

    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_CaptureBegunRelay; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_CaptureEndedRelay; }
    bool IsCaptured() const override { return IsTargetCaptured(); }

    // Appends the target; the selection, relays and descriptor stay as they are. The
    // selector itself is refused: reading it would recurse without end.
    virtual void AddTarget(Target* target)
    {
        if (target != nullptr && dynamic_cast<const void*>(target) == dynamic_cast<const void*>(this))
            return;
        if (m_Targets.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return;
        try
        {
            m_Targets.push_back(target);
        }
        catch (const std::bad_alloc&)
        {
            // The entry is lost, as an identifier that did not resolve would be.
        }
    }

    // A request past the end stores the list length (no target), a negative one -1.
    virtual void SetSelectedIndex(int requested)
    {
        const int index = std::max(std::min(requested, GetTargetCount()), -1);
        if (index == m_SelectedIndex)
            return;
        if (const Target* previous = GetSelectedTarget())
            previous->GetObjectInfo().GetEventProvider().DisconnectAll(&m_RefreshCommand);
        const bool wasCaptured = IsTargetCaptured();
        m_SelectedIndex = index;
        if (const Target* target = GetSelectedTarget())
        {
            m_CaptureBegunRelay.SetProvider(&target->GetCaptureBegunEvent());
            m_CaptureEndedRelay.SetProvider(&target->GetCaptureEndedEvent());
            m_ValueChangedRelay.SetProvider(&target->GetValueChangedEvent());
            target->GetObjectInfo().GetEventProvider().Connect(m_RefreshCommand);
        }
        else
        {
            DetachRelays();
        }
        UpdateInfo();

        // One value change per switch, framed by the gesture that starts or stops with it.
        const bool captured = IsTargetCaptured();
        if (wasCaptured)
        {
            m_ValueChangedRelay.Notify();
            if (!captured)
                m_CaptureEndedRelay.Notify();
        }
        else
        {
            if (captured)
                m_CaptureBegunRelay.Notify();
            m_ValueChangedRelay.Notify();
        }
    }

    virtual int GetSelectedIndex() const { return m_SelectedIndex; }
    virtual bool IsTargetValid() const { return GetSelectedTarget() != nullptr; }

    // Detaches from the target and empties the list without notifying; the descriptor
    // keeps its last copy, with a metadata copy of its own, as the target may go first.
    void Disconnect() override
    {
        if (const Target* target = GetSelectedTarget())
            target->GetObjectInfo().GetEventProvider().DisconnectAll(&m_RefreshCommand);
        DetachRelays();
        m_Targets.clear();
        m_SelectedIndex = -1;
        if (m_Info.GetMetadata() != nullptr)
        {
            const CObjectInfo kept(static_cast<const IConstObjectInfo&>(m_Info));
            m_Info.CopyInfoFrom(kept);
        }
    }

protected:
    using TargetPointer = Target*;

    // The selected target, or null when the selection is not valid.
    Target* GetSelectedTarget() const
    {
        if (m_SelectedIndex < 0 || m_SelectedIndex >= GetTargetCount())
            return nullptr;
        return m_Targets[static_cast<std::size_t>(m_SelectedIndex)];
    }

    // Guards every call forwarded to the target: a chain of selectors that leads back
    // to one of them meets it busy and gets no target, instead of recursing.
    class CForwardScope
    {
    public:
        explicit CForwardScope(const TConstCaptureObjectSelector& selector)
            : m_Selector(selector), m_Entered(!selector.m_Forwarding)
        {
            if (!m_Entered)
                m_Selector.m_LoopMet = true;
            m_Selector.m_Forwarding = true;
        }
        ~CForwardScope()
        {
            if (m_Entered)
                m_Selector.m_Forwarding = false;
        }
        CForwardScope(const CForwardScope&) = delete;
        CForwardScope& operator=(const CForwardScope&) = delete;

        TargetPointer Get() const
        {
            return m_Entered ? m_Selector.GetSelectedTarget() : nullptr;
        }

    private:
        const TConstCaptureObjectSelector& m_Selector;
        bool m_Entered;
    };

private:
    int GetTargetCount() const { return static_cast<int>(m_Targets.size()); }

    bool IsTargetCaptured() const
    {
        CForwardScope scope(*this);
        const Target* target = scope.Get();
        return target != nullptr && target->IsCaptured();
    }

    // Whether the target stands, through other selectors, for this one. Selectors in a
    // loop would copy each other's descriptors, and borrow metadata that the copies
    // release under them: they show the default descriptor instead.
    bool LeadsBackHere(const Target& target) const
    {
        CForwardScope scope(*this);
        m_LoopMet = false;
        (void)target.IsCaptured();
        return m_LoopMet;
    }

    void DetachRelays()
    {
        m_CaptureBegunRelay.SetProvider(nullptr);
        m_CaptureEndedRelay.SetProvider(nullptr);
        m_ValueChangedRelay.SetProvider(nullptr);
    }

    // The target's descriptor sharing its metadata, or the default descriptor.
    void UpdateInfo()
    {
        const Target* target = GetSelectedTarget();
        if (target != nullptr && !LeadsBackHere(*target))
        {
            const IConstInfo& info = target->GetInfo();
            m_Info.CopyFrom(info);
            m_Info.AttachMetadata(info.GetMetadata(), false);
            return;
        }
        const CInfo defaults;
        m_Info.CopyFrom(static_cast<const IConstInfo&>(defaults));
    }

    mutable Core::CEventProviderWrapper m_ValueChangedRelay;
    mutable Core::CEventProviderWrapper m_CaptureBegunRelay;
    mutable Core::CEventProviderWrapper m_CaptureEndedRelay;
    CInfo m_Info;
    Core::TCommand<TConstCaptureObjectSelector> m_RefreshCommand{this, &TConstCaptureObjectSelector::UpdateInfo};
    std::vector<Target*> m_Targets;
    std::int32_t m_SelectedIndex = -1;
    mutable bool m_Forwarding = false;
    mutable bool m_LoopMet = false;
};

} // namespace Corvel::DataModel

/*
 * Keeps the elements of one scope in an owned list that changes only at its end, so an element's
 * number is its index, and answers lookups outside the list with null.
 */
#include "Platform/AudioUnit/AUScope.h"

#include "Platform/AudioUnit/AUBase.h"

AUScope::~AUScope() = default;

void AUScope::Initialize(AUBase* creator, AudioUnitScope scope, UInt32 numberElements)
{
    m_Creator = creator;
    m_Scope = scope;
    if (numberElements != 0)
        SetNumberOfElements(numberElements);
}

OSStatus AUScope::SetNumberOfElements(UInt32 numberElements)
{
    if (m_Creator == nullptr)
        return kAudioUnitErr_InvalidScope;
    while (m_Elements.size() > numberElements)
        m_Elements.pop_back();
    // The next number is the current size: growing from 1 to 3 asks the creator for elements 1 and
    // 2. When it returns null, the elements already added stay.
    while (m_Elements.size() < numberElements)
    {
        AUElement* made = m_Creator->CreateElement(m_Scope, static_cast<AudioUnitElement>(m_Elements.size()));
        if (made == nullptr)
            return memFullErr;
        m_Elements.emplace_back(made);
    }
    return noErr;
}

AUElement* AUScope::GetElement(UInt32 index) const
{
    return index < m_Elements.size() ? m_Elements[index].get() : nullptr;
}

AUIOElement* AUScope::GetIOElement(UInt32 index) const
{
    AUElement* element = GetElement(index);
    return element != nullptr ? element->AsIOElement() : nullptr;
}

OSStatus AUScope::RemoveAudioChannelLayout(AudioUnitElement element)
{
    AUIOElement* io = GetIOElement(element);
    if (io == nullptr)
        return kAudioUnitErr_InvalidElement;
    return io->RemoveAudioChannelLayout();
}

#pragma once

// One scope of a unit (global, input or output) and its elements, which the unit makes
// through its CreateElement hook. Element counts change only outside rendering.

#include <memory>
#include <vector>

#include "Platform/AudioUnit/AUElement.h"
#include "Platform/AudioUnit/AUIOElement.h"

class AUScope
{
public:
    AUScope() = default;
    AUScope(const AUScope&) = delete;
    AUScope& operator=(const AUScope&) = delete;
    ~AUScope();

    void Initialize(AUBase* creator, AudioUnitScope scope, UInt32 numberElements);
    AudioUnitScope GetScope() const { return m_Scope; }

    UInt32 GetNumberOfElements() const { return static_cast<UInt32>(m_Elements.size()); }
    // Grows through the unit's CreateElement, shrinks by destroying the last elements.
    OSStatus SetNumberOfElements(UInt32 numberElements);

    // Null when the element does not exist.
    AUElement* GetElement(UInt32 index) const;
    AUIOElement* GetIOElement(UInt32 index) const;

    // Drops the element's stored channel layout; kAudioUnitErr_InvalidElement when the
    // element is missing or not an input or output element.
    OSStatus RemoveAudioChannelLayout(AudioUnitElement element);

private:
    AUBase* m_Creator = nullptr;
    AudioUnitScope m_Scope = kAudioUnitScope_Global;
    std::vector<std::unique_ptr<AUElement>> m_Elements;
};

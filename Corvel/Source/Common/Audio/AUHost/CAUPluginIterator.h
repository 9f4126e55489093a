#pragma once

#include "Audio/AUHost/CAUComponentID.h"
#include "Audio/AUHost/CAUPluginPropertyValueFactory.h"
#include "Audio/PluginHost/PluginShellSelection.h"
#include "Core/CCharString.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::AUHost {

// One Audio Unit component a bundle declares and the system knows.
struct CAUComponentEntry
{
    CAUComponentID id;
    // The component's name without its "Maker:" prefix; empty when unreadable.
    Core::CCharString name;
};

// Lists a factory for each Audio Unit component a component bundle declares. The bundle
// is scanned by First while nothing was found yet, so a bundle that gave nothing is
// scanned again at the next First.
class CAUPluginIterator : public PluginHost::PluginFactoryIterator
{
public:
    explicit CAUPluginIterator(const char* bundlePath);
    CAUPluginIterator(const CAUPluginIterator&) = delete;
    CAUPluginIterator& operator=(const CAUPluginIterator&) = delete;
    ~CAUPluginIterator() override = default;

    bool IsEnd() const override { return m_Index < 0; }
    void SetEnd() override { m_Index = -1; }
    void First() override;
    void Next() override;
    // The factory of the current component; valid until the next move. Callers that keep
    // it clone it.
    const PluginHost::IAudioPluginPropertyValueFactory& Get() const override;
    const CAUPluginPropertyValueFactory& GetFactory() const;

    // The components found by the last scan.
    const std::vector<CAUComponentEntry>& GetComponents() const { return m_Components; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Components.size()); }

private:
    mutable CAUPluginPropertyValueFactory m_Factory;
    Core::CCharString m_BundlePath;
    std::int32_t m_Index = -1;
    std::vector<CAUComponentEntry> m_Components;
};

// The registered Audio Unit components (effects, generators, music effects, MIDI
// processors, instruments, panners) that the bundle's "AudioComponents" list declares,
// in its order; empty for an empty path or a path that is no bundle. Legacy component
// resources are not read: the platform has no resource maps.
std::vector<CAUComponentEntry> ScanAUComponentBundle(const char* bundlePath);

} // namespace Corvel::Audio::AUHost

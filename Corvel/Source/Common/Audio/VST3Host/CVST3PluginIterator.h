#pragma once

#include "Audio/VST3Host/CVST3PluginAdapter.h"
#include "Audio/VST3Host/CVST3PluginPropertyValueFactory.h"
#include "Audio/PluginHost/PluginShellSelection.h"

namespace Corvel::Audio::VST3Host {

// Lists a factory for each audio class of one module. The module is opened by First
// and closed by SetEnd or the destructor.
class CVST3PluginIterator : public PluginHost::PluginFactoryIterator
{
public:
    explicit CVST3PluginIterator(const char* modulePath);
    CVST3PluginIterator(const CVST3PluginIterator&) = delete;
    CVST3PluginIterator& operator=(const CVST3PluginIterator&) = delete;
    ~CVST3PluginIterator() override = default;

    bool IsEnd() const override { return m_Classes.IsDone(); }
    void SetEnd() override { m_Classes.Finish(); }
    void First() override;
    void Next() override;
    // The factory of the current class; valid until the next move or the iterator's end.
    const PluginHost::IAudioPluginPropertyValueFactory& Get() const override { return m_Factory; }
    const CVST3PluginPropertyValueFactory& GetFactory() const { return m_Factory; }

private:
    // The factory takes the current class's identifier and name.
    void Update();

    CVST3PluginPropertyValueFactory m_Factory;
    CVST3PluginAdapter::CVST3ShellIterator m_Classes;
};

} // namespace Corvel::Audio::VST3Host

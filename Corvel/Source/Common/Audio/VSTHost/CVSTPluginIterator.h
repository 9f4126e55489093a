#pragma once

#include "Audio/PluginHost/PluginShellSelection.h"
#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Audio/VSTHost/CVSTPluginPropertyValueFactory.h"

namespace Corvel::Audio::VSTHost {

// Lists a factory for each plug-in of one module: the plug-in itself, or each
// sub-plug-in of a shell. The module is opened by First and closed by SetEnd or the
// destructor.
class CVSTPluginIterator : public PluginHost::PluginFactoryIterator
{
public:
    explicit CVSTPluginIterator(const char* modulePath);
    CVSTPluginIterator(const CVSTPluginIterator&) = delete;
    CVSTPluginIterator& operator=(const CVSTPluginIterator&) = delete;
    ~CVSTPluginIterator() override = default;

    bool IsEnd() const override { return m_Plugins.IsDone(); }
    void SetEnd() override { m_Plugins.Finish(); }
    void First() override;
    void Next() override;
    // The factory of the current plug-in; valid until the next move or the iterator's end.
    const PluginHost::IAudioPluginPropertyValueFactory& Get() const override { return m_Factory; }
    const CVSTPluginPropertyValueFactory& GetFactory() const { return m_Factory; }

private:
    // The factory takes the current plug-in's id and name.
    void Update();

    CVSTPluginPropertyValueFactory m_Factory;
    CVSTPluginAdapter::CVSTShellIterator m_Plugins;
};

} // namespace Corvel::Audio::VSTHost

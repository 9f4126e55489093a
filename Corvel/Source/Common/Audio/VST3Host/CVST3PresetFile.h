#pragma once

#include "Core/CCharString.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host {

class CVST3AudioProcessor;
class CVST3HostParamsAdapter;

// The native preset files (".vstpreset") of a hosted VST3 plug-in: its component state and,
// with a controller, the controller's state, under the plug-in's class id.
class CVST3PresetFile : public virtual DataModel::IFileLoader, public virtual DataModel::IFileSaver
{
public:
    // Neither object is owned nor referenced; Detach before they are released.
    CVST3PresetFile(const VST3::Iid& classId, VST3::IComponent* component, VST3::IEditController* controller);
    CVST3PresetFile(const CVST3PresetFile&) = delete;
    CVST3PresetFile& operator=(const CVST3PresetFile&) = delete;

    // "*.vstpreset"
    const char* GetFileTypes() const override;
    // ~/.vst3/presets when it exists, else ~/.vst3; empty without a home folder.
    const char* GetDefaultFolder() const override;

    // False without a component, for a file that cannot be opened, a malformed file, one of
    // another class, or a state the plug-in refuses.
    bool Load(const char* path) override;
    // Replaces the file. False without a component, when the file cannot be created, the
    // component gives no state or a write fails (the file is then incomplete).
    bool Save(const char* path) override;
    // The hosted parameters whose value cache a load goes behind (not owned; may be null).
    void SetParameters(CVST3HostParamsAdapter* parameters) { m_pParameters = parameters; }
    // The processing that a save first brings the pending edits to (not owned; may be null).
    void SetProcessor(CVST3AudioProcessor* processor) { m_pProcessor = processor; }
    // Forgets the component, the controller, the parameters and the processing.
    void Detach();

private:
    VST3::Iid m_ClassId;
    VST3::IComponent* m_pComponent;
    VST3::IEditController* m_pController;
    CVST3HostParamsAdapter* m_pParameters = nullptr;
    CVST3AudioProcessor* m_pProcessor = nullptr;
    Core::CCharString m_DefaultFolder;
};

} // namespace Corvel::Audio::VST3Host

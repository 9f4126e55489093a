#pragma once

#include "Core/CCharString.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"

namespace Corvel::Audio::AUHost {

// The native preset files (".aupreset") of a hosted Audio Unit: its class info stored as an
// XML property list.
class CAUPresetFile : public virtual DataModel::IFileLoader, public virtual DataModel::IFileSaver
{
public:
    // The instance is not owned and must outlive this object. The default folder is found
    // here, once.
    explicit CAUPresetFile(AudioUnit instance);
    CAUPresetFile(const CAUPresetFile&) = delete;
    CAUPresetFile& operator=(const CAUPresetFile&) = delete;
    ~CAUPresetFile() override = default;

    // "*.aupreset"
    const char* GetFileTypes() const override;
    // The user's library folder + "Audio/Presets" when it exists, else + "Audio".
    const char* GetDefaultFolder() const override;

    // Applies the file's property list as the Audio Unit's class info. False, with the
    // Audio Unit untouched, for a path or file that cannot be read or data that is no
    // property list; false also when the Audio Unit refuses the class info.
    bool Load(const char* path) override;
    // Writes the Audio Unit's class info as an XML property list. False, with no file
    // written, when the Audio Unit gives no class info; false when the file cannot be
    // written.
    bool Save(const char* path) override;

private:
    AudioUnit m_Instance;
    Core::CCharString m_DefaultFolder;
};

} // namespace Corvel::Audio::AUHost

#pragma once

#include "Core/CCharString.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"

namespace Corvel::Platform::VST2 {
struct AEffect;
}

namespace Corvel::Audio::VSTHost {

// The native preset files of a hosted VST 2 effect: one program (".fxp") or a bank of
// every program (".fxb"), as parameter values or as the effect's opaque chunk. It speaks
// to the effect only through its record (dispatcher, parameter functions, fields).
//
// Files written carry the real byte size (everything after the size field) in each
// record header. Reading refuses a file made for another effect (unique identifier),
// and checks every size and count against the file before anything reaches the effect;
// counts beyond the effect's own parameters or programs are cut to them.
class CVSTPresetFile : public virtual DataModel::IFileLoader, public virtual DataModel::IFileSaver
{
public:
    // The effect is not owned and must outlive this object.
    explicit CVSTPresetFile(Platform::VST2::AEffect* effect);
    CVSTPresetFile(const CVSTPresetFile&) = delete;
    CVSTPresetFile& operator=(const CVSTPresetFile&) = delete;

    // "*.fxp;*.fxb"
    const char* GetFileTypes() const override;
    // The user's library folder + "Audio/Presets" when it exists, else + "Audio".
    const char* GetDefaultFolder() const override;

    // Applies the file to the effect. False, with nothing handed to the effect, for a
    // file it cannot read, a foreign file, or a malformed one (a bank with a malformed
    // record of a program other than the current one among them). A malformed record of
    // the current program is skipped.
    bool Load(const char* path) override;
    // A bank when the extension (from the last '.') is ".fxb", else the current program.
    // False, with the effect untouched, when the file cannot be created; false also when
    // the effect's data does not fit the format or a write fails (the file is then
    // incomplete). A parameter bank leaves the effect on its program with its values.
    bool Save(const char* path) override;

private:
    Platform::VST2::AEffect* m_pEffect;
    Core::CCharString m_DefaultFolder;
};

} // namespace Corvel::Audio::VSTHost

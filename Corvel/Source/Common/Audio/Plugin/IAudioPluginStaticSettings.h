#pragma once

#include "Containers/IConstVector.h"
#include "DataModel/IConstParamInfo.h"

namespace Corvel::Audio::Plugin {

class CAudioPluginDefaultSettings;
class IAudioPluginDataPath;

// The settings that every instance of a deliverable shares in one process: its file
// paths and the user's default settings.
class IAudioPluginStaticSettings
{
public:
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;

    // The first call hands the parameter lists to the default settings and loads the
    // preferences file; later calls do nothing. Safe from any thread: a caller that
    // comes while the first one loads waits for it.
    virtual void Init(const ParamInfos& inputs, const ParamInfos& outputs) = 0;
    virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual const IAudioPluginDataPath& GetFilePaths() const = 0;
    virtual ~IAudioPluginStaticSettings() = default;
};

} // namespace Corvel::Audio::Plugin

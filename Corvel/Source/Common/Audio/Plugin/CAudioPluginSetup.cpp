#include "Audio/Plugin/CAudioPluginSetup.h"

namespace Corvel::Audio::Plugin {

void InitPluginSettingsRecord(CAudioPluginSetup& record)
{
    record = CAudioPluginSetup();
}

} // namespace Corvel::Audio::Plugin

#pragma once

#include "DataModel/INamedObjectsFactory.h"

namespace Corvel::Audio::Plugin {

// A custom property value that looks settings up in the application's preferences
// (a hosted format's slot finds its plug-in folders there).
class IPreferencesConnect
{
public:
    static constexpr const char* kInterfaceID = "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}";

    // The preferences are valid for the call only; the value keeps what it made of them.
    virtual void ConnectPreferences(const Runtime::INamedObjectsFactory& preferences) = 0;
    virtual void DisconnectPreferences() = 0;
    virtual ~IPreferencesConnect() = default;
};

} // namespace Corvel::Audio::Plugin

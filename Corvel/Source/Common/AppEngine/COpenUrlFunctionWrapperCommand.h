#pragma once

#include "Core/ICommand.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IDisconnect.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConnect.h"

#include <string>
#include <vector>

namespace Corvel::AppEngine
{

// The command of the URL action: opens the current text of a connected string with
// the system's handler for it. The text comes from the skin or from a model value, so
// only http, https and mailto URLs and files inside the skin's folders are handed on;
// anything else (another scheme, a relative path, an option-like text) is ignored.
class COpenUrlFunctionWrapperCommand
    : public virtual Core::ICommand,
      public virtual Core::IDisconnect,
      public virtual Core::TIConnect<
          DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>>
{
public:
    using IConstCaptureString =
        DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>;

    COpenUrlFunctionWrapperCommand() = default;

    // Opens the string's value as it is now; nothing when no string is connected.
    void Execute() override;
    // The value is read only when the command runs; not owned.
    void Connect(IConstCaptureString* string) override { m_pString = string; }
    void Disconnect() override { m_pString = nullptr; }

    // A folder whose files (symbolic links resolved) may be opened; one that does not
    // exist is ignored. False when it was ignored.
    bool AddAllowedFolder(const char* folder);

    // Whether the text may be handed to the system's open command.
    bool IsOpenable(const char* text) const;

private:
    IConstCaptureString* m_pString = nullptr;
    std::vector<std::string> m_Folders; // resolved, without trailing '/'
};

} // namespace Corvel::AppEngine

#include "AppEngine/SkinLoadReport.h"

#include "AppEngine/MessageBoxes.h"
#include "Core/CCharString.h"
#include "Core/CMemMessageLog.h"
#include "Core/IMessageLog.h"
#include "System/CFileMessageLog.h"
#include "System/PathHelpers.h"

namespace Corvel::AppEngine {

namespace {

using Core::MessageType::kError;
using Core::MessageType::kWarning;
using Core::MessageType::kInformation;

constexpr unsigned int kMaxAlertLines = 100;
constexpr const char* kSuccessMessage = "Skin loading successful";
constexpr const char* kTooManyMessages = "\nToo many messages emitted, stopping now.";

// The skin's file name, or the fallback when the path names none.
Core::CCharString GetSubject(const char* skinPath, const char* fallback)
{
    Core::CCharString name(System::GetFileName(skinPath), true);
    if (name.IsEmpty())
        name = fallback;
    return name;
}

Core::CCharString MakeHeader(const char* start, const char* skinPath, const char* fallback)
{
    Core::CCharString header(start);
    header.Append(GetSubject(skinPath, fallback));
    header.Append(":");
    return header;
}

// Appends one line per message that has a prefix (null: the message gives no line),
// in log order, up to the line cap.
template <typename PrefixOf>
void AppendLines(Core::CCharString& text, const CoreUtilities::CMemMessageLog& log, PrefixOf prefixOf)
{
    const unsigned int count = log.Count();
    unsigned int lines = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        const char* prefix = prefixOf(log.GetMessageType(i));
        if (!prefix)
            continue;
        text.Append(prefix);
        text.Append(log.GetMessageText(i));
        if (++lines == kMaxAlertLines)
        {
            if (i + 1 < count)
                text.Append(kTooManyMessages);
            return;
        }
    }
}

} // namespace

void ShowSkinLoadReport(CoreUtilities::CMemMessageLog& log, void* parentWindow, bool showWarnings,
                        bool showInformation, const char* skinPath)
{
    if (log.CountMessages(kError) > 0)
    {
        Core::CCharString text = MakeHeader("There were errors while loading ", skinPath, "the skin");
        AppendLines(text, log, [&](int type) -> const char* {
            if (type == kError)
                return "\n- error: ";
            if (type == kWarning)
                return showWarnings ? "\n- warning: " : nullptr;
            if (type == kInformation)
                return showInformation ? "\n- info: " : nullptr;
            return nullptr;
        });
        ShowErrorMessageBox(parentWindow, text.GetString(), "TSKML Loading Error");
        return;
    }
    if (showWarnings && log.CountMessages(kWarning) > 0)
    {
        Core::CCharString text = MakeHeader("There were warnings while loading ", skinPath, "the skin");
        AppendLines(text, log, [&](int type) -> const char* {
            if (type == kWarning)
                return "\n- warning: ";
            if (type == kInformation)
                return showInformation ? "\n- info: " : nullptr;
            return nullptr;
        });
        ShowWarningMessageBox(parentWindow, text.GetString(), "TSKML Warning");
        return;
    }
    log.Log(kInformation, kSuccessMessage, 0);
    if (!showInformation)
        return;
    Core::CCharString text = MakeHeader("Information logged while loading ", skinPath, "the skin");
    AppendLines(text, log, [](int type) -> const char* { return type == kInformation ? "\n- " : nullptr; });
    ShowInformationMessageBox(parentWindow, text.GetString(), "TSKML Info");
}

void WriteSkinLoadReport(CoreUtilities::CMemMessageLog& log, const char* logFilePath, bool showWarnings,
                         bool showInformation, const char* skinPath)
{
    CoreUtilities::CFileMessageLog file(logFilePath);
    const unsigned int count = log.Count();
    if (log.CountMessages(kError) > 0)
    {
        file.Log(kError, MakeHeader("There were errors while loading ", skinPath, "the TSKML file").GetString(), 0);
        for (unsigned int i = 0; i < count; ++i)
            file.Log(log.GetMessageType(i), log.GetMessageText(i), 0);
        return;
    }
    if (showWarnings && log.CountMessages(kWarning) > 0)
    {
        file.Log(kWarning, MakeHeader("There were warnings while loading ", skinPath, "the skin").GetString(), 0);
        for (unsigned int i = 0; i < count; ++i)
        {
            const int type = log.GetMessageType(i);
            if (type == kWarning || type == kInformation)
                file.Log(type, log.GetMessageText(i), 0);
        }
        return;
    }
    log.Log(kInformation, kSuccessMessage, 0);
    if (!showInformation)
        return;
    for (unsigned int i = 0; i < log.Count(); ++i)
    {
        if (log.GetMessageType(i) == kInformation)
            file.Log(kInformation, log.GetMessageText(i), 0);
    }
}

} // namespace Corvel::AppEngine

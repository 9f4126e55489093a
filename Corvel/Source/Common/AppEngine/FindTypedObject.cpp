#include "AppEngine/FindTypedObject.h"

#include "Core/CCharString.h"

namespace Corvel::AppEngine::LookupReports
{

void ReportMissingObject(const IConstAppObjectsDictionary& dictionary, const char* identifier)
{
    Core::IMessageLog* log = dictionary.GetMessageLog();
    if (log == nullptr)
        return;
    Core::CCharString text(identifier);
    text.Append(": Unknown identifier (object does not exist).");
    log->Log(0, text.GetString(), 0);
}

void ReportWrongObjectType(const IConstAppObjectsDictionary& dictionary, const char* identifier,
                           const char* kindWord)
{
    Core::IMessageLog* log = dictionary.GetMessageLog();
    if (log == nullptr)
        return;
    Core::CCharString text(identifier);
    text.Append(": Unknown ");
    text.Append(kindWord);
    text.Append(" identifier (wrong object type).");
    log->Log(0, text.GetString(), 0);
}

} // namespace Corvel::AppEngine::LookupReports

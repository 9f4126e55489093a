#include "Audio/PluginHost/PluginShellSelection.h"

#include "Core/IMessageLog.h"

#include <cstdio>
#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

constexpr int kErrorMessage = 0;
constexpr int kInformationMessage = 2;

void Write(Core::IMessageLog* log, int type, const char* text)
{
    if (log != nullptr)
        log->Log(type, text, 0);
    else
        std::fprintf(stderr, "%s\n", text);
}

} // namespace

IAudioPluginPropertyValueFactory* SelectShellPlugin(PluginFactoryIterator& iterator, const char* formatName,
                                                    Core::IMessageLog* log)
{
    IAudioPluginPropertyValueFactory* chosen = nullptr;
    int count = 0;
    for (iterator.First(); !iterator.IsEnd(); iterator.Next())
    {
        if (count++ == 0)
            chosen = iterator.Get().Clone();
    }
    iterator.SetEnd();
    if (chosen != nullptr && count > 1)
    {
        try
        {
            Core::CCharString text;
            text.Format("%s plug-in shell of %d plug-ins: took the first, \"%s\"",
                        formatName != nullptr ? formatName : "", count, chosen->GetName());
            Write(log, kInformationMessage, text.GetString());
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    return chosen;
}

Core::CCharString FormatLoadError(const char* pluginName, const char* formatName)
{
    Core::CCharString text("Could not load \"");
    text.Append(pluginName != nullptr ? pluginName : "");
    text.Append("\"\n\nPlease check that this is a compatible ");
    text.Append("64-bit ");
    text.Append("Intel ");
    text.Append(formatName != nullptr ? formatName : "");
    text.Append(" plug-in.");
    return text;
}

void ShowLoadError(const char* pluginName, const char* formatName, Core::IMessageLog* log)
{
    try
    {
        Write(log, kErrorMessage, FormatLoadError(pluginName, formatName).GetString());
    }
    catch (const std::bad_alloc&)
    {
    }
}

} // namespace Corvel::Audio::PluginHost

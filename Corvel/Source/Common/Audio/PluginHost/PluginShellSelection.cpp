#include "Audio/PluginHost/PluginShellSelection.h"

#include "Core/IMessageLog.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace Corvel::Audio::PluginHost {

namespace {

constexpr int kErrorMessage = 0;
constexpr int kInformationMessage = 2;

std::atomic<IPluginLoadDialogs*> g_PluginLoadDialogs{nullptr};

void Write(Core::IMessageLog* log, int type, const char* text)
{
    if (log != nullptr)
        log->Log(type, text, 0);
    else
        std::fprintf(stderr, "%s\n", text);
}

} // namespace

IPluginLoadDialogs* SetPluginLoadDialogs(IPluginLoadDialogs* dialogs)
{
    return g_PluginLoadDialogs.exchange(dialogs);
}

IPluginLoadDialogs* GetPluginLoadDialogs()
{
    return g_PluginLoadDialogs.load();
}

IAudioPluginPropertyValueFactory* SelectShellPlugin(void* parentWindow, PluginFactoryIterator& iterator,
                                                    const char* name, Core::IMessageLog* log, int* found)
{
    if (found != nullptr)
        *found = 0;
    try
    {
        std::vector<std::unique_ptr<IAudioPluginPropertyValueFactory>> listed;
        for (iterator.First(); !iterator.IsEnd(); iterator.Next())
            if (IAudioPluginPropertyValueFactory* copy = iterator.Get().Clone())
                listed.emplace_back(copy);
        iterator.SetEnd();
        if (found != nullptr)
            *found = static_cast<int>(listed.size());
        if (listed.size() < 2)
            return listed.empty() ? nullptr : listed.front().release();

        IPluginLoadDialogs* dialogs = GetPluginLoadDialogs();
        if (dialogs == nullptr)
        {
            Core::CCharString text;
            text.Format("%s plug-in shell of %d plug-ins: took the first, \"%s\"", name != nullptr ? name : "",
                        static_cast<int>(listed.size()), listed.front()->GetName());
            Write(log, kInformationMessage, text.GetString());
            return listed.front().release();
        }
        Core::CCharString title(name != nullptr ? name : "");
        title.Append(" Plug-In Shell - Select");
        std::vector<const char*> names;
        for (const auto& factory : listed)
            names.push_back(factory->GetName());
        int index = -1;
        const int count = static_cast<int>(names.size());
        if (!dialogs->SelectItem(parentWindow, title.GetString(), "Please select the plug-in to insert:",
                                 names.data(), count, index) ||
            index < 0 || index >= count)
            return nullptr;
        return listed[static_cast<std::size_t>(index)].release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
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

void ShowLoadError(void* parentWindow, const char* pluginName, const char* formatName, Core::IMessageLog* log)
{
    try
    {
        const Core::CCharString text = FormatLoadError(pluginName, formatName);
        if (IPluginLoadDialogs* dialogs = GetPluginLoadDialogs())
            dialogs->ShowErrorAlert(parentWindow, text.GetString(), "Error Loading the Plug-In");
        else
            Write(log, kErrorMessage, text.GetString());
    }
    catch (const std::bad_alloc&)
    {
    }
}

} // namespace Corvel::Audio::PluginHost

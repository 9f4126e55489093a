#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Audio/DSP/IFilter.h"
#include "Audio/Plugin/CAudioPluginFromCore.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CAudioPluginSetup.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Audio/Plugin/CSharedAudioPluginInternals.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Core/CCharString.h"
#include "Runtime/IObjectFactory.h"
#include "System/FileHelpers.h"

namespace Corvel::Audio::Plugin
{

// The object factory of a built-in plug-in: asked by the runtime object factory for
// its class under the built-in plug-in interface, it builds a complete plug-in core
// around a new Filter made by CreateFilter from the stored creation record, and hands
// it out as a plug-in the caller owns. Every plug-in it makes shares one configuration
// with the others of its package (see CSharedAudioPluginConfigHolder).
template <class Filter, DSP::IFilter* (*CreateFilter)(const typename Filter::CSettings&)>
class SharedAudioPluginFactory : public virtual Runtime::IObjectFactory
{
public:
    using CreateParams = typename Filter::CSettings;
    // Returns the editor of a new plug-in, owned by it, or null.
    using EditorMaker = ICustomPluginGUI* (*)();

    // The format name the plug-ins' internals carry.
    static constexpr const char* kFormatName = "Builtin";

    // Copies the names of the package information; the options start at their defaults
    // and no editor maker is set.
    SharedAudioPluginFactory(const char* className, const IPackageInfo& packageInfo,
                             const CreateParams& createParams, std::int32_t flags)
        : m_ClassName(className != nullptr ? className : "")
        , m_PackageInfo(packageInfo.GetCompanyName(), packageInfo.GetPackageName(),
                        packageInfo.GetSubPackageName())
        , m_CreateParams(createParams)
        , m_Flags(flags)
    {
    }
    SharedAudioPluginFactory(const SharedAudioPluginFactory&) = delete;
    SharedAudioPluginFactory& operator=(const SharedAudioPluginFactory&) = delete;
    ~SharedAudioPluginFactory() override = default;

    // A new plug-in seen as IAudioPlugin, or null for any other pair of identifiers
    // (or when memory runs out).
    void* Create(const char* classID, const char* interfaceID) override
    {
        if (!Matches(classID, m_ClassName.GetString()) || !Matches(interfaceID, IAudioPlugin::kInterfaceID))
            return nullptr;
        try
        {
            IAudioPlugin* plugin = CreatePlugin();
            return plugin != nullptr ? static_cast<void*>(plugin) : nullptr;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    bool Destroy(const char* interfaceID, void* object) override
    {
        if (!Matches(interfaceID, IAudioPlugin::kInterfaceID))
            return false;
        delete static_cast<IAudioPlugin*>(object);
        return true;
    }

    const char* GetClassName() const { return m_ClassName.GetString(); }
    const CPackageInfo& GetPackageInfo() const { return m_PackageInfo; }
    const CreateParams& GetCreateParams() const { return m_CreateParams; }
    std::int32_t GetFlags() const { return m_Flags; }
    // Copied into every plug-in made from then on.
    CAudioPluginOptions& GetOptions() { return m_Options; }
    void SetOptions(const CAudioPluginOptions& options) { m_Options = options; }
    void SetEditorMaker(EditorMaker maker) { m_MakeEditor = maker; }
    EditorMaker GetEditorMaker() const { return m_MakeEditor; }

private:
    static bool Matches(const char* given, const char* own)
    {
        return given != nullptr && own != nullptr && std::strcmp(given, own) == 0;
    }

    IAudioPlugin* CreatePlugin()
    {
        CAudioPluginSetup record;
        InitPluginSettingsRecord(record);
        DSP::IFilter* filter = CreateFilter(m_CreateParams);
        if (filter == nullptr)
            return nullptr;
        record.mainFilter = filter;
        record.packageInfo = &m_PackageInfo;
        record.options = m_Options;
        record.customGUI = MakeEditor();

        // Nothrow allocations: a failed one leaves the parts with this code, while a
        // constructor that throws has already handed them on.
        auto* internals = new (std::nothrow) CSharedAudioPluginInternals(record, kFormatName, m_Flags);
        if (internals == nullptr)
        {
            delete record.customGUI;
            delete filter;
            return nullptr;
        }
        auto* plugin = new (std::nothrow) CAudioPluginFromCore(internals);
        if (plugin == nullptr)
            delete internals;
        return plugin;
    }

    // An editor only when the plug-in has its default skin; the paths are looked at
    // without making folders and then dropped.
    ICustomPluginGUI* MakeEditor() const
    {
        const CSharedAudioPluginFilePaths paths(&m_PackageInfo, false);
        if (!System::FileExists(paths.GetDefaultSkinFilePath()))
            return nullptr;
        // The skinned editor stands in when no maker is set; until the editor layer
        // provides it, such a plug-in has none.
        return m_MakeEditor != nullptr ? m_MakeEditor() : nullptr;
    }

    Core::CCharString m_ClassName;
    CPackageInfo m_PackageInfo;
    CreateParams m_CreateParams;
    std::int32_t m_Flags;
    CAudioPluginOptions m_Options;
    EditorMaker m_MakeEditor = nullptr;
};

} // namespace Corvel::Audio::Plugin

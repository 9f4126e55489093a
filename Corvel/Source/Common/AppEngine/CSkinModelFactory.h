#pragma once

#include "AppEngine/CActionTypeRegistry.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/IAppObjectsDictionary.h"
#include "AppEngine/ICustomAppModel.h"
#include "AppEngine/ISkinModel.h"
#include "Core/CCharString.h"
#include "Core/CNamedAttributes.h"
#include "Core/IMessageLog.h"
#include "Core/TIReturnCommand.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Core
{
class ICapture;
class IEnable;
class IRefreshTime;
} // namespace Corvel::Core

namespace Corvel::DataModel
{
class CObjectInfo;
class IConstCollection;
class IReverse;
} // namespace Corvel::DataModel

namespace Corvel::DataModel::Objects
{
class CParamInfo;
class CParamDataToText;
class CParamValueToText;
class CMultipleCaptureParamLink;
class CMultipleCaptureCurveLink;
class CMultipleCaptureStringLink;
class CMTSharedMetadata;
} // namespace Corvel::DataModel::Objects

namespace Corvel::AppEngine
{

class CLinkAppModel;
class CSkinParser;

// Turns the MODEL part of a skin or model document into the objects of a skin
// model: a pre-parse pass records what the document refers to, the model pass
// creates the objects, and the end of MODEL runs the build steps that link them.
// One factory serves one model on one thread; it owns neither the parser, the
// models nor the log.
class CSkinModelFactory : public ICustomAppModel
{
public:
    using Command = Core::TIReturnCommand<bool>;
    using CommandList = std::vector<std::unique_ptr<Command>>;

    // The target model, when given, receives the objects of the model and is where
    // every lookup happens (a collection item builds into its own model this way).
    CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                      ISkinModel* targetModel = nullptr);
    ~CSkinModelFactory() override;
    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;

    // ICustomAppModel
    bool RegisterActionType(const char* name, ICustomActionFactory* factory, bool owned) override;
    void SetVariable(const char* name, const char* value) override;
    void SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;

    bool RegisterGUIActionType(const char* name, ICustomActionFactory* factory, bool owned);
    bool UnregisterActionType(const char* name);
    // Application types first, then the built-in ones; null when unknown.
    const CActionTypeRegistry::Entry* FindActionType(const char* name) const;
    const CActionTypeRegistry& GetApplicationActionTypes() const { return m_ApplicationActionTypes; }
    const CActionTypeRegistry& GetBuiltInActionTypes() const { return m_BuiltInActionTypes; }

    void SetTargetModel(ISkinModel* model);
    IAppScriptEngine* GetScriptEngine();
    IAppScriptEngine* GetCreatedScriptEngine() const;
    // The user-capture state of the skin's GUI, handed to action triggers; may be null.
    void SetActionTriggerContext(Core::ICapture* context) { m_pActionTriggerContext = context; }
    Core::ICapture* GetActionTriggerContext() const { return m_pActionTriggerContext; }

    // The end of MODEL: every step runs; true only when all succeeded.
    bool Build();
    // Drops the per-build state; registries, variables and the target model stay.
    void Clean();

    // ---- Parsing passes ----
    // The pre-parse pass (unless already done or preParse is false), then the model
    // pass. Without pre-parse every object of the document is built.
    bool Parse(const char* path, bool preParse);
    // The pre-parse pass alone.
    bool PreParse(const char* path);
    void RegisterPreParseTags();
    void PushVariables();
    // The model tags on the parser, with unknown tags reported.
    void RegisterModelTags();

    // ---- Custom actions ----
    // Creates the action of an ACTION element from a registered type and enters it.
    bool CreateActionOfType(const CActionTypeRegistry::Entry& entry,
                            const Containers::IConstNamedAttributes& attributes);
    // Records what the action of an ACTION element refers to (pre-parse pass).
    bool PreParseAction(const CActionTypeRegistry::Entry& entry,
                        const Containers::IConstNamedAttributes& attributes);

    // ---- Common attribute readers ----
    bool ReadLinkEndpoints(const Containers::IConstNamedAttributes& attributes, Core::CCharString& source,
                           Core::CCharString& target);
    bool ReadConnectionEndpoints(const Containers::IConstNamedAttributes& attributes, Core::CCharString& first,
                                 Core::CCharString& second);
    bool ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                 DataModel::Objects::CMultipleCaptureParamLink& link);
    bool ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                 DataModel::Objects::CMultipleCaptureCurveLink& link);
    bool ReadMultiLinkAttributes(const Containers::IConstNamedAttributes& attributes,
                                 DataModel::Objects::CMultipleCaptureStringLink& link);
    bool ReadObjectMetadata(DataModel::CObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                            const char* prefix);
    bool ReadObjectMetadataFor(DataModel::CObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                               const char* name);
    bool ReadParamDescriptor(DataModel::Objects::CParamInfo& info,
                             const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadParamInfo(DataModel::Objects::CParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                       const char* name);
    bool ReadStringInfo(DataModel::Objects::CParamDataToText& converter,
                        const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadValueFormat(DataModel::Objects::CParamValueToText& converter,
                         const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ExposeEnabledState(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                            const char* prefix);
    bool ExposeReverseState(DataModel::IReverse& object, const Containers::IConstNamedAttributes& attributes,
                            const char* prefix);
    // A null attribute name means "refresh_time_ms".
    bool ExposeRefreshTime(Core::IRefreshTime& object, const Containers::IConstNamedAttributes& attributes,
                           const char* attributeName);
    bool ReadModelAttributes(const Containers::IConstNamedAttributes& attributes, bool itemBuild);

    // Every item of the ";"-separated list, empty ones included; a null set means
    // the required objects.
    void RequireObjects(const char* list, ISkinModelExposure* set = nullptr);
    void RequireFromAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);
    void RequirePersistent(const char* identifier);
    std::uint32_t GetContextFlags() const { return m_ContextFlags; }

    // Reads a whole regular file into a new[] buffer (null for an empty file) that
    // the caller frees with delete[].
    static bool LoadTextFile(const char* path, char*& buffer, Core::IMessageLog* log);
    bool AddFileLoaderFactory(DataModel::Objects::CMTSharedMetadata& metadata, const char* name,
                              const char* classID);

    // ---- What tags, commands and collaborators use ----
    Core::IMessageLog* GetMessageLog() const { return m_pLog; }
    CSkinParser* GetParser() const { return m_pParser; }
    ISkinModel* GetModel() const { return m_pModel; }
    ISkinModel* GetTargetModel() const { return m_pTargetModel; }
    // The target model when set, else the model.
    ISkinModel* GetLookupModel() const { return m_pTargetModel != nullptr ? m_pTargetModel : m_pModel; }
    IAppObjectsDictionary* GetLookupDictionary() const { return m_pLookupDictionary; }
    ISkinModelExposure* GetRequiredObjects() const { return m_pRequiredObjects; }
    ISkinModelExposure* GetExposedPaths() const { return m_pExposedPaths; }
    CSkinModelExposure& GetPersistentObjects() { return m_PersistentObjects; }
    CommandList& GetPreLinkCommands() { return m_PreLinkCommands; }
    CommandList& GetCollectionCountCommands() { return m_CollectionCountCommands; }
    CommandList& GetLinkCommands() { return m_LinkCommands; }
    CommandList& GetPostBuildCommands() { return m_PostBuildCommands; }
    void AddCollectionToPreCompile(DataModel::IConstCollection* collection);
    bool IsPreParsed() const { return m_PreParsed; }
    bool IsItemBuild() const { return m_ItemBuild; }
    void SetEnableAfterBuild(bool enable) { m_EnableAfterBuild = enable; }
    const Containers::CNamedAttributes& GetVariables() const { return m_Variables; }
    // The next section name of a script file: the path, "#" and a counter.
    std::string NextScriptSectionName(const char* path);

    // The error, warning and information messages of the model vocabulary (level 0).
    void LogError(const std::string& text) const;
    void LogWarning(const std::string& text) const;
    void LogInfo(const std::string& text) const;

private:
    void ReadLookupModel();
    bool OnModelStart(const Containers::IConstNamedAttributes& attributes);

    CommandList m_PreLinkCommands;
    std::vector<DataModel::IConstCollection*> m_CollectionsToPreCompile;
    CommandList m_CollectionCountCommands;
    CommandList m_LinkCommands;
    CommandList m_PostBuildCommands;
    CSkinModelExposure m_PersistentObjects{true};
    Core::IMessageLog* m_pLog;
    CSkinParser* m_pParser;
    ISkinModel* m_pModel;
    ISkinModel* m_pTargetModel;
    IAppObjectsDictionary* m_pLookupDictionary = nullptr;
    // What the link step of custom actions looks identifiers up in.
    std::unique_ptr<CLinkAppModel> m_pLinkModel;
    ISkinModelExposure* m_pRequiredObjects = nullptr;
    ISkinModelExposure* m_pExposedPaths = nullptr;
    bool m_PreParsed = false;
    std::uint32_t m_ContextFlags = 0;
    Containers::CNamedAttributes m_Variables;
    std::map<std::string, int> m_ScriptSectionCounters;
    CActionTypeRegistry m_ApplicationActionTypes;
    CActionTypeRegistry m_BuiltInActionTypes;
    bool m_EnableAfterBuild = true;
    Core::ICapture* m_pActionTriggerContext = nullptr;
    bool m_ItemBuild = false;
};

} // namespace Corvel::AppEngine

#pragma once

#include "AppEngine/CSkinParserContext.h"
#include "AppEngine/CTemplateParser.h"
#include "AppEngine/IParserElementHandler.h"
#include "AppEngine/TCharStringMap.h"
#include "AppEngineAngelScript/CASEngine.h"
#include "Core/CCharString.h"
#include "Core/TIArgReturnCommand.h"
#include "Core/TIReturnCommand.h"

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace Corvel::Core {
class IMessageLog;
}

namespace Corvel::Containers {
class CNamedAttributes;
class IConstNamedAttributes;
class INamedAttributes;
}

namespace Corvel::AppEngine {

class IParsedTemplate;
class IParsedTemplateInstance;

// Reads skin and model markup and hands its elements, after the preprocessor
// (definitions, templates, variables, includes, repeats, local variables), to the
// handlers registered by element name. Used by one thread at a time.
//
// Paths that a document names (includes, build-time scripts) must stay inside the
// skin's root folder, the Applications folder or the user's Documents folder; a
// document that includes itself is refused; nesting, repeats, substituted values and
// the total expansion of one parse are bounded (SkinParserLimits.h), and what goes
// beyond is left out with an error message.
class CSkinParser : public xercesc::DefaultHandler, public IParserElementHandler
{
public:
    using StartCommand = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
    using EndCommand = Core::TIReturnCommand<bool>;

    // Parts of the preprocessor state that CreateContext copies.
    static constexpr int kContextPaths = 1;
    static constexpr int kContextVariables = 2;
    static constexpr int kContextTemplates = 4;
    static constexpr int kContextDefinitions = 8;

    // The log must not be null; it is not owned.
    explicit CSkinParser(Core::IMessageLog* log);
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;
    ~CSkinParser() override;

    // Reader callbacks.
    xercesc::InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qualifiedName) override;
    void resetDocument() override;
    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startElement(const XMLCh* const uri, const XMLCh* const localName, const XMLCh* const qualifiedName,
                      const xercesc::Attributes& attributes) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void warning(const xercesc::SAXParseException& exception) override;
    void resetErrors() override;

    virtual bool DispatchStart(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled);
    virtual bool DispatchEnd(const char* name, bool& handled);
    bool OnElementStart(const char* name, const Containers::IConstNamedAttributes& attributes) override;
    bool OnElementEnd(const char* name) override;

    // Handlers: the parser owns a command from the call on, also when the call fails.
    bool RegisterElementStart(const char* name, StartCommand* command);
    bool RegisterElementEnd(const char* name, EndCommand* command);
    bool HasElementStart(const char* name) const;
    void RemoveElementStart(const char* name);
    void RemoveElementEnd(const char* name);
    // Removes every handler, then registers the directives again.
    void ClearHandlers();

    // Null or empty: no root check.
    void SetRootName(const char* name);
    // A null name does nothing; a null value makes a variable without value.
    void SetVariable(const char* name, const char* value);
    void SetReportUnknownTags(bool report);
    void SetRootPath(const char* path);
    const char* GetRootPath() const;
    const char* GetCurrentElementName() const;
    const char* GetCurrentDocumentPath() const;
    int GetCurrentLineNumber() const;

    // Top-level parses: the preprocessor state lives from the start to the end of one.
    bool ParseFile(const char* path);
    bool ParseString(const char* text);
    // One document read in place, sharing the preprocessor state.
    bool ParseDocumentFile(const char* path);
    bool ParseDocumentText(const char* text);
    // Exists and is not a folder; every answer is kept for the parser's lifetime.
    bool IsExistingFile(const char* path);

    // A new context owned by the caller with copies of the selected parts.
    CSkinParserContext* CreateContext(int parts) const;
    void ApplyContext(const CSkinParserContext& context);

    // Whether the skin may read the file: inside its folders once links are followed.
    bool IsAllowedDocumentPath(const Core::CCharString& path) const;

    // Path attributes, resolved against the root path; new[] texts the caller frees, or null.
    char* GetDerivedPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                  const char* suffix, const char* insertion) const;
    char* GetJoinedPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* const* components,
                                 int count) const;
    char* FindExistingVariantPath(const Containers::IConstNamedAttributes& attributes, const char* const* components,
                                  int count);
    char* FindVariantPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* const* components,
                                   int count);
    char* FindCompanionPathAttribute(const Containers::IConstNamedAttributes& attributes,
                                     const char* const* components, int count, const char* const* suffixes,
                                     int suffixCount);

    // Preprocessor.
    void SetCurrentFile(const char* path);
    void PopLocalVariables();
    // The text with the running template and repeat parameters, then the variables,
    // substituted; a new[] text the caller frees (null for a null text).
    char* ExpandText(const char* text) const;
    bool ReadIntegerAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int& value);
    bool ReadNumberAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, double& value);

    // Recorded content: the elements after the calling handler's element, up to its
    // end tag, are recorded instead of dispatched. The caller owns the template.
    void StartRecordingContent(void* caller);
    IParsedTemplate* StopRecordingContent(void*& caller);

protected:
    Core::IMessageLog* GetMessageLog() const { return m_pMessageLog; }

private:
    struct SLocalVariable
    {
        int level;
        Core::CCharString name;
    };
    struct SDocumentState;
    // A bound of one top-level parse: what was spent, and whether it ran out.
    struct SBudget
    {
        unsigned long long spent = 0;
        bool exceeded = false;
    };

    void RegisterDirectives();
    void ResetForParse();
    void CleanUpAfterParse();
    bool RunTopLevel(const char* path, const char* text);
    bool ReadDocument(const char* path, const char* text);
    bool RunReader(const char* path, const char* text);
    void RollBack(const SDocumentState& state);

    bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes, int chain);
    bool EndElement(const char* name, int chain);
    bool CheckRoot(const char* name, const Containers::IConstNamedAttributes& attributes);
    bool InstantiateTemplate(const char* name, CTemplateRootNode& root,
                             const Containers::IConstNamedAttributes& attributes);
    void ResumeTemplate(const char* name);
    void DestroyInstance(IParsedTemplateInstance* instance);
    void DestroyPendingInstances(std::size_t keep);
    void ReportRefusedElements(const char* name, int refused);
    void RefuseEnd();
    // False once the budget ran out; the first time, the parse fails with
    // "<name>: <what> <limit> <unit>; the rest is left out".
    bool Charge(SBudget& budget, unsigned long long amount, unsigned long long limit, const char* name,
                const char* what, const char* unit);
    bool ChargeExpansion(const char* name);
    bool ChargeAttributeBytes(const char* name, std::size_t bytes);

    // Substitutes the variables in every value; false with a message when a value
    // would grow too long. result points at the attributes to use afterwards.
    bool SubstituteVariables(const char* name, const Containers::IConstNamedAttributes& attributes,
                             Containers::CNamedAttributes& storage, const Containers::IConstNamedAttributes*& result);
    bool ResolveDocumentPath(const Containers::IConstNamedAttributes& attributes, const char* attribute,
                             Core::CCharString& path);
    char* GetPath(const Containers::IConstNamedAttributes& attributes, const char* name) const;
    AngelScriptEngine::CASEngine* GetScriptEngine();
    bool ReadFormula(const char* text, double& value);
    void Log(int type, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void LogReaderProblem(int type, const char* prefix, const xercesc::SAXParseException& exception);

    // Directives.
    bool OnInclude(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnce(const Containers::IConstNamedAttributes& attributes);
    bool IncludeFile(const Containers::IConstNamedAttributes& attributes, bool once);
    bool OnDefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateStart(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnTemplateUnload(const Containers::IConstNamedAttributes& attributes);
    bool OnVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();
    bool ReturnTrue();
    void ResetRepeatState();

    bool m_ReportUnknownTags = true;
    CSkinParserContext m_Context;
    TCharStringMap<bool> m_FileExistsCache;
    TCharStringMap<std::unique_ptr<StartCommand>> m_StartHandlers;
    TCharStringMap<std::unique_ptr<EndCommand>> m_EndHandlers;
    Core::IMessageLog* m_pMessageLog;
    bool m_ParseOk = true;
    Core::CCharString m_CurrentElementName;
    bool m_RootSeen = false;
    CTemplateParser m_RepeatRecorder;
    int m_RepeatCount = 0;
    int m_RepeatStart = 0;
    Core::CCharString m_RepeatIndexList;
    Core::CCharString m_RepeatIndexName;
    bool m_RepeatRecording = false;
    std::unique_ptr<CTemplateParser> m_pContentRecorder;
    void* m_pContentCaller = nullptr;
    int m_ContentNesting = 0;
    bool m_InsideDefine = false;
    bool m_InsideUndefine = false;
    bool m_InsideTemplate = false;
    xercesc::SAX2XMLReader* m_pReader = nullptr;
    const xercesc::Locator* m_pLocator = nullptr;
    Core::CCharString m_RootName;
    std::set<Core::CCharString> m_IncludedOnce;
    std::deque<IParsedTemplateInstance*> m_PendingInstances;
    std::vector<IParsedTemplateInstance*> m_ActiveInstances;
    std::deque<SLocalVariable> m_LocalVariables;
    int m_NestingLevel = 0;
    AngelScriptEngine::CASEngine m_ScriptEngine;
    bool m_ScriptEngineReady = false;

    // Bounds and their bookkeeping.
    xercesc::SecurityManager m_SecurityManager;
    bool m_TopLevelRunning = false;
    int m_ElementDepth = 0;
    int m_SkipDepth = 0;
    SBudget m_ExpandedElements;
    SBudget m_AttributeBytes;
    int m_RefusedTemplateDepth = 0;
    std::vector<int> m_RefusedEnds;
    // Templates whose recursion was reported in this parse: a runaway template hits
    // its bound once per branch, and one message says all of it.
    std::set<const CTemplateRootNode*> m_RecursionReported;
    std::vector<Core::CCharString> m_OpenFiles;
    int m_DocumentDepth = 0;
};

} // namespace Corvel::AppEngine

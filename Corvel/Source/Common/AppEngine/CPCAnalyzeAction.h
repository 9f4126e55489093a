#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "AppEngine/CPCADataPropertyValue.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"

#include <vector>

namespace Corvel::AppEngine::ModelActions
{

struct SPCAnalyzeRun;

// Reads, from XML files found in folders or listed in a collection, the values of a
// list of variables (attributes at element paths), turns them into the normalised
// positions of matching parameters and stores their principal-component analysis in a
// custom property; optionally reports each file's place on the plane of the two main
// components and the share of the variance that plane keeps. Runs synchronously.
class CPCAnalyzeAction : public CBaseCustomAction
{
public:
    void Execute() override;
    // True when the property resolved.
    bool Connect(IAppModelConnect& model) override;
    // The parameters stay: they are looked up again by the next Connect.
    void Disconnect() override;

    const CPCADataPropertyValue& GetAnalysis() const { return m_Analysis; }

private:
    friend class CPCAnalyzeActionFactory;
    using IConstString = LookupKinds::IConstString;
    using IString = LookupKinds::IString;
    using IConstParam = LookupKinds::IConstParam;
    using IParam = LookupKinds::IParam;

    void ProcessFolder(SPCAnalyzeRun& run, const Core::CCharString& root, const Core::CCharString& relativePath);
    // root is null for a file listed in the collection.
    void ProcessFile(SPCAnalyzeRun& run, const Core::CCharString* root, const Core::CCharString& path);
    bool MatchesWildcards(const Core::CCharString& path) const;
    void WriteResultsString(const Eigen::MatrixXd& projection);
    void WriteResultsCollection(const Eigen::MatrixXd& projection);
    void WriteFilesCollection();

    Core::CCharString m_WildcardsStringId;
    Core::CCharString m_Wildcards;
    Core::CCharString m_IOFilesCollectionId;
    Core::CCharString m_ParamPaths;
    Core::CCharString m_ParamIds;
    Core::CCharStringArray m_RootPaths;
    Core::CCharString m_ResultsCollectionId;
    Core::CCharString m_PropertyId;
    Core::CCharString m_ResultsStringId;
    Core::CCharString m_AccuracyParamId;
    Core::CCharString m_CurrentFilePathStringId;

    // Resolved by Connect, not owned.
    IConstString* m_pWildcardsString = nullptr;
    std::vector<IConstParam*> m_Params;
    DataModel::ICollection* m_pIOFilesCollection = nullptr;
    DataModel::Objects::ICaptureCustomProperty* m_pProperty = nullptr;
    IString* m_pResultsString = nullptr;
    IString* m_pCurrentFilePathString = nullptr;
    IParam* m_pAccuracyParam = nullptr;
    DataModel::ICollection* m_pResultsCollection = nullptr;

    // One entry per value set of the run in progress.
    std::vector<Core::CCharString> m_Names;
    std::vector<Core::CCharString> m_Paths;
    std::vector<Core::CCharString> m_FullPaths;
    std::vector<double> m_Values;

    CPCADataPropertyValue m_Analysis;
};

class CPCAnalyzeActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    // Always an action: every attribute is optional.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::ModelActions

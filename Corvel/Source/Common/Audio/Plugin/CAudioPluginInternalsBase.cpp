#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <pthread.h>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Audio/Plugin/CAudioPluginModel.h"
#include "Audio/Plugin/CDSPStateProperty.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/IAudioPluginStaticSettings.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/Interfaces/IMetadataConnect.h"
#include "Audio/Plugin/Interfaces/IPreferencesConnect.h"
#include "DataModel/CCustomPropertyDelayLoadHandler.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "System/CMainThreadInvoker.h"
#include "System/CMessageLoop.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

std::int32_t FilterInputCount(const DSP::IFilter* filter)
{
    return filter != nullptr ? filter->GetInputParamsInfo().GetCount() : 0;
}

const CAudioPluginInternalsBase::ParamInfos& NoParams()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> s_Empty;
    return s_Empty;
}

// The outputs of a plug-in without a filter: none of any kind.
template <class T> class CNoValues : public Containers::IConstValueVector<T>
{
public:
    std::int32_t GetCount() const override { return 0; }
    T GetValue(std::int32_t) const override { std::abort(); }
};

template <class Factories> bool HasAny(const std::unique_ptr<Factories>& factories)
{
    return factories != nullptr && factories->GetCount() > 0;
}

// Both connections a custom property value may keep to the plug-in's context.
void ReleaseValueConnections(const DataModel::Objects::IDynamicPropertyValue& value)
{
    auto& writable = const_cast<DataModel::Objects::IDynamicPropertyValue&>(value);
    if (auto* preferences =
            static_cast<IPreferencesConnect*>(writable.GetInterface(IPreferencesConnect::kInterfaceID)))
        preferences->DisconnectPreferences();
    if (auto* metadata =
            static_cast<IMetadataConnect*>(writable.GetInterface(IMetadataConnect::kInterfaceID)))
        metadata->DisconnectMetadata();
}

} // namespace

CAudioPluginInternalsBase::CAudioPluginInternalsBase(const CAudioPluginSetup& setup, const char* formatName,
                                                     IAudioPluginStaticSettings& staticSettings,
                                                     const CServices& services)
    : m_pFilter(setup.mainFilter), m_pEditor(setup.customGUI),
      m_pBypassManager(std::make_unique<DSP::CFilterBypassManager>()), m_History(this),
      m_StaticSettings(staticSettings), m_pEditorContext(setup.editorContext),
      m_MaxSlopes(FilterInputCount(setup.mainFilter)), m_MinSlopes(FilterInputCount(setup.mainFilter)),
      m_Options(setup.options), m_CpuMeter(setup.options.cpuMeter, services.cpuClock),
      m_CustomPropInitFactory(nullptr, &m_AudioInitInfo)
{
    // The internal "Bypass" comes first and is locked against preset loading.
    auto* bypass = new CParamInfo(DataModel::Objects::kParamBoolean, "Bypass", "", nullptr,
                                  new DataModel::Objects::CEnumToText("Off;On"), 0.0, 1.0, 0.0);
    {
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddAlwaysLockedParam();
        bypass->SetMetadata(&metadata);
    }
    m_InternalParams.Add(bypass);
    m_InputParamsInfo.SetVectors(&m_InternalParams,
                                 m_pFilter != nullptr ? &m_pFilter->GetInputParamsInfo() : nullptr);
    m_InputCount = m_InputParamsInfo.GetCount();
    m_OutputCount = GetOutputParamsInfo().GetCount();

    std::strncpy(m_FormatName, formatName != nullptr ? formatName : "", sizeof(m_FormatName) - 1);
    m_Connections.SetFormatName(m_FormatName);
    if (setup.productInfo != nullptr)
        m_pProductInfo = std::make_unique<DataModel::Objects::CProductInfo>(*setup.productInfo);
    m_pModel.reset(services.model != nullptr ? services.model
                                             : new (std::nothrow) CAudioPluginModel(setup.modelHook));

    m_pMIDIController = std::make_unique<CMIDIController>(m_InputCount, m_OutputCount);
    {
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddLockedParam(false);
        m_MIDIControllerInfo.SetMetadata(&metadata);
        m_MIDIControllerInfo.SetName("MIDIController");
    }

    m_Countdowns = std::make_unique<std::atomic<std::int32_t>[]>(m_InputCount);
    m_ParamRanges = std::make_unique<CParamRange[]>(m_InputCount);
    m_EndValues = std::make_unique<double[]>(m_InputCount);
    CacheParamRanges();
    m_LastInputCC =
        std::make_unique<std::atomic<std::int32_t>[]>(static_cast<std::size_t>(m_InputCount) * 16);
    m_LastOutputCC = std::make_unique<std::atomic<std::int32_t>[]>(m_OutputCount);
    for (std::int32_t i = 0; i < m_InputCount; ++i)
        m_Countdowns[i].store(0);
    ResetLastSentMIDIValues();

    m_pMainThreadInvoker = std::make_unique<GUI::CMainThreadInvoker>();
    // Steps hold only what changed since the step before, and restore only that.
    m_History.SetMaximum(setup.options.undoHistorySize);
    m_History.SetDifferential(true);

    if (setup.packageInfo != nullptr)
    {
        m_PackageInfo.CopyFrom(setup.packageInfo);
        m_Connections.SetPackageInfo(&m_PackageInfo);
    }

    BuildCaptureObjects();
    InitCustomPropertyInitialisers();

    CAudioPluginDefaultSettings& defaults = m_StaticSettings.GetDefaultSettings();
    defaults.GetInputCCSettingsEvent().Connect(m_InputCCSettingsCommand);
    defaults.GetOutputCCSettingsEvent().Connect(m_OutputCCSettingsCommand);
    defaults.GetOutputRefreshRateEvent().Connect(m_RefreshRateCommand);
    defaults.GetMidiOutForInputParamsEvent().Connect(m_MIDIOutSettingCommand);
    defaults.SetDefaultOutputRefreshRate(setup.defaultOutputRefreshRate);
    m_StaticSettings.Init(m_InputParamsInfo, GetOutputParamsInfo());
    defaults.GetInputCCSettings(m_pMIDIController->GetInputSettings());
    defaults.GetOutputCCSettings(m_pMIDIController->GetOutputSettings());

    m_OutputDataSync.SetRefreshRate(defaults.GetOutputRefreshRate());
    if (m_pFilter != nullptr)
    {
        if (DSP::IOutputDataSync* own = m_pFilter->GetOutputDataSync())
            own->SetRefreshRate(defaults.GetOutputRefreshRate());
    }

    InitPresets();

    m_HasDSPState = m_pFilter != nullptr && m_pFilter->GetDSPState() != nullptr;

    m_pLoop = services.loop != nullptr ? services.loop : m_SharedLoop.Get();
    if (HasAny(m_pInputStrings) || HasAny(m_pInputCurves) || HasAny(m_pInputSurfaces) ||
        HasAny(m_pInputCustomProperties))
    {
        if (m_Options.customPropertiesOnMainThread)
        {
            for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
                m_pInputCustomProperties->GetVector()[i].SetOwnerThread(pthread_self());
        }
        if (m_pLoop != nullptr)
        {
            m_pLoop->AddTimer(kFlushPeriodMs, &m_FlushCommand);
            m_FlushTimerStarted = true;
        }
    }

    if (std::strcmp(m_FormatName, "SelfBuiltin") != 0)
        m_ProgramChangeChannel.SetValue(defaults.GetProgramChangeChannel());

    m_SelectedIOConfiguration.GetValueChangedEvent().Connect(m_RePrepareCommand);
    StartDisplayNameWatchers();

    if (m_pLoop != nullptr)
    {
        m_pLoop->AddTimer(kIdlePeriodMs, &m_IdleCommand);
        m_pLoop->AddTimer(kProgramChangePeriodMs, &m_ProgramChangeTimerCommand);
        m_TimersStarted = true;
    }
}

CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    Shutdown();
    delete m_pEditor;
    m_pEditor = nullptr;
    delete m_pFilter;
    m_pFilter = nullptr;
    m_pProductInfo.reset();

    CAudioPluginDefaultSettings& defaults = m_StaticSettings.GetDefaultSettings();
    defaults.GetInputCCSettingsEvent().DisconnectAll(&m_InputCCSettingsCommand);
    defaults.GetOutputCCSettingsEvent().DisconnectAll(&m_OutputCCSettingsCommand);
    defaults.GetOutputRefreshRateEvent().DisconnectAll(&m_RefreshRateCommand);
    defaults.GetMidiOutForInputParamsEvent().DisconnectAll(&m_MIDIOutSettingCommand);
    m_SelectedIOConfiguration.GetValueChangedEvent().DisconnectAll(&m_RePrepareCommand);
    // The preset files and folder nodes go with their members, in reverse order; the
    // last internals of the process stops the shared thread.
}

void CAudioPluginInternalsBase::BuildCaptureObjects()
{
    static const CoreUtilities::TCollection<DataModel::Objects::CStringInfo,
                                            DataModel::Objects::IConstStringInfo>
        s_NoStrings;
    static const CoreUtilities::TCollection<DataModel::Objects::CCurveInfo,
                                            DataModel::Objects::IConstCurveInfo>
        s_NoCurves;
    static const CoreUtilities::TCollection<DataModel::Objects::CSurfaceInfo,
                                            DataModel::Objects::IConstSurfaceInfo>
        s_NoSurfaces;
    static const CoreUtilities::TCollection<DataModel::Objects::CCustomPropertyInfo,
                                            DataModel::Objects::IConstCustomPropertyInfo>
        s_NoCustomProperties;

    DSP::IFilter* filter = m_pFilter;
    m_pInputCurves = std::make_unique<CInputCurveFactories>(
        filter != nullptr ? filter->GetInputCurvesInfo() : s_NoCurves, &m_ParamLock);
    m_pInputStrings = std::make_unique<CInputStringFactories>(
        filter != nullptr ? filter->GetInputStringsInfo() : s_NoStrings, &m_ParamLock);
    m_pInputSurfaces = std::make_unique<CInputSurfaceFactories>(
        filter != nullptr ? filter->GetInputSurfacesInfo() : s_NoSurfaces, &m_ParamLock);
    m_pInputCustomProperties = std::make_unique<CInputCustomPropertyFactories>(
        filter != nullptr ? filter->GetInputCustomPropertiesInfo() : s_NoCustomProperties, &m_ParamLock);
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
        m_DelayLoadHandlers.push_back(std::make_unique<DataModel::Objects::CCustomPropertyDelayLoadHandler>(
            &m_pInputCustomProperties->GetVector()[i], nullptr));

    if (filter == nullptr)
    {
        m_pOutputStrings =
            std::make_unique<COutputStringFactories>(s_NoStrings, CNoValues<const char*>(), &m_OutputLock);
        m_pOutputCurves = std::make_unique<COutputCurveFactories>(
            s_NoCurves, CNoValues<const Math::IFunction&>(), &m_OutputLock);
        m_pOutputSurfaces = std::make_unique<COutputSurfaceFactories>(
            s_NoSurfaces, CNoValues<const Math::IBinaryFunction&>(), &m_OutputLock);
        m_pOutputCustomProperties = std::make_unique<COutputCustomPropertyFactories>(
            s_NoCustomProperties, CNoValues<const DataModel::Objects::IDynamicPropertyValue&>(),
            &m_OutputLock);
        return;
    }

    const ParamInfos& outputInfos = filter->GetOutputParamsInfo();
    const DSP::OutputParamsValues& outputValues = filter->GetOutputParamsValues();
    for (std::int32_t j = 0; j < outputInfos.GetCount(); ++j)
    {
        auto* param = new DataModel::Objects::CMTCaptureParam();
        param->GetInfo().CopyFrom(outputInfos.GetAt(j));
        if (j < outputValues.GetCount())
            param->AssignValue(outputValues.GetValue(j));
        m_OutputParams.Add(param);
        m_OutputParamObjects.push_back(param);
    }
    m_pOutputStrings = std::make_unique<COutputStringFactories>(
        filter->GetOutputStringsInfo(), filter->GetOutputStringsValues(), &m_OutputLock);
    m_pOutputCurves = std::make_unique<COutputCurveFactories>(filter->GetOutputCurvesInfo(),
                                                              filter->GetOutputCurvesValues(), &m_OutputLock);
    m_pOutputSurfaces = std::make_unique<COutputSurfaceFactories>(
        filter->GetOutputSurfacesInfo(), filter->GetOutputSurfacesValues(), &m_OutputLock);
    m_pOutputCustomProperties = std::make_unique<COutputCustomPropertyFactories>(
        filter->GetOutputCustomPropertiesInfo(), filter->GetOutputCustomPropertiesValues(), &m_OutputLock);
    m_OutputNotify.assign(
        static_cast<std::size_t>(m_pOutputStrings->GetCount() + m_pOutputCurves->GetCount() +
                                 m_pOutputSurfaces->GetCount() + m_pOutputCustomProperties->GetCount()),
        0);
}

void CAudioPluginInternalsBase::InitCustomPropertyInitialisers()
{
    auto& factories = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
    {
        auto& factory = factories[i];
        auto* init = new CAudioPluginCustomPropertyInit(nullptr, &m_AudioInitInfo);
        init->Connect(&factory.GetInfo());
        factory.SetPostCreateCallback(init);
        // The first value was made before the initialiser existed: passing through an
        // empty value makes the factory take a fresh copy of the default, initialised
        // with the (not yet known) DSP set-up.
        factory.SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
        factory.SetValue(factory.GetInfo().GetDefaultValue());
    }
}

void CAudioPluginInternalsBase::RunOnLoop(void (CAudioPluginInternalsBase::*step)())
{
    Core::TCommand<CAudioPluginInternalsBase> command(this, step);
    // A loop that does not run cannot deliver meanwhile: the step is safe here.
    if (m_pLoop == nullptr || !m_pLoop->Invoke(&command, 0))
        (this->*step)();
}

void CAudioPluginInternalsBase::StartDisplayNameWatchers()
{
    RunOnLoop(&CAudioPluginInternalsBase::AttachDisplayNameWatchers);
}

void CAudioPluginInternalsBase::StopDisplayNameWatchers()
{
    RunOnLoop(&CAudioPluginInternalsBase::DetachDisplayNameWatchers);
}

void CAudioPluginInternalsBase::AttachDisplayNameWatchers()
{
    if (m_pFilter == nullptr)
        return;
    System::IThreadInvoker* invoker = m_pLoop;
    for (const ParamInfos* infos : {&m_pFilter->GetInputParamsInfo(), &m_pFilter->GetOutputParamsInfo()})
    {
        for (std::int32_t i = 0; i < infos->GetCount(); ++i)
        {
            const Runtime::IClonableNamedObjectsFactory* metadata = infos->GetAt(i).GetMetadata();
            if (metadata == nullptr)
                continue;
            void* object =
                metadata->CreateObject("display_name", DataModel::ModelInterfaceIDs::kConstString, invoker);
            if (object == nullptr)
                continue;
            auto* proxy = static_cast<
                DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>*>(object);
            proxy->GetValueChangedEvent().Connect(m_StateChangedCommand);
            m_DisplayNameWatchers.push_back({metadata, proxy});
        }
    }
}

void CAudioPluginInternalsBase::DetachDisplayNameWatchers()
{
    for (const CDisplayNameWatcher& watcher : m_DisplayNameWatchers)
    {
        watcher.proxy->GetValueChangedEvent().DisconnectAll(&m_StateChangedCommand);
        watcher.metadata->DestroyObject(watcher.proxy, DataModel::ModelInterfaceIDs::kConstString);
    }
    m_DisplayNameWatchers.clear();
}

void CAudioPluginInternalsBase::Shutdown()
{
    if (m_ShutDown)
        return;
    StopDisplayNameWatchers();
    for (auto& handler : m_DelayLoadHandlers)
    {
        handler->ReleaseConnection();
        handler->ClearTarget();
    }
    if (m_pLoop != nullptr)
    {
        if (m_FlushTimerStarted)
            m_pLoop->RemoveTimer(&m_FlushCommand, false);
        if (m_TimersStarted)
        {
            m_pLoop->RemoveTimer(&m_IdleCommand, false);
            m_pLoop->RemoveTimer(&m_ProgramChangeTimerCommand, false);
        }
    }
    m_FlushTimerStarted = false;
    m_TimersStarted = false;

    const bool customPropertiesOnMainThread = m_Options.customPropertiesOnMainThread;
    m_Options.customPropertiesOnMainThread = false;
    m_pMainThreadInvoker.reset();

    m_pOutputRefresh.store(nullptr);
    if (m_pEditor != nullptr)
        m_pEditor->SetConnections(nullptr);
    if (m_pModel != nullptr)
        m_pModel->Shutdown();
    m_Variations.ReleaseObjects();

    auto& inputs = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
        inputs[i].ClearOwnerThread();
    m_DirtyCallbacks.clear();
    m_pInputAdapters.store(nullptr);
    DisconnectInputAdapters();
    ReleaseCustomPropertyConnections();

    // Nothing may refer to the filter's descriptions or objects once it is gone.
    m_pBypassManager->SetItem(nullptr);
    m_InputParamsInfo.SetVectors(&m_InternalParams, nullptr);
    delete m_pFilter;
    m_pFilter = nullptr;
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
        inputs[i].ClearOwnerThread();
    OnFlushTimer();

    m_Options.customPropertiesOnMainThread = customPropertiesOnMainThread;
    if (m_pModel != nullptr)
        m_pModel->SetConnections(nullptr);
    m_ShutDown = true;
}

void CAudioPluginInternalsBase::ReleaseCustomPropertyConnections()
{
    const DataModel::Objects::CEmptyDynamicPropertyValue empty;
    auto& inputs = m_pInputCustomProperties->GetVector();
    for (std::int32_t i = 0; i < m_pInputCustomProperties->GetCount(); ++i)
    {
        auto& factory = inputs[i];
        factory.Lock();
        Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>* current =
            factory.AcquireCurrentItem();
        factory.Unlock();
        factory.SetValue(empty);
        // Every value the retired list still holds lets go of its context before the
        // filter goes: the one just replaced, which our reference keeps there, and older
        // ones the filter may still use.
        factory.VisitRetiredValues(ReleaseValueConnections);
        if (current != nullptr)
            current->Release();
        factory.ReleaseUnusedValues();
    }
    if (m_pFilter == nullptr)
        return;
    const DSP::OutputCustomPropertiesValues& outputValues = m_pFilter->GetOutputCustomPropertiesValues();
    auto& outputs = m_pOutputCustomProperties->GetVector();
    for (std::int32_t j = 0; j < m_pOutputCustomProperties->GetCount(); ++j)
    {
        m_OutputLock.Lock();
        if (j < outputValues.GetCount())
            ReleaseValueConnections(outputValues.GetValue(j));
        m_OutputLock.Unlock();
        outputs[j].SetValue(empty);
    }
}

const DataModel::Objects::IConstProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    if (m_pProductInfo != nullptr)
        return *m_pProductInfo;
    if (m_pFilter != nullptr)
        return m_pFilter->GetProductInfo();
    static const DSP::CFilterProductInfo s_Empty;
    return s_Empty;
}

DSP::IOutputDataSync& CAudioPluginInternalsBase::GetOutputDataSync()
{
    if (m_pFilter != nullptr)
    {
        if (DSP::IOutputDataSync* own = m_pFilter->GetOutputDataSync())
            return *own;
    }
    return m_OutputDataSync;
}

const CAudioPluginInternalsBase::ParamInfos& CAudioPluginInternalsBase::GetOutputParamsInfo() const
{
    return m_pFilter != nullptr ? m_pFilter->GetOutputParamsInfo() : NoParams();
}

System::IThreadInvoker* CAudioPluginInternalsBase::GetMainThreadInvoker() const
{
    return m_pMainThreadInvoker.get();
}

void CAudioPluginInternalsBase::LockOutputs()
{
    m_OutputLock.Lock();
}

void CAudioPluginInternalsBase::UnlockOutputs()
{
    m_OutputLock.Unlock();
}

DataModel::Objects::ICaptureCustomProperty* CAudioPluginInternalsBase::CreateCustomProperty()
{
    return new (std::nothrow) CDSPStateProperty(m_pFilter, &m_DSPStateLock);
}

double CAudioPluginInternalsBase::GetLoad() const
{
    return m_CpuMeter.GetLoad();
}
double CAudioPluginInternalsBase::GetMaxLoad() const
{
    return m_CpuMeter.GetMaxLoad();
}
void CAudioPluginInternalsBase::SetConnected(bool connected)
{
    m_CpuMeter.SetConnected(connected);
}

} // namespace Corvel::Audio::Plugin

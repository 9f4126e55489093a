#include "Audio/PluginHost/Actions/CPluginParameterTouchAction.h"

#include "Audio/PluginHost/Actions/ParameterListenerRelease.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/PluginHost/HostedParameterMetadata.h"
#include "DataModel/ObjectMetadataHelpers.h"

#include <new>

namespace Corvel::Audio::PluginHost {

namespace {

bool HasMetadataFlag(const DataModel::IConstObjectInfo& info, const char* name)
{
    double value = 0.0;
    return DataModel::ReadObjectMetadataValue(info, name, value) && value != 0.0;
}

} // namespace

CPluginParameterTouchAction::CParamLearner::CParamLearner(const IConstParameter* parameter,
                                                          System::IThreadInvoker* invoker,
                                                          CPluginParameterTouchAction& action, std::int32_t index)
    : CParameterListener(parameter, invoker)
    , m_Action(action)
    , m_Index(index)
{
}

void CPluginParameterTouchAction::CParamLearner::Touch()
{
    if (m_Active.load())
        m_Action.OnParameterTouched(m_Index);
}

CPluginParameterTouchAction::CPluginParameterTouchAction()
    : m_SlotChanged(this, &CPluginParameterTouchAction::OnSlotChanged)
{
}

CPluginParameterTouchAction::~CPluginParameterTouchAction()
{
    // The subclass has let go of its targets already; only the slot side is left.
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChanged);
    StopLearners();
}

void CPluginParameterTouchAction::Execute()
{
    if (m_pSlot == nullptr)
        return;
    m_ModeOn = !m_ModeOn;
    if (m_pStatusParam != nullptr) {
        const DataModel::Objects::IConstParamInfo& info = m_pStatusParam->GetInfo();
        SetInGesture(*m_pStatusParam, m_ModeOn ? info.GetMaxValue() : info.GetMinValue());
    }
    if (!m_ModeOn)
        StopLearners();
    else if (AsPluginSlotValue(m_pSlot->GetValue()) != nullptr)
        StartLearners();
}

bool CPluginParameterTouchAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    m_pInvoker = model.GetThreadInvoker();
    m_pSlot = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_SlotId, "object");
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().Connect(m_SlotChanged);
    m_MappingIndex = m_ConfiguredMappingIndex != -1 ? m_ConfiguredMappingIndex : MappingIndexFromPropertyId(m_SlotId);
    m_pBeginCapture = ResolveObject<DataModel::Objects::IConstAction>(model, "gui.BeginCapture", "object");
    m_pEndCapture = ResolveObject<DataModel::Objects::IConstAction>(model, "gui.EndCapture", "object");
    const bool targets = ConnectTargets(model);
    if (!m_StatusParamId.IsEmpty())
        m_pStatusParam = ResolveObject<IParam>(model, m_StatusParamId, "object");
    return m_pSlot != nullptr && targets && m_pBeginCapture != nullptr && m_pEndCapture != nullptr;
}

void CPluginParameterTouchAction::Disconnect()
{
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChanged);
    m_pSlot = nullptr;
    DisconnectTargets();
    m_pBeginCapture = nullptr;
    m_pEndCapture = nullptr;
    m_pStatusParam = nullptr;
    m_ModeOn = false;
    StopLearners();
    m_pInvoker = nullptr;
}

void CPluginParameterTouchAction::BeginEdit()
{
    if (m_pBeginCapture != nullptr)
        m_pBeginCapture->Execute();
}

void CPluginParameterTouchAction::EndEdit()
{
    if (m_pEndCapture != nullptr)
        m_pEndCapture->Execute();
}

void CPluginParameterTouchAction::SetInGesture(IParam& param, double value)
{
    param.BeginCapture();
    param.SetValue(value);
    param.EndCapture();
}

void CPluginParameterTouchAction::OnSlotChanged()
{
    if (m_pSlot == nullptr)
        return;
    StopLearners();
    if (m_ModeOn)
        StartLearners();
}

void CPluginParameterTouchAction::StartLearners()
{
    if (m_pPlugin != nullptr || m_pSlot == nullptr || m_MappingIndex == -1)
        return;
    const CAudioPluginPropertyValue* slot = AsPluginSlotValue(m_pSlot->GetValue());
    CAudioPluginPropertyValue::PluginItem* item = slot != nullptr ? slot->GetPlugin() : nullptr;
    if (item == nullptr)
        return;
    item->AddRef();
    m_pPlugin = item;
    Plugin::IAudioPlugin* plugin = item->Get();
    if (plugin == nullptr)
        return;
    PluginParameters& parameters = plugin->GetAudioProcessor().GetParameters();
    // The product's own macro controls are not the user's to learn in its own slot.
    const bool skipMacros = HasMetadataFlag(m_pSlot->GetObjectInfo(), "self_plugin");
    try {
        m_Learners.assign(static_cast<std::size_t>(parameters.GetCount()), nullptr);
    } catch (...) {
        return;
    }
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i) {
        PluginParameter& parameter = parameters.GetAt(i);
        if (skipMacros && HasMetadataFlag(parameter.GetInfo(), "is_macro"))
            continue;
        // Nor is what the plug-in does not let hosts drive.
        if (!IsParameterOfferedForMapping(parameter.GetInfo()))
            continue;
        m_Learners[static_cast<std::size_t>(i)] = new (std::nothrow) CParamLearner(&parameter, m_pInvoker, *this, i);
    }
}

void CPluginParameterTouchAction::StopLearners()
{
    for (CParamLearner* learner : m_Learners) {
        if (learner == nullptr)
            continue;
        learner->SetActive(false);
        ReleaseParameterListener(learner);
    }
    m_Learners.clear();
    if (m_pPlugin != nullptr) {
        m_pPlugin->Release();
        m_pPlugin = nullptr;
    }
}

} // namespace Corvel::Audio::PluginHost

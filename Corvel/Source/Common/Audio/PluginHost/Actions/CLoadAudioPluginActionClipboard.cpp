#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <cstring>
#include <memory>
#include <new>

#include "AppEngine/GUIActions/CObjectDataProvider.h"
#include "AppEngine/GUIActions/CObjectDataReceiver.h"
#include "AppEngine/MessageBoxes.h"
#include "Audio/PluginHost/Actions/CPluginParamsMap.h"
#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Audio/PluginHost/ModelContextConnection.h"
#include "Core/IConstBuffer.h"
#include "DataModel/CObjectClipboard.h"
#include "System/CClipboard.h"

namespace Corvel::Audio::PluginHost
{

namespace
{

constexpr char kPluginNameType[] = "PluginName";
constexpr char kExtraDataType[] = "AudioPluginExtraData";

} // namespace

void CLoadAudioPluginAction::FillAudioInitInfo(DSP::CAudioInitInfo& info) const
{
    info = ReadAudioInitInfo(m_pSampleRate, m_pMaxBlockSize, m_pConnectedInputsCount, m_pConnectedOutputsCount,
                             m_pInputBussesCount, m_pOutputBussesCount);
}

void CLoadAudioPluginAction::ConnectExtraData(AppEngine::IAppModelConnect& model)
{
    DisconnectExtraData();
    if (m_Config.copyPasteExtraObjectID.IsEmpty())
        return;
    Runtime::IDynamicObject* object = model.GetObject(m_Config.copyPasteExtraObjectID.GetString());
    if (object == nullptr)
        return;
    m_pExtraDataProvider = new (std::nothrow) AppEngine::CObjectDataProvider;
    m_pExtraDataReceiver = new (std::nothrow) AppEngine::GUIActions::CObjectDataReceiver;
    // The format goes first: the clipboard type name follows it when the object is set.
    if (m_pExtraDataProvider != nullptr)
    {
        m_pExtraDataProvider->SetApplicativeType(kExtraDataType);
        m_pExtraDataProvider->SetObject(object);
    }
    if (m_pExtraDataReceiver != nullptr)
    {
        m_pExtraDataReceiver->SetApplicativeType(kExtraDataType);
        m_pExtraDataReceiver->SetObject(object);
    }
}

void CLoadAudioPluginAction::DisconnectExtraData()
{
    delete m_pExtraDataProvider;
    m_pExtraDataProvider = nullptr;
    delete m_pExtraDataReceiver;
    m_pExtraDataReceiver = nullptr;
}

bool CLoadAudioPluginAction::CanPasteSlotValue()
{
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    return clipboard.CanPasteAs(IAudioPluginPropertyValue::kInterfaceID, nullptr);
}

void CLoadAudioPluginAction::OnCopy()
{
    const CAudioPluginPropertyValue* value = GetSlotValue();
    if (value == nullptr)
        return;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(system);
    clipboard.Clear();
    if (!clipboard.CopyTyped(*value, IAudioPluginPropertyValue::kInterfaceID, nullptr))
        return;
    if (m_pCustomNameString != nullptr)
    {
        const char* name = m_pCustomNameString->GetValue();
        if (name == nullptr)
            name = "";
        const Core::CCharString type =
            Serialization::CObjectClipboard::BuildPrivateTypeName(kPluginNameType, nullptr);
        // The raw text with its terminating NUL.
        system.SetData(name, static_cast<std::int32_t>(std::strlen(name) + 1), type.GetString());
    }
    if (m_pMappingProperty != nullptr && GetMappingTable() != nullptr)
    {
        CPluginParamsMap map;
        CollectParamsMap(map);
        if (!map.GetItems().empty())
            clipboard.Copy(map, CPluginParamsMap::kObjectType, nullptr);
    }
    if (m_pExtraDataProvider != nullptr)
        m_pExtraDataProvider->SaveData(&system, nullptr);
}

void CLoadAudioPluginAction::OnCut()
{
    if (GetSlotValue() == nullptr)
        return;
    OnCopy();
    OnRemovePlugin();
}

bool CLoadAudioPluginAction::PasteSlotValue()
{
    if (m_pWritableSlot == nullptr)
        return false;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(system);
    std::unique_ptr<IAudioPluginPropertyValue> value(static_cast<IAudioPluginPropertyValue*>(
        clipboard.CreateObjectForPaste(IAudioPluginPropertyValue::kInterfaceID, nullptr)));
    if (value == nullptr)
        return false;
    DSP::CAudioInitInfo info;
    FillAudioInitInfo(info);
    ConnectModelContext(*value, &m_pWritableSlot->GetObjectInfo(),
                        GetGlobalPreferences(m_pGlobal), &info);
    if (!clipboard.Paste(*value, IAudioPluginPropertyValue::kInterfaceID, nullptr))
        return false;

    Core::CCharString name;
    const Core::CCharString nameType =
        Serialization::CObjectClipboard::BuildPrivateTypeName(kPluginNameType, nullptr);
    if (std::unique_ptr<Core::IConstBuffer> buffer{system.GetData(nameType.GetString())})
    {
        // Clipboard data is outside input: the text ends at its NUL or at the buffer's end.
        const char* bytes = static_cast<const char*>(buffer->GetData());
        const std::int32_t size = buffer->GetSize();
        std::int32_t length = 0;
        while (bytes != nullptr && length < size && bytes[length] != '\0')
            ++length;
        name.AppendBytes(bytes, length);
    }
    const bool delayed = WatchDelayedLoad(*value);
    LearnPluginParam(-1);
    if (m_pCustomNameString != nullptr)
        m_pCustomNameString->SetValue(name.GetString() != nullptr ? name.GetString() : "");
    if (m_pExtraDataReceiver != nullptr)
        m_pExtraDataReceiver->LoadData(&system);
    m_pWritableSlot->SetValue(*value);
    if (!delayed)
        ShowEditorOrLoadError(true, true);
    return true;
}

void CLoadAudioPluginAction::OnPaste()
{
    PasteSlotValue();
}

void CLoadAudioPluginAction::OnPasteWithMap()
{
    if (!PasteSlotValue() || m_pMappingProperty == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(System::CClipboard::GetInstance());
    if (!clipboard.HasData(CPluginParamsMap::kObjectType, nullptr))
        return;
    HostedParameters* parameters = GetHostedParameters();
    CPluginParamsMap map(parameters != nullptr ? parameters->GetCount() : -1);
    if (!clipboard.Paste(map, CPluginParamsMap::kObjectType, nullptr))
        return;
    if (!AssignParamsMap(map) && m_pWidget != nullptr)
        AppEngine::ShowErrorMessageBox(GetAlertWindow(),
                                       "Could not map all parameters: all controls are already assigned.",
                                       "Incomplete Parameter Mapping");
}

} // namespace Corvel::Audio::PluginHost

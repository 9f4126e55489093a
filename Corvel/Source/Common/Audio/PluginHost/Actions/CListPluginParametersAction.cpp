/*
 * Builds a semicolon-separated list of a plug-in's parameter names and writes it into a string
 * object of the model. Connect resolves the slot and the string by the ids that the factory took
 * from the action's attributes; Execute then reads the slot's present plug-in and rewrites the
 * whole string. With sync on, a change of the slot's value runs Execute again, so the command is
 * detached before the slot pointer is dropped.
 */
#include "Audio/PluginHost/Actions/CListPluginParametersAction.h"

#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Core/NamedAttributesHelpers.h"

#include <new>

namespace Corvel::Audio::PluginHost {

CListPluginParametersAction::CListPluginParametersAction()
    : m_SlotChanged(this, &CListPluginParametersAction::OnSlotChanged)
{
}

CListPluginParametersAction::~CListPluginParametersAction()
{
    // Detaches m_SlotChanged from the slot's event before the member is destroyed.
    Disconnect();
}

void CListPluginParametersAction::Execute()
{
    if (m_pSlot == nullptr || m_pListString == nullptr)
        return;
    Core::CCharString list;
    // Without a plug-in the list stays empty and is still written, which clears the names of an
    // earlier one.
    if (PluginParameters* parameters = GetSlotParameters(m_pSlot->GetValue())) {
        for (std::int32_t i = 0; i < parameters->GetCount(); ++i) {
            // A ";" inside a name would split it into two items of the list.
            Core::CCharString name(parameters->GetAt(i).GetInfo().GetName());
            name.Replace(";", " ");
            if (i > 0)
                list.Append(";");
            list.Append(name);
        }
    }
    m_pListString->SetValue(list.GetString());
}

bool CListPluginParametersAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    m_pSlot = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_SlotId, "object");
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().Connect(m_SlotChanged);
    m_pListString = ResolveObject<IString>(model, m_ListStringId, "object");
    // The event tells of later changes only, so the first list is written here.
    if (m_Sync)
        Execute();
    return m_pSlot != nullptr && m_pListString != nullptr;
}

void CListPluginParametersAction::Disconnect()
{
    if (m_pSlot != nullptr)
        m_pSlot->GetValueChangedEvent().DisconnectAll(&m_SlotChanged);
    m_pSlot = nullptr;
    m_pListString = nullptr;
}

void CListPluginParametersAction::OnSlotChanged()
{
    if (m_Sync)
        Execute();
}

AppEngine::ICustomActionFactory* CListPluginParametersActionFactory::Clone() const
{
    return new (std::nothrow) CListPluginParametersActionFactory();
}

AppEngine::ICustomAction* CListPluginParametersActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return MakeAction<CListPluginParametersAction>([&](CListPluginParametersAction& action) {
        action.m_SlotId = attributes.GetValue("plugin_property_id");
        action.m_ListStringId = attributes.GetValue("params_list_string_id");
        action.m_Sync = Containers::IsAttributeTrue(attributes, "sync");
    });
}

} // namespace Corvel::Audio::PluginHost

/*
 * Fills the two adapter collections, inputs and outputs, from the core's parameter descriptions
 * through one shared template, with a prefix for the outputs. Identifiers are made unique against
 * the adapters already in the same collection; clashes between the two collections are not looked
 * at here.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParamsAdapter.h"

#include <cstring>
#include <string>

namespace CorvelExt::AAXPlugin
{

namespace
{

// Compares the text and not the pointers, in a linear search over the collection.
bool HasIdentifierIn(const std::vector<CAAXPluginParamAdapter*>& adapters, const char* identifier)
{
    for (const CAAXPluginParamAdapter* adapter : adapters)
        if (std::strcmp(adapter->GetIdentifier(), identifier) == 0)
            return true;
    return false;
}

// One adapter per description. The host keys parameters by identifier and refuses a
// second one with the same text, so identifiers stay unique after the host's length cut.
template <class Collection>
void FillAdapters(Collection& collection, const CAAXPluginParamsAdapter::ParamInfos& descriptions,
                  const char* prefix)
{
    for (std::int32_t i = 0; i < descriptions.GetCount(); ++i)
    {
        const auto& description = descriptions.GetAt(i);
        const char* name = description.GetName();
        // A description without a name contributes nothing beyond the prefix; MakeIdentifier still
        // receives valid text.
        const std::string wanted = std::string(prefix) + (name != nullptr ? name : "");
        auto* adapter = new CAAXPluginParamAdapter(description);
        // The identifier is set before the adapter joins the collection. Otherwise the search
        // would meet the new adapter itself. Two descriptions with the same name thus differ from
        // the second one on.
        adapter->SetIdentifier(CAAXPluginParamAdapter::MakeIdentifier(
            wanted.c_str(),
            [&](const char* text) { return HasIdentifierIn(collection.GetAdapters(), text); }));
        collection.AddAdapter(adapter);
    }
}

} // namespace

void CAAXPluginParamsAdapter::Fill(const ParamInfos& descriptions)
{
    FillAdapters(*this, descriptions, "");
}

bool CAAXPluginParamsAdapter::HasIdentifier(const char* identifier) const
{
    return identifier != nullptr && HasIdentifierIn(GetAdapters(), identifier);
}

void CAAXPluginConstParamsAdapter::Fill(const ParamInfos& descriptions)
{
    FillAdapters(*this, descriptions, kPrefix);
}

bool CAAXPluginConstParamsAdapter::HasIdentifier(const char* identifier) const
{
    return identifier != nullptr && HasIdentifierIn(GetAdapters(), identifier);
}

} // namespace CorvelExt::AAXPlugin

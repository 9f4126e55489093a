/*
 * Keeps parameters in a vector, which owns them and fixes their order, and a map from identifier
 * to vector position. Every change to the vector must be matched in the map, since lookups by
 * identifier go through the map and then the range-checked index lookup. The current automation
 * delegate is remembered, so parameters added after Initialize get it too.
 */
#include "Platform/AAX/AAX_CParameterManager.h"

#include "Platform/AAX/AAX_IParameter.h"

#include <algorithm>

AAX_CParameterManager::AAX_CParameterManager() = default;

AAX_CParameterManager::~AAX_CParameterManager()
{
    RemoveAllParameters();
}

void AAX_CParameterManager::Initialize(AAX_IAutomationDelegate* delegate)
{
    mAutomationDelegate = delegate;
    for (auto& parameter : mParameters)
        parameter->SetAutomationDelegate(delegate);
}

AAX_Result AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    if (parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Held already: deleting it would leave a dangling entry.
    const bool held = std::any_of(mParameters.begin(), mParameters.end(),
                                  [parameter](const auto& owned) { return owned.get() == parameter; });
    if (held)
        return AAX_ERROR_DUPLICATE_PARAMETER_ID;
    // Ownership starts here, so both refusals below delete the parameter on return.
    std::unique_ptr<AAX_IParameter> owned(parameter);
    const std::string identifier = owned->Identifier() ? owned->Identifier() : "";
    if (identifier.empty())
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (mIndexByID.count(identifier) != 0)
        return AAX_ERROR_DUPLICATE_PARAMETER_ID;
    // The size before push_back is the new position: with two parameters held, the third is mapped
    // to 2.
    mIndexByID.emplace(identifier, static_cast<std::int32_t>(mParameters.size()));
    mParameters.push_back(std::move(owned));
    // The raw pointer is used because owned was moved from and is now null.
    parameter->SetAutomationDelegate(mAutomationDelegate);
    return AAX_SUCCESS;
}

AAX_Result AAX_CParameterManager::RemoveParameterByID(AAX_CParamID identifier)
{
    const std::int32_t index = GetParameterIndex(identifier);
    if (index < 0)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // Detaches while the parameter still exists; erase then deletes it.
    mParameters[static_cast<std::size_t>(index)]->SetAutomationDelegate(nullptr);
    mParameters.erase(mParameters.begin() + index);
    // Later parameters moved down by one: after removing index 1 of four, old 2 and 3 become 1 and
    // 2.
    Reindex();
    return AAX_SUCCESS;
}

void AAX_CParameterManager::RemoveAllParameters()
{
    for (auto& parameter : mParameters)
        parameter->SetAutomationDelegate(nullptr);
    mParameters.clear();
    mIndexByID.clear();
}

std::int32_t AAX_CParameterManager::NumParameters() const
{
    return static_cast<std::int32_t>(mParameters.size());
}

AAX_IParameter* AAX_CParameterManager::GetParameter(std::int32_t index)
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<std::size_t>(index)].get();
}

const AAX_IParameter* AAX_CParameterManager::GetParameter(std::int32_t index) const
{
    return const_cast<AAX_CParameterManager*>(this)->GetParameter(index);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier)
{
    // An unknown identifier gives -1, which GetParameter turns into null.
    return GetParameter(GetParameterIndex(identifier));
}

const AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    return GetParameter(GetParameterIndex(identifier));
}

std::int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const
{
    // A null identifier must stop here, as find would build a std::string from it.
    if (identifier == nullptr)
        return -1;
    const auto found = mIndexByID.find(identifier);
    return found == mIndexByID.end() ? -1 : found->second;
}

void AAX_CParameterManager::Reindex()
{
    mIndexByID.clear();
    for (std::size_t i = 0; i < mParameters.size(); ++i)
        mIndexByID.emplace(mParameters[i]->Identifier(), static_cast<std::int32_t>(i));
}

#include "AppEngine/CPreProAppModel.h"

namespace Corvel::AppEngine
{

Runtime::IDynamicObject* CPreProAppModel::GetObject(const char* identifier)
{
    // No object has the empty identifier: there is nothing to require.
    if (identifier != nullptr && identifier[0] != '\0')
        m_Required.Require(identifier);
    return nullptr;
}

} // namespace Corvel::AppEngine

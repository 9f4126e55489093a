#include "AppEngine/CLinkAppModel.h"

namespace Corvel::AppEngine
{

Runtime::IDynamicObject* CLinkAppModel::GetObject(const char* identifier)
{
    if (identifier == nullptr)
        return nullptr;
    return m_Model.GetObjects().GetObject(identifier);
}

} // namespace Corvel::AppEngine

#include "AppEngine/ParseModelDocument.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"

#include <new>

namespace Corvel::AppEngine
{

bool ParseModelDocument(const char* path, ISkinModel* model, Core::IMessageLog* log, ModelDocumentHook hook)
{
    if (model == nullptr || log == nullptr)
        return false;
    try
    {
        CSkinParser parser(log);
        CSkinModelFactory factory(log, &parser, model);
        if (hook != nullptr)
            hook(&factory, path);
        return factory.Parse(path, true);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace Corvel::AppEngine

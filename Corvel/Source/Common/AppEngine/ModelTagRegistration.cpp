#include "AppEngine/ModelTagRegistration.h"

#include <new>

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/ISkinModelExposure.h"
#include "Core/NamedAttributesHelpers.h"

namespace Corvel::AppEngine
{

namespace
{

class CTagStart : public CSkinParser::StartCommand
{
public:
    CTagStart(CSkinModelFactory& factory, ModelTagFunction function) : m_Factory(factory), m_Function(function) {}
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        return m_Function(m_Factory, attributes);
    }

private:
    CSkinModelFactory& m_Factory;
    ModelTagFunction m_Function;
};

} // namespace

void RegisterModelTagHandlers(CSkinModelFactory& factory, CSkinParser& parser, const SModelTag* tags,
                              std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        parser.RegisterElementStart(tags[i].name, new (std::nothrow) CTagStart(factory, tags[i].function));
}

bool IsObjectRequired(const CSkinModelFactory& factory, const char* identifier)
{
    const ISkinModelExposure* required = factory.GetRequiredObjects();
    return required == nullptr || required->IsRequired(identifier);
}

void ReadPersistentAndExposed(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                              const char* identifier)
{
    if (Containers::IsAttributeTrue(attributes, "persistent"))
        factory.RequirePersistent(identifier);
    // The pre-parse pass has recorded the exposures already.
    if (!factory.IsPreParsed() && Containers::IsAttributeTrue(attributes, "exposed"))
        if (ISkinModelExposure* exposed = factory.GetExposedPaths())
            exposed->Require(identifier);
}

} // namespace Corvel::AppEngine

/*
 * Builds an empty preprocessor state whose definitions and templates share one log.
 */
#include "AppEngine/CSkinParserContext.h"

namespace Corvel::AppEngine {

CSkinParserContext::CSkinParserContext(Core::IMessageLog* log)
    : m_Definitions(log)
    , m_Templates("TEMPLATE", "TEMPLATE_INNER_CONTENT", log)
{
}

} // namespace Corvel::AppEngine

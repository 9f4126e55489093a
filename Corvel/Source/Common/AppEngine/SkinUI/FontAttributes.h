#pragma once

#include "Core/IConstNamedAttributes.h"

#include <cstdint>

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::Graphics
{
class IFontDescription;
}

namespace Corvel::AppEngine
{

// The font attributes of an element ("font_face", "font_size_mode", "font_size" or
// "font_height", "font_weight", "text_decoration", "font_style", "font_quality") applied
// to the font it inherited. sizeMode is the inherited size mode (1 character height, 0
// cell height) and becomes the element's. A plain size is in skin units and is multiplied
// by elementScale; "+n" and "-n" add n skin units to the inherited size (never below 0);
// "n%" takes n percent of it. A relative size in another mode than the inherited one is
// logged as a warning that names filePath.
void ApplyFontAttributes(Graphics::IFontDescription& font, std::int32_t& sizeMode,
                         const Containers::IConstNamedAttributes& attributes, double elementScale,
                         const char* filePath, Core::IMessageLog* log);

} // namespace Corvel::AppEngine

#pragma once

#include "Graphics/CFontDescription.h"
#include "Graphics/NativeFont.h"
#include "Tests/Support/RenamedFontFile.h"

#include <string>

namespace Corvel::Test
{

// True when the font library finds a face of the renamed family, i.e. while its file is
// registered.
inline bool RenamedFamilyIsFound()
{
    Graphics::CFontDescription wanted;
    wanted.SetName(kRenamedFontFamily);
    wanted.SetSize(12, true);
    PangoFont* font = Graphics::CreateNativeFont(wanted);
    Graphics::CFontDescription found;
    Graphics::DescribeNativeFont(font, found);
    Graphics::ReleaseNativeFontReference(font);
    return std::string(found.GetName()) == kRenamedFontFamily;
}

} // namespace Corvel::Test

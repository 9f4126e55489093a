#pragma once

#include "Core/CCharStringHash.h"
#include "Graphics/CFontDescription.h"
#include "System/CCriticalSection.h"

#include <boost/unordered_map.hpp>

typedef struct _PangoFont PangoFont;

namespace Corvel::Graphics
{

class CSharedHandle;
class IFont;

// The process-wide cache of native fonts by description: every holder of a matching
// description shares one native font, released with its last user.
class CFontManager
{
public:
    CFontManager() = default;
    virtual ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // One more user of the matching entry, made when there is none (with a null font
    // when none can be made). The manager keeps the font.
    virtual PangoFont* AcquireNativeFont(const IFontDescription& description);
    // One user fewer; the last one releases the native font. Nothing for an unknown
    // description.
    virtual void ReleaseNativeFont(const IFontDescription& description);

    // The users of the matching entry; 0 when there is none.
    int GetUseCount(const IFontDescription& description);

    // The default font: a shared font of the global manager described from the system UI
    // font; its entry stays for the life of the process.
    static IFont& GetDefaultFont();

private:
    struct CDescriptionHash
    {
        std::size_t operator()(const CFontDescription& description) const
        {
            return CoreUtilities::CCharStringHash()(description.GetName());
        }
    };
    struct CDescriptionMatch
    {
        bool operator()(const CFontDescription& a, const CFontDescription& b) const
        {
            return FontDescriptionsMatch(a, b);
        }
    };
    using Map = boost::unordered_map<CFontDescription, CSharedHandle*, CDescriptionHash, CDescriptionMatch>;

    System::CCriticalSection m_Lock;
    Map m_Entries;
};

// The process-wide manager, made on first use.
CFontManager& GetGlobalFontManager();
const IFontDescription& GetDefaultFontDescription();

} // namespace Corvel::Graphics

#pragma once

#include "Core/TCommand.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/IFont.h"

#include <memory>

namespace Corvel::Graphics
{

class CFontManager;

// A font whose native font is borrowed from a font manager, shared with every font of a
// matching description.
class CSharedFont : public virtual IFont
{
public:
    explicit CSharedFont(CFontManager& manager);
    CSharedFont(CFontManager& manager, const IFontDescription& description);
    CSharedFont(const CSharedFont& other);
    ~CSharedFont() override;
    CSharedFont& operator=(const CSharedFont&) = delete;

    IFontDescription& GetDescription() override;
    const IFontDescription& GetDescription() const override;
    double GetNativeFontSize(CGContextRef context) const override;
    IFont* Clone() const override;
    PangoFont* GetNativeFont() const override;
    PangoFont* GetNativeFont() override;
    void CopyDescription(const IFont& other) override;

    virtual void SetDescription(const IFontDescription& description);
    virtual void CopyDescription(const CSharedFont& other);

private:
    void MarkStale() { m_Stale = true; }
    void GiveBack() const;

    CFontDescription m_Description;
    CFontManager* m_Manager;
    mutable PangoFont* m_NativeFont = nullptr;
    // The description the native font was acquired under, to give it back by.
    mutable std::unique_ptr<CFontDescription> m_Acquired;
    mutable bool m_Stale = true;
    Core::TCommand<CSharedFont> m_StaleCommand{this, &CSharedFont::MarkStale};
};

} // namespace Corvel::Graphics

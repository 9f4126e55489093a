#pragma once

#include "Core/TCommand.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/IFont.h"

namespace Corvel::Graphics
{

// A font that owns its native font, made again from the description after a change.
class CFont : public virtual IFont
{
public:
    explicit CFont(const IFontDescription& description);
    // Takes over the reference to the font; the description is made from it.
    explicit CFont(PangoFont* font);
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    IFontDescription& GetDescription() override;
    const IFontDescription& GetDescription() const override;
    double GetNativeFontSize(CGContextRef context) const override;
    IFont* Clone() const override;
    PangoFont* GetNativeFont() const override;
    PangoFont* GetNativeFont() override;
    void CopyDescription(const IFont& other) override;

    virtual void CopyDescription(const CFont& other);
    // Takes over the reference (null allowed); the description follows the font.
    virtual void SetNativeFont(PangoFont* font);
    // The caller owns the result; the font forgets it.
    virtual PangoFont* DetachNativeFont();

private:
    void MarkStale() { m_Stale = true; }

    mutable PangoFont* m_NativeFont = nullptr;
    mutable bool m_Stale = true;
    Core::TCommand<CFont> m_StaleCommand{this, &CFont::MarkStale};
    CFontDescription m_Description;
};

} // namespace Corvel::Graphics

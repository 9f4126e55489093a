#pragma once

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Graphics/IFontDescription.h"

namespace Corvel::Graphics
{

// A portable font description. Setters notify the change event only when a value
// differs.
class CFontDescription : public virtual IFontDescription
{
public:
    CFontDescription() = default;
    // Every field copied; the change event is a new, empty one.
    CFontDescription(const CFontDescription& other);
    // Starts from the defaults and assigns the other description.
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;

    void SetName(const char* name) override;
    const char* GetName() const override;
    void SetSize(int size, bool characterSize) override;
    int GetSize() const override;
    bool IsCharacterSize() const override;
    void SetQuality(int quality) override;
    int GetQuality() const override;
    void SetWeight(int weight) override;
    int GetWeight() const override;
    void SetItalic(bool italic) override;
    bool IsItalic() const override;
    void SetUnderline(bool underline) override;
    bool IsUnderline() const override;
    void SetStrikeOut(bool strikeOut) override;
    bool IsStrikeOut() const override;

    // Nothing happens when the other description matches this one (FontDescriptionsMatch);
    // otherwise every value is copied and the change event notified once.
    virtual void Assign(const IFontDescription& other);
    virtual void Assign(const CFontDescription& other);

    Core::CEventProvider& GetChangeEvent() { return m_ChangeEvent; }

private:
    template <class T> void Change(T& field, const T& value);

    Core::CCharString m_Name;
    int m_Size = 0;
    int m_Quality = 1;
    int m_Weight = 400;
    bool m_Italic = false;
    bool m_Underline = false;
    bool m_StrikeOut = false;
    bool m_CharacterSize = true;
    Core::CEventProvider m_ChangeEvent;
};

// (int)ceil(value * 0.75): the character size of a cell height.
int CellHeightToPointSize(int cellHeight);

// Same name, size (a cell height is first converted when only one of the two is one),
// weight and italic flag. Quality, underline and the second style flag take no part.
bool FontDescriptionsMatch(const IFontDescription& a, const IFontDescription& b);

} // namespace Corvel::Graphics

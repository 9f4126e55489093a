#pragma once

namespace Corvel::Graphics
{

// Size 0 lets the font system choose. A size is a character size (points) or a cell
// height. Quality: 0 default, 1 anti-alias, 2 cleartype, 3 no anti-alias. Weight: 400
// normal, 700 bold; other values are kept as given. The second style flag is carried and
// compared but drawn by nothing.
class IFontDescription
{
public:
    virtual void SetName(const char* name) = 0;
    // Never null.
    virtual const char* GetName() const = 0;
    virtual void SetSize(int size, bool characterSize) = 0;
    virtual int GetSize() const = 0;
    virtual bool IsCharacterSize() const = 0;
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetStrikeOut(bool strikeOut) = 0;
    virtual bool IsStrikeOut() const = 0;
    virtual ~IFontDescription() = default;
};

} // namespace Corvel::Graphics

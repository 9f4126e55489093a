#pragma once

namespace Corvel::Graphics
{
class IBitmap;
}

#include <cstdint>

namespace Corvel::AngelScriptEngine
{

class DrawSurfaceWrapper;
struct SScriptMemoryAccount;

// The script type "Bitmap": a bitmap that the wrapper owns, with a plain count (scripts
// change it on the thread that runs them).
class BitmapWrapper
{
public:
    // Takes the bitmap; null, with the bitmap deleted, when no memory is left. The bytes
    // charged to the script's account for its pixels (none: null) are given back with it,
    // or at once when there is no wrapper.
    static BitmapWrapper* Create(Graphics::IBitmap* bitmap, SScriptMemoryAccount* account = nullptr,
                                 std::int64_t chargedBytes = 0);
    BitmapWrapper(const BitmapWrapper&) = delete;
    BitmapWrapper& operator=(const BitmapWrapper&) = delete;

    void AddRef();
    void Release();

    // 0 and 0 for an empty bitmap.
    int GetWidth() const;
    int GetHeight() const;
    // A Context owning a new surface over the pixels; null when none can be made.
    DrawSurfaceWrapper* BuildContext();

    const Graphics::IBitmap& GetBitmap() const { return *m_Bitmap; }
    bool IsEmpty() const;

private:
    BitmapWrapper(Graphics::IBitmap* bitmap, SScriptMemoryAccount* account, std::int64_t chargedBytes)
        : m_Bitmap(bitmap), m_pAccount(account), m_ChargedBytes(chargedBytes)
    {
    }
    ~BitmapWrapper();

    Graphics::IBitmap* m_Bitmap;
    SScriptMemoryAccount* m_pAccount;
    std::int64_t m_ChargedBytes;
    int m_Count = 1;
};

} // namespace Corvel::AngelScriptEngine

#pragma once

namespace Corvel::Graphics
{
class IBitmap;
}

namespace Corvel::AngelScriptEngine
{

class DrawSurfaceWrapper;

// The script type "Bitmap": a bitmap that the wrapper owns, with a plain count (scripts
// change it on the thread that runs them).
class BitmapWrapper
{
public:
    // Takes the bitmap; null, with the bitmap deleted, when no memory is left.
    static BitmapWrapper* Create(Graphics::IBitmap* bitmap);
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
    explicit BitmapWrapper(Graphics::IBitmap* bitmap) : m_Bitmap(bitmap) {}
    ~BitmapWrapper();

    Graphics::IBitmap* m_Bitmap;
    int m_Count = 1;
};

} // namespace Corvel::AngelScriptEngine

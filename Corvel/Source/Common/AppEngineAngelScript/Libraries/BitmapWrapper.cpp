/*
 * Holds one bitmap for scripts together with the memory charge for its pixels, so that both end
 * with the last reference. Create hands out a count of 1, and the Release that brings it to 0
 * deletes the bitmap and gives the charge back. Size queries and new drawing Contexts go straight
 * to the bitmap.
 */
#include "AppEngineAngelScript/Libraries/BitmapWrapper.h"

#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"
#include "AppEngineAngelScript/ScriptMemoryAccount.h"
#include "Graphics/IBitmap.h"
#include "Graphics/IDrawSurface.h"

#include <new>

namespace Corvel::AngelScriptEngine
{

BitmapWrapper* BitmapWrapper::Create(Graphics::IBitmap* bitmap, SScriptMemoryAccount* account,
                                     std::int64_t chargedBytes)
{
    BitmapWrapper* wrapper = bitmap != nullptr ? new (std::nothrow) BitmapWrapper(bitmap, account, chargedBytes) : nullptr;
    if (wrapper == nullptr)
    {
        // Reached for a null bitmap as well as a failed allocation, so the charge goes back in
        // both cases.
        delete bitmap;
        ReleaseHeldScriptMemory(account, chargedBytes);
    }
    return wrapper;
}

BitmapWrapper::~BitmapWrapper()
{
    delete m_Bitmap;
    ReleaseHeldScriptMemory(m_pAccount, m_ChargedBytes);
}

void BitmapWrapper::AddRef()
{
    ++m_Count;
}

void BitmapWrapper::Release()
{
    if (--m_Count == 0)
        delete this;
}

int BitmapWrapper::GetWidth() const
{
    return m_Bitmap->GetSize().width;
}

int BitmapWrapper::GetHeight() const
{
    return m_Bitmap->GetSize().height;
}

bool BitmapWrapper::IsEmpty() const
{
    const Core::C2DSize size = m_Bitmap->GetSize();
    return size.width <= 0 || size.height <= 0;
}

DrawSurfaceWrapper* BitmapWrapper::BuildContext()
{
    Graphics::IDrawSurface* surface = m_Bitmap->CreateDrawSurface();
    if (surface == nullptr)
        return nullptr;
    return DrawSurfaceWrapper::CreateOwning(surface);
}

} // namespace Corvel::AngelScriptEngine

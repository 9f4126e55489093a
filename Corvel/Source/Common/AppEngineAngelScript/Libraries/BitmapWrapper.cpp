#include "AppEngineAngelScript/Libraries/BitmapWrapper.h"

#include "AppEngineAngelScript/Libraries/DrawSurfaceWrapper.h"
#include "Graphics/IBitmap.h"
#include "Graphics/IDrawSurface.h"

#include <new>

namespace Corvel::AngelScriptEngine
{

BitmapWrapper* BitmapWrapper::Create(Graphics::IBitmap* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) BitmapWrapper(bitmap);
    if (wrapper == nullptr)
        delete bitmap;
    return wrapper;
}

BitmapWrapper::~BitmapWrapper()
{
    delete m_Bitmap;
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

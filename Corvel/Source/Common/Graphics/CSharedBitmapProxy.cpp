/*
 * Bitmap calls are forwarded to one wrapped share, while sharing and counting are answered from a
 * record that a group of proxies points to. The public constructor starts that record at count 1,
 * Share() adds a proxy over it, and the destructor that reaches 0 deletes both the wrapped share
 * and the record.
 */
#include "Graphics/CSharedBitmapProxy.h"

namespace Corvel::Graphics
{

CSharedBitmapProxy::CSharedBitmapProxy(ISharedBitmap* wrapped) : m_Record(new Record{{}, wrapped, 1}) {}

CSharedBitmapProxy::CSharedBitmapProxy(Record* record) : m_Record(record)
{
    // The count changes before the event, so a listener that asks for it sees the new value.
    ++m_Record->count;
    m_Record->changed.Notify();
}

CSharedBitmapProxy::~CSharedBitmapProxy()
{
    --m_Record->count;
    // The event lives in the record, so it has to be notified before the record can be deleted
    // below.
    m_Record->changed.Notify();
    if (m_Record->count == 0)
    {
        delete m_Record->wrapped;
        delete m_Record;
    }
}

CGContextRef CSharedBitmapProxy::GetNativeContext() const
{
    return m_Record->wrapped->GetNativeContext();
}

Core::C2DSize CSharedBitmapProxy::GetSize() const
{
    return m_Record->wrapped->GetSize();
}

int CSharedBitmapProxy::GetBitsPerPixel() const
{
    return m_Record->wrapped->GetBitsPerPixel();
}

const void* CSharedBitmapProxy::GetPixels() const
{
    // The record holds a non-const pointer, so without the cast this would pick the non-const
    // overload.
    return static_cast<const IBitmap*>(m_Record->wrapped)->GetPixels();
}

void* CSharedBitmapProxy::GetPixels()
{
    return m_Record->wrapped->GetPixels();
}

IDrawSurface* CSharedBitmapProxy::CreateDrawSurface() const
{
    return static_cast<const IBitmap*>(m_Record->wrapped)->CreateDrawSurface();
}

IDrawSurface* CSharedBitmapProxy::CreateDrawSurface()
{
    return m_Record->wrapped->CreateDrawSurface();
}

void CSharedBitmapProxy::Clear()
{
    m_Record->wrapped->Clear();
}

ISharedImage* CSharedBitmapProxy::CreateImage()
{
    return m_Record->wrapped->CreateImage();
}

IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess() const
{
    return static_cast<const IBitmap*>(m_Record->wrapped)->CreatePixelAccess();
}

IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess()
{
    return m_Record->wrapped->CreatePixelAccess();
}

ISharedBitmap* CSharedBitmapProxy::Share() const
{
    return new CSharedBitmapProxy(m_Record);
}

ISharedBitmap* CSharedBitmapProxy::Share()
{
    return new CSharedBitmapProxy(m_Record);
}

int CSharedBitmapProxy::GetRefCount() const
{
    return m_Record->count;
}

Core::IEventProvider& CSharedBitmapProxy::GetChangedEvent() const
{
    return m_Record->changed;
}

} // namespace Corvel::Graphics

/*
 * Drives a plug-in's own editor through its dispatcher and mirrors the size the plug-in reports.
 * Open and Idle pass the plug-in's rectangle to SetSize, which stores a new size and notifies
 * listeners. A non-null m_pParent marks the editor as open, and Close depends on it.
 */
#include "Audio/VSTHost/CVSTEditorAdapter.h"

namespace Corvel::Audio::VSTHost
{

namespace VST2 = Platform::VST2;

CVSTEditorAdapter::CVSTEditorAdapter(VST2::AEffect* effect) : m_pEffect(effect) {}

CVSTEditorAdapter::~CVSTEditorAdapter()
{
    Close();
}

VST2::VstIntPtr CVSTEditorAdapter::Dispatch(std::int32_t opcode, VST2::VstIntPtr value, void* ptr)
{
    return m_pEffect->dispatcher(m_pEffect, opcode, 0, value, ptr, 0.0F);
}

Core::C2DSize CVSTEditorAdapter::GetSize() const
{
    return Core::C2DSize(m_Width, m_Height);
}

Core::IEventProvider& CVSTEditorAdapter::GetSizeChangedEvent()
{
    return m_SizeChanged;
}

void CVSTEditorAdapter::SetSize(std::int32_t width, std::int32_t height)
{
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    m_SizeChanged.Notify();
}

void CVSTEditorAdapter::UpdateSizeFromPlugin()
{
    if (m_pEffect == nullptr)
        return;
    VST2::ERect* rect = nullptr;
    Dispatch(VST2::effEditGetRect, 0, &rect);
    if (rect == nullptr)
        return;
    // The rectangle holds edges, not extents: left 10 and right 410 give a width of 400.
    SetSize(static_cast<std::int32_t>(rect->right) - rect->left,
            static_cast<std::int32_t>(rect->bottom) - rect->top);
}

bool CVSTEditorAdapter::Open(void* parentView)
{
    Close();
    UpdateSizeFromPlugin();
    m_pParent = parentView;
    if (m_pEffect != nullptr)
        Dispatch(VST2::effEditOpen, 0, parentView);
    // Plug-ins often know their size only once open.
    UpdateSizeFromPlugin();
    return true;
}

void CVSTEditorAdapter::Close()
{
    // The destructor and Open both call Close unconditionally; this test keeps effEditClose from
    // reaching an editor that was not opened.
    if (m_pParent != nullptr)
    {
        if (m_pEffect != nullptr)
            Dispatch(VST2::effEditClose);
        m_pParent = nullptr;
    }
    // Forgetting the size makes the next Open notify again even when the plug-in reports the same
    // rectangle.
    SetSize(0, 0);
}

bool CVSTEditorAdapter::SetScaleFactor(double)
{
    return false;
}

void CVSTEditorAdapter::Idle()
{
    if (m_pEffect == nullptr)
        return;
    Dispatch(VST2::effIdle);
    Dispatch(VST2::effEditIdle);
    if (m_bPollSize.load(std::memory_order_relaxed))
        UpdateSizeFromPlugin();
}

} // namespace Corvel::Audio::VSTHost

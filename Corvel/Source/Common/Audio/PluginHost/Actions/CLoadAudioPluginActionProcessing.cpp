/*
 * Builds the menu entries for oversampling and silence suspension and writes the user's picks to
 * the plugin slot. The menu builders read the slot's current value for their check marks. The
 * handlers leave that value alone: they change a clone and set it on the slot between BeginCapture
 * and EndCapture. With no writable slot or no slot value, nothing is added or written.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "Audio/PluginHost/Actions/PluginSlotAccess.h"
#include "Audio/PluginHost/Actions/TSlotMenuArgItem.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "DataModel/TActionWrapper.h"
#include "GUI/IMenu.h"

#include <memory>

namespace Corvel::Audio::PluginHost {

namespace {

struct CRatioItem
{
    // Must take exactly one double, since the menu code passes the sample rate times the ratio.
    const char* format;
    double ratio;
};

constexpr CRatioItem kRatioItems[] = {
    {"None (%.0f Hz)", 1.0}, {"2x (%.0f Hz)", 2.0}, {"4x (%.0f Hz)", 4.0}, {"8x (%.0f Hz)", 8.0}, {"16x (%.0f Hz)", 16.0},
};

constexpr const char* kQualityItems[] = {"Fast Oversampling", "Normal Quality", "Best Quality"};

// A quality below 0 keeps the value's quality, else the value's ratio is kept.
void WriteOversampling(CLoadAudioPluginAction::ICustomProperty* slot, const CAudioPluginPropertyValue* value,
                       CLoadAudioPluginAction* action, double ratio, int quality)
{
    if (slot == nullptr || value == nullptr)
        return;
    std::unique_ptr<CAudioPluginPropertyValue> clone = CloneSlotValue(*value);
    if (clone == nullptr)
        return;
    // Only one setting changes per call. OnOversamplingRatio(4.0) passes quality -1, so the clone
    // gets 4.0 and keeps its quality; OnOversamplingQuality(2) passes a ratio of 0.0 that is never
    // used.
    if (quality < 0)
        clone->SetOversampling(ratio, clone->GetOversamplingQuality());
    else
        clone->SetOversampling(clone->GetOversamplingRatio(), quality);
    action->WatchDelayedLoad(*clone);
    slot->BeginCapture();
    slot->SetValue(*clone);
    slot->EndCapture();
}

} // namespace

void CLoadAudioPluginAction::AddOversamplingMenu(GUI::IMenu& menu)
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    if (m_pWritableSlot == nullptr || value == nullptr)
        return;
    GUI::IMenu* subMenu = NewSubMenu("Oversampling");
    if (subMenu == nullptr)
        return;
    // Without a sample rate the labels read 0 Hz but the entries still work. At 44100 the third
    // entry reads "4x (176400 Hz)".
    const double rate = m_pSampleRate != nullptr ? m_pSampleRate->GetValue() : 0.0;
    const double ratio = value->GetOversamplingRatio();
    Core::CCharString text;
    for (const CRatioItem& entry : kRatioItems)
    {
        text.Format(entry.format, rate * entry.ratio);
        AddCheckedMenuItem(*subMenu, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnOversamplingRatio, entry.ratio, text),
                   ratio == entry.ratio);
    }
    subMenu->AddSeparator();
    const std::int32_t quality = value->GetOversamplingQuality();
    // The quality is the index into kQualityItems, so the bound must match the length of that
    // table.
    for (int q = 0; q < 3; ++q)
        AddCheckedMenuItem(*subMenu, MakeArgMenuItem(this, &CLoadAudioPluginAction::OnOversamplingQuality, q, kQualityItems[q]),
                   quality == q);
    const int index = menu.AddSubMenu(subMenu, true);
    // The parent entry is checked for any ratio but 1.0, even one that matches no entry in the
    // list.
    menu.SetItemChecked(index, ratio != 1.0);
}

void CLoadAudioPluginAction::AddSuspendOnSilenceItem(GUI::IMenu& menu)
{
    CAudioPluginPropertyValue* value = GetSlotValue();
    if (m_pWritableSlot == nullptr || value == nullptr)
        return;
    // The value stores the opposite of the label: the item is checked when the infinite tail is
    // off.
    AddCheckedMenuItem(menu, MakeMenuItem(this, &CLoadAudioPluginAction::OnToggleSuspendOnSilence, "Suspend On Silence"),
                       !value->GetInfiniteTail());
}

void CLoadAudioPluginAction::OnOversamplingRatio(double ratio)
{
    WriteOversampling(m_pWritableSlot, GetSlotValue(), this, ratio, -1);
}

void CLoadAudioPluginAction::OnOversamplingQuality(int quality)
{
    WriteOversampling(m_pWritableSlot, GetSlotValue(), this, 0.0, quality);
}

void CLoadAudioPluginAction::OnToggleSuspendOnSilence()
{
    if (m_pWritableSlot == nullptr || GetSlotValue() == nullptr)
        return;
    m_pWritableSlot->BeginCapture();
    // Read again inside the capture, so the toggle flips the value held at that moment. If it is
    // gone or cannot be cloned, nothing is set, but EndCapture still runs to match BeginCapture.
    const CAudioPluginPropertyValue* value = GetSlotValue();
    std::unique_ptr<CAudioPluginPropertyValue> clone = value != nullptr ? CloneSlotValue(*value) : nullptr;
    if (clone != nullptr)
    {
        clone->SetInfiniteTail(!value->GetInfiniteTail());
        m_pWritableSlot->SetValue(*clone);
    }
    m_pWritableSlot->EndCapture();
}

} // namespace Corvel::Audio::PluginHost

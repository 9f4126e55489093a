/*
 * Holds how a child wants to be aligned, positioned and sized within its group, and reports
 * changes through one event. The interface exchanges fractions and flex as float, while the fields
 * and the extra non-virtual getters use double. Groups keep such an object by value in each child
 * entry, and CLayoutCell reads it through ILayoutOptions to tell which dimensions the parent
 * decides.
 */
#pragma once

#include "Core/CEventProvider.h"
#include "Layout/Align.h"
#include "Layout/ILayoutOptions.h"

namespace Corvel::Layout {

// Copies carry the values, never the listeners.
class CLayoutOptions : public virtual ILayoutOptions
{
public:
    CLayoutOptions() = default;
    CLayoutOptions(const CLayoutOptions& other);
    CLayoutOptions& operator=(const CLayoutOptions& other);

    void SetVAlign(int align) override;
    void SetHAlign(int align) override;
    void SetHPosition(int position) override;
    void SetVPosition(int position) override;
    void SetWidth(float fraction) override;
    void SetHeight(float fraction) override;
    void SetFlex(float flex) override;
    int GetVAlign() const override { return m_VAlign; }
    int GetHAlign() const override { return m_HAlign; }
    int GetHPosition() const override { return m_HPosition; }
    int GetVPosition() const override { return m_VPosition; }
    float GetWidth() const override { return static_cast<float>(m_Width); }
    float GetHeight() const override { return static_cast<float>(m_Height); }
    float GetFlex() const override { return static_cast<float>(m_Flex); }
    Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    // Tells an explicit position of 0 from the default 0, which the position getter alone cannot
    // do.
    bool IsHPositionSet() const { return m_HPositionSet; }
    bool IsVPositionSet() const { return m_VPositionSet; }
    double GetRelativeWidth() const { return m_Width; }
    double GetRelativeHeight() const { return m_Height; }
    double GetFlexValue() const { return m_Flex; }

private:
    void CopyValues(const CLayoutOptions& other);
    void ChangePosition(int& field, bool& set, int position);
    // Stores a changed value and tells the listeners.
    template <class T> void Change(T& field, const T& value)
    {
        // Setting an equal value is silent, so a listener that writes the same value back does not
        // cause an endless round of events.
        if (field == value)
            return;
        field = value;
        m_ChangedEvent.Notify();
    }

    int m_HAlign = Core::Align::kHAlignCenter;
    int m_VAlign = Core::Align::kVAlignCenter;
    int m_HPosition = 0;
    int m_VPosition = 0;
    bool m_HPositionSet = false;
    bool m_VPositionSet = false;
    // Negative means not relative: CLayoutCell::Invalidate treats a fraction of 0 or more as a
    // dimension set by the parent.
    double m_Width = -1.0;
    double m_Height = -1.0;
    // Zero means no flex, and only then does CLayoutCell::Invalidate look at the relative width
    // and height.
    double m_Flex = 0.0;
    Core::CEventProvider m_ChangedEvent;
};

} // namespace Corvel::Layout

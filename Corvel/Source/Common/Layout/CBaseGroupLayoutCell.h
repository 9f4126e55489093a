#pragma once

#include "Core/TCommand.h"
#include "Layout/CLayoutCell.h"
#include "Layout/IGroupLayoutCell.h"

namespace Corvel::Layout {

// Margins, preferred size, fit and internal alignment shared by groups and tables.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin);

    void UpdateSize() override;

    void SetInternalAlignment(const Core::C2DPoint& alignment) override;
    void SetInternalHAlign(int align) override;
    int GetInternalHAlign() const override { return m_InternalHAlign; }
    void SetInternalVAlign(int align) override;
    int GetInternalVAlign() const override { return m_InternalVAlign; }
    void SetHorizontalFit(bool fit) override;
    void SetFitToContent(bool fit);
    void SetVerticalFit(bool fit) override;
    void SetPreferredSize(const Core::C2DSize& size) override;
    void SetPreferredWidth(int width) override;
    void SetPreferredHeight(int height) override;
    void SetHMargin(int margin) override;
    int GetHMargin() const override { return m_Margins.width; }
    void SetVMargin(int margin) override;
    int GetVMargin() const override { return m_Margins.height; }
    virtual void ComputeContentSize(bool recursive) = 0;
    virtual Core::C2DSize GetChildExtent(const CLayoutElement& element, bool recursive);

    bool GetHorizontalFit() const { return m_HorizontalFit; }
    bool GetVerticalFit() const { return m_VerticalFit; }
    Core::C2DSize GetPreferredSize() const { return m_PreferredSize; }
    Core::C2DSize GetContentSize() const { return m_ContentSize; }

protected:
    // Through the command that every child's options notify.
    void OnOptionsChanged();
    // The command's listeners go before the entry that holds the options.
    void DisconnectElement(CLayoutElement& element);
    void ConnectElement(CLayoutElement& element);

    Core::TCommand<CBaseGroupLayoutCell> m_RelayoutCommand;
    Core::C2DSize m_Margins;
    Core::C2DSize m_PreferredSize;
    int m_InternalHAlign;
    int m_InternalVAlign;
    bool m_HorizontalFit = true;
    bool m_VerticalFit = true;
    Core::C2DSize m_ContentSize;
    // Whether the children's options may have changed since they were last looked over.
    bool m_OptionsCensusStale = true;
};

} // namespace Corvel::Layout

#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"
#include "Layout/ILayoutCell.h"

namespace Corvel::Layout {

class CLayoutOptions;

// A cell with children; it keeps each child's options.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Null for a null cell; ownership 1 makes the group delete the child.
    virtual ILayoutOptions* InsertCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) = 0;
    virtual void RemoveCell(ILayoutCell* cell, bool deleteOwned) = 0;
    // Null inserts at the beginning, an unknown cell at the end.
    virtual void SetInsertAfter(ILayoutCell* cell) = 0;
    virtual ILayoutCell* GetInsertAfter() = 0;
    virtual void SetHorizontalFit(bool fit) = 0;
    virtual void SetVerticalFit(bool fit) = 0;
    virtual void SetPreferredSize(const Core::C2DSize& size) = 0;
    virtual void SetPreferredWidth(int width) = 0;
    virtual void SetPreferredHeight(int height) = 0;
    // Horizontal alignment in x, vertical in y.
    virtual void SetInternalAlignment(const Core::C2DPoint& alignment) = 0;
    virtual void SetInternalHAlign(int align) = 0;
    virtual int GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(int align) = 0;
    virtual int GetInternalVAlign() const = 0;
    virtual void SetHMargin(int margin) = 0;
    virtual int GetHMargin() const = 0;
    virtual void SetVMargin(int margin) = 0;
    virtual int GetVMargin() const = 0;
};

} // namespace Corvel::Layout

#pragma once

#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CImageCatalog.h"

namespace Corvel::Graphics
{

// One picture of a catalog, chosen by index (one picture per state).
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    void SetImageIndex(int index);
    int GetImageIndex() const { return m_ImageIndex; }
    // The largest width and, apart, the largest height of the pictures.
    Core::C2DSize GetMaxImageSize() const;
    void FitToImages();

    // Filled by the owner.
    CDynamicImageCatalog& GetCatalog() { return m_Catalog; }

private:
    CDynamicImageCatalog m_Catalog;
    int m_ImageIndex = 0;
};

// The largest width and, apart, the largest height of a catalog's pictures.
Core::C2DSize GetMaxCatalogImageSize(const CImageCatalog& catalog);

} // namespace Corvel::Graphics

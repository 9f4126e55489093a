#pragma once

#include "Graphics/CImageCatalog.h"
#include "Graphics/ISharedImageResource.h"

#include "Core/C2DRectangle.h"
#include "Core/TIArgCommand.h"

#include "RecordingDrawSurface.h"

#include <string>
#include <vector>

namespace CorvelTest
{

// One picture part a drawer drew: which picture, the part of it and where it went.
struct DrawnPiece
{
    std::string picture;
    Corvel::Geometry::Rectangle<double> part;
    double x = 0;
    double y = 0;
};

// Follows the translations and the last rectangle of the catalogs' part drawing, so
// that a picture drawn on it can tell what part went where.
class PieceSurface : public RecordingDrawSurface
{
public:
    std::vector<DrawnPiece> pieces;

    void SaveState() override { m_Stack.push_back({m_X, m_Y}); }
    void RestoreState() override
    {
        m_X = m_Stack.back().first;
        m_Y = m_Stack.back().second;
        m_Stack.pop_back();
    }
    void Translate(double x, double y) override
    {
        m_X += x;
        m_Y += y;
    }
    void Rectangle(double x, double y, double w, double h) override { m_Part = {x, y, w, h}; }

    void Drawn(const std::string& picture) { pieces.push_back({picture, m_Part, m_X + m_Part.x, m_Y + m_Part.y}); }

private:
    double m_X = 0;
    double m_Y = 0;
    Corvel::Geometry::Rectangle<double> m_Part;
    std::vector<std::pair<double, double>> m_Stack;
};

// What the pictures of a test were asked.
struct PictureLog
{
    std::vector<std::string> opacityAsked;
    std::vector<std::string> hitAsked;
    std::vector<Corvel::Core::C2DPoint> hitPoints;
};

// A picture of a size with a name and a source handle; two pictures given one handle
// count as the same picture.
class NamedPicture : public Corvel::Graphics::ISharedImageResource
{
public:
    NamedPicture(std::string name, int width, int height, PictureLog* log = nullptr, const void* handle = nullptr)
        : m_Name(std::move(name)), m_Width(width), m_Height(height), m_Log(log), m_Handle(handle ? handle : this)
    {
    }

    bool transparent = false;
    bool acceptsOpacity = true;
    bool hits = true;

    void Draw(Corvel::Graphics::IDrawSurface& surface) override
    {
        if (auto* pieces = dynamic_cast<PieceSurface*>(&surface))
            pieces->Drawn(m_Name);
    }
    bool HitTest(const Corvel::Core::C2DPoint& point) override
    {
        if (m_Log)
        {
            m_Log->hitAsked.push_back(m_Name);
            m_Log->hitPoints.push_back(point);
        }
        return hits;
    }
    bool SetOpacity(double) override
    {
        if (m_Log)
            m_Log->opacityAsked.push_back(m_Name);
        return acceptsOpacity;
    }
    Corvel::Core::C2DSize GetSize() const override { return {m_Width, m_Height}; }
    Corvel::Graphics::ISharedBitmap* GetBitmap(double) override { return nullptr; }
    bool HasTransparency() const override { return transparent; }
    void SetScaledDrawingHint(bool) override {}
    const void* GetNativeHandle() const override { return m_Handle; }

private:
    std::string m_Name;
    int m_Width;
    int m_Height;
    PictureLog* m_Log;
    const void* m_Handle;
};

inline NamedPicture* PutPicture(Corvel::Graphics::CDynamicImageCatalog& catalog, int index, const std::string& name,
                                int width, int height, PictureLog* log = nullptr, const void* handle = nullptr)
{
    if (catalog.GetCount() <= index)
        catalog.SetCount(index + 1);
    auto* picture = new NamedPicture(name, width, height, log, handle);
    catalog.SetImage(index, picture, nullptr);
    return picture;
}

class RedrawRecorder : public Corvel::Core::TIArgCommand<const Corvel::Core::C2DRectangle&>
{
public:
    void Execute(const Corvel::Core::C2DRectangle& area) override { areas.push_back(area); }
    std::vector<Corvel::Core::C2DRectangle> areas;
};

} // namespace CorvelTest

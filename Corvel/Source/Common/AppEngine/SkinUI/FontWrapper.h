#pragma once

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/ExposedPropertyWrappers.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/TDestroyAdapter.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/PropertyValueConversion.h"
#include "Graphics/CFontManager.h"
#include "Graphics/IFont.h"
#include "Graphics/IFontDescription.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace Corvel::AppEngine
{

namespace FontWrapperDetail
{

// Half away from zero, saturated to 32 bits.
inline std::int32_t RoundToInt(double value)
{
    return DataModel::SaturatingTruncate<std::int32_t>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

// Hosts hand their font out by reference or by pointer; a pointer may be null while an
// edit box has neither a font of its own nor a native one, and then the default font
// stands in, so reads and writes never see a missing font.
template <class Host> const Graphics::IFont& FontOf(Host& host)
{
    if constexpr (std::is_pointer_v<decltype(host.GetFont())>)
    {
        const Graphics::IFont* font = host.GetFont();
        return font != nullptr ? *font : Graphics::CFontManager::GetDefaultFont();
    }
    else
    {
        return host.GetFont();
    }
}

} // namespace FontWrapperDetail

// The scalar face of a host's font for the property wrappers of "<id>.font_size",
// "<id>.font_style", "<id>.font_weight" and "<id>.font_face". Sizes are divided by the
// size factor going out and multiplied by it coming in, so a skin sees its own units.
// A write changes one property of a copy of the host's font and hands the copy back.
template <class Host> struct FontWrapper
{
    Host* host;
    double sizeFactor;

    double GetSize() const
    {
        const int size = Description().GetSize();
        if (sizeFactor == 0.0 || std::isnan(sizeFactor))
            return size;
        return FontWrapperDetail::RoundToInt(size / sizeFactor);
    }

    void SetSize(double value)
    {
        // Not a size: nothing to store.
        if (std::isnan(value))
            return;
        const int size = FontWrapperDetail::RoundToInt(value * sizeFactor);
        Change([size](Graphics::IFontDescription& d) { d.SetSize(size, d.IsCharacterSize()); });
    }

    int GetItalic() const { return Description().IsItalic() ? 1 : 0; }
    void SetItalic(int value)
    {
        Change([value](Graphics::IFontDescription& d) { d.SetItalic(value != 0); });
    }

    int GetBold() const { return Description().GetWeight() > 699 ? 1 : 0; }
    void SetBold(int value)
    {
        Change([value](Graphics::IFontDescription& d) { d.SetWeight(value != 0 ? 700 : 400); });
    }

    const char* GetFaceName() const { return Description().GetName(); }
    void SetFaceName(const char* name)
    {
        Change([name](Graphics::IFontDescription& d) { d.SetName(name); });
    }

private:
    const Graphics::IFontDescription& Description() const
    {
        return FontWrapperDetail::FontOf(*host).GetDescription();
    }

    template <class Edit> void Change(Edit edit)
    {
        std::unique_ptr<Graphics::IFont> copy(FontWrapperDetail::FontOf(*host).Clone());
        if (copy == nullptr)
            return;
        edit(copy->GetDescription());
        host->SetFont(*copy);
    }
};

// The font objects of one element over its host, each made only when the skin names
// it; the first one made gives the element its FontWrapper, which the skin model owns
// from then on and deletes after the objects (newest first). True when "id" is empty or
// nothing is named; otherwise the AND of every settings read and addition.
template <class Host>
bool ExposeFontObjects(CSkinModelFactory& factory, const char* id,
                       const Containers::IConstNamedAttributes& attributes, Host* host, double sizeFactor)
{
    using Wrapper = FontWrapper<Host>;
    using namespace DataModel::Objects;
    if (id == nullptr || *id == '\0' || host == nullptr)
        return true;
    ISkinModel* model = factory.GetModel();
    Wrapper* fonts = nullptr;
    auto adapter = [&]() -> Wrapper*
    {
        if (fonts != nullptr || model == nullptr)
            return fonts;
        auto* created = new (std::nothrow) Wrapper{host, sizeFactor};
        auto* owner = created != nullptr ? new (std::nothrow) CoreUtilities::TDestroyAdapter<Wrapper>(created)
                                         : nullptr;
        if (owner == nullptr)
        {
            delete created;
            return nullptr;
        }
        model->AdoptObject(owner);
        fonts = created;
        return fonts;
    };

    using SizeParam = TParamPropertyWrapper<Wrapper, double>;
    using FlagParam = TParamPropertyWrapper<Wrapper, int>;
    using FaceString = TStringPropertyWrapper<Wrapper>;

    bool result = ExposeProperty(
        factory, PropertyPath(id, "font_size"),
        [&]() -> SizeParam*
        {
            Wrapper* w = adapter();
            return w != nullptr ? new (std::nothrow) SizeParam(w, &Wrapper::GetSize, &Wrapper::SetSize)
                                : nullptr;
        },
        [&](CParamInfo& info)
        {
            info.SetName("Font Size");
            info.SetValueType(kParamReal);
            info.SetMinValue(0.0);
            info.SetMaxValue(1638.0);
            info.SetDefaultValue(fonts->GetSize());
            if (auto* text = new (std::nothrow) CParamValueToText("%.0f", false, "{value}"))
                info.SetValueToText(text, true);
            return factory.ReadParamInfo(info, attributes, "font_size");
        });

    // Style and weight: integers 0 or 1 named by two texts.
    auto flag = [&](const char* property, const char* name, const char* texts, int (Wrapper::*get)() const,
                    void (Wrapper::*set)(int))
    {
        return ExposeProperty(
            factory, PropertyPath(id, property),
            [&]() -> FlagParam*
            {
                Wrapper* w = adapter();
                return w != nullptr ? new (std::nothrow) FlagParam(w, get, set) : nullptr;
            },
            [&](CParamInfo& info)
            {
                info.SetName(name);
                info.SetValueType(kParamInteger);
                info.SetMinValue(0.0);
                info.SetMaxValue(1.0);
                info.SetDefaultValue((fonts->*get)());
                if (auto* text = new (std::nothrow) CEnumToText(texts, 0))
                    info.SetValueToText(text, true);
                return factory.ReadParamInfo(info, attributes, property);
            });
    };
    result =
        flag("font_style", "Font Style", "Normal;Italic", &Wrapper::GetItalic, &Wrapper::SetItalic) && result;
    result =
        flag("font_weight", "Font Weight", "Normal;Bold", &Wrapper::GetBold, &Wrapper::SetBold) && result;

    result = ExposeProperty(
                 factory, PropertyPath(id, "font_face"),
                 [&]() -> FaceString*
                 {
                     Wrapper* w = adapter();
                     return w != nullptr ? new (std::nothrow)
                                               FaceString(w, &Wrapper::GetFaceName, &Wrapper::SetFaceName)
                                         : nullptr;
                 },
                 [&](CStringInfo& info)
                 {
                     info.SetName("Font Name");
                     info.SetDefaultText(fonts->GetFaceName());
                     return factory.ReadObjectMetadataFor(info, attributes, "font_face");
                 }) &&
             result;
    return result;
}

} // namespace Corvel::AppEngine

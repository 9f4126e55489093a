/*
 * Makes custom widgets whose Connect looks up one name in the model and records whether it was
 * found. Create takes the name from the element's attributes, and each widget keeps a reference to
 * its factory, through which it appends to the list of connects and counts its own destruction.
 * The factory must therefore outlive the widgets it made.
 */
#pragma once

#include "AppEngine/SkinUI/IAppGuiConnect.h"
#include "AppEngine/SkinUI/ICustomWidget.h"
#include "AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "Core/IConstNamedAttributes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::Test
{

// Makes custom widgets that ask the model, when they connect, for the object their
// "asks" attribute names, 30 by 10 pixels large. The factory keeps what they got.
class CAskingWidgetFactory : public AppEngine::ICustomWidgetFactory
{
public:
    // One lookup by one widget; asked is empty when the element had no "asks" attribute.
    struct SConnect
    {
        std::string asked;
        bool found;
    };

    AppEngine::ICustomWidget* Create(const Containers::IConstNamedAttributes& attributes) const override
    {
        const char* asks = attributes.GetValue("asks");
        // A missing attribute becomes an empty string, because a std::string must not be built
        // from null.
        return new CWidget(*this, asks != nullptr ? asks : "");
    }

    // Every connect of every widget, pre-parse ones included, in order.
    mutable std::vector<SConnect> connects;
    // Mutable, like the list of connects, because Create is const and the widgets hold a const
    // reference to the factory, yet they write to both.
    mutable int destroyed = 0;

private:
    class CWidget : public AppEngine::ICustomWidget, public AppEngine::ICustomWidgetGraphics
    {
    public:
        CWidget(const CAskingWidgetFactory& factory, std::string asks) : m_Factory(factory), m_Asks(std::move(asks)) {}

        // Hands back the earlier log so that the caller can put it back afterwards.
        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
        {
            Core::IMessageLog* previous = m_pLog;
            m_pLog = log;
            return previous;
        }
        bool Connect(AppEngine::IAppGuiConnect& model) override
        {
            // A failed lookup is recorded but does not fail the connect, which reports success
            // either way.
            m_Factory.connects.push_back({m_Asks, model.GetObject(m_Asks.c_str()) != nullptr});
            return true;
        }
        void Disconnect() override {}
        AppEngine::ICustomWidgetGraphics* GetGraphics() override { return this; }
        AppEngine::ICustomWidgetKeyboardTarget* GetKeyboardTarget() override { return nullptr; }
        AppEngine::ICustomWidgetMouseTarget* GetMouseTarget() override { return nullptr; }
        void Destroy() override
        {
            // Counted before the delete, since the factory reference is a member of the object
            // that goes.
            ++m_Factory.destroyed;
            delete this;
        }

        std::int32_t GetPreferredWidth() override { return 30; }
        std::int32_t GetPreferredHeight() override { return 10; }
        void SetWidth(std::int32_t) override {}
        void SetHeight(std::int32_t) override {}
        void Draw(CGContextRef, double, double) override {}
        bool IsTransparent() override { return true; }
        bool HitTest(std::int32_t, std::int32_t) override { return false; }

    private:
        const CAskingWidgetFactory& m_Factory;
        std::string m_Asks;
        Core::IMessageLog* m_pLog = nullptr;
    };
};

} // namespace Corvel::Test

#pragma once

namespace Corvel::Core
{
class IMessageLog;
}

namespace Corvel::AppEngine
{

class IAppGuiConnect;
class ICustomWidgetGraphics;
class ICustomWidgetKeyboardTarget;
class ICustomWidgetMouseTarget;

// A widget made outside the skin engine. It binds itself to model objects when it
// connects and lets go of them when it disconnects; it is destroyed through Destroy.
class ICustomWidget
{
public:
    // The log that Connect reports to (may be null); returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual bool Connect(IAppGuiConnect& model) = 0;
    virtual void Disconnect() = 0;
    // Each may be null: the widget does not draw, take keys or take the mouse.
    virtual ICustomWidgetGraphics* GetGraphics() = 0;
    virtual ICustomWidgetKeyboardTarget* GetKeyboardTarget() = 0;
    virtual ICustomWidgetMouseTarget* GetMouseTarget() = 0;
    virtual void Destroy() = 0;

protected:
    virtual ~ICustomWidget() = default;
};

} // namespace Corvel::AppEngine

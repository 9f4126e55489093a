#pragma once
#include "GUI/ICursor.h"
#include "Graphics/CSharedHandle.h"

namespace Corvel::GUI {

// A native cursor shared through a counted record: copies may go on any thread, and the
// last holder of an owned cursor releases it. Made and used on the main thread.
class CCursor : public ICursor
{
public:
    // Takes the (retained) native cursor; null makes an empty cursor.
    explicit CCursor(void* handle = nullptr);
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // The system cursor of a kind (0 arrow ... 13 open hand; others the arrow), owned by
    // the caller; null when the platform gives no cursor.
    static CCursor* CreateStandard(int kind);

    const void* GetCursorHandle() const override;
    void* GetCursorHandle() override;
    ICursor* Clone() override;
    ICursor* Clone() const override;
    void SetCursorHandle(void* handle) override;

private:
    explicit CCursor(Graphics::CSharedHandle* record) : m_Record(record) {}
    CCursor* Share() const;

    Graphics::CSharedHandle* m_Record;
};

} // namespace Corvel::GUI

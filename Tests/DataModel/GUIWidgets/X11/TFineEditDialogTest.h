#pragma once
// A shown owner window, a model object with the control a widget holds on it, and the
// fine-edit dialog that control opens, through the opening every control makes.
#include <memory>

#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "Tests/GUI/X11/CControlWindowTest.h"

namespace Corvel::Test
{

template <class TDialog, class TObject, class TControl> class TFineEditDialogTest : public CControlWindowTest
{
protected:
    template <class... Args>
    explicit TFineEditDialogTest(const char* name, Args... args) : m_Object(args...), m_Name(name)
    {
    }
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Object.GetInfo().SetName(m_Name);
        Show();
    }
    void TearDown() override
    {
        m_Dialog.reset();
        m_Control.Connect(nullptr);
        CControlWindowTest::TearDown();
    }

    // Opens at a screen point and waits until the dialog is the key window.
    TDialog* Open(const Core::C2DPoint& at)
    {
        TDialog* dialog = DataModel::GUIWidgets::OpenFineEditDialog(m_Dialog, m_Control, NativeWindow(), at);
        if (dialog == nullptr)
            return nullptr;
        EXPECT_TRUE(PumpUntil([&] { return dialog->HasFocus(); }));
        Drain();
        return dialog;
    }

    TObject m_Object;
    TControl m_Control{&m_Object};
    std::unique_ptr<TDialog> m_Dialog;

private:
    const char* m_Name;
};

} // namespace Corvel::Test

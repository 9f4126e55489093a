/*
 * Checks that a viewer repaints when its root object reports a change, draws the root only while
 * it is visible, and deletes it when it goes itself. The viewer owns the root, so the tests create
 * roots with new and never delete them. Repaints are counted in an override of the viewer, draws
 * and deletion in a root made for the purpose.
 */
#include <gtest/gtest.h>

#include "Core/CEventProvider.h"
#include "DataModel/GUIWidgets/C3DCompositeObject.h"
#include "DataModel/GUIWidgets/CGUI3DObjectViewer.h"

using namespace Corvel;
using Corvel::GUI::OpenGL::C3DCompositeObject;
using Corvel::GUI::OpenGL::CGUI3DObjectViewer;
using Corvel::GUI::OpenGL::I3DObject;

namespace {

// A root that counts its draws and tells when it is deleted.
class CRecordingObject : public I3DObject
{
public:
    explicit CRecordingObject(bool* deleted = nullptr) : m_Deleted(deleted) {}
    ~CRecordingObject() override
    {
        // Written from the destructor, so the flag has to outlive the object.
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }
    void SetVisible(bool visible) override { m_Visible = visible; }
    bool IsVisible() const override { return m_Visible; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1; }
    void SetPosition(const float*) override {}
    void Draw() override { ++draws; }
    // Takes ownership of the child but keeps no list, so it deletes the child at once.
    void AddChild(I3DObject* child, I3DObject*) override { delete child; }
    Core::IEventProvider& GetChangedEvent() override { return m_Changed; }

    Core::CEventProvider m_Changed;
    int draws = 0;

private:
    bool* m_Deleted;
    bool m_Visible = true;
};

class CCountingViewer : public CGUI3DObjectViewer
{
public:
    using CGUI3DObjectViewer::CGUI3DObjectViewer;
    // Counts only calls after construction: a virtual call made by the base constructor would not
    // reach this override.
    void InvalidateAll() override
    {
        ++invalidations;
        CGUI3DObjectViewer::InvalidateAll();
    }
    int invalidations = 0;
};

TEST(CGUI3DObjectViewer, EachChangeTheRootReportsRedrawsTheViewOnce)
{
    auto* root = new CRecordingObject;
    CCountingViewer viewer(root);
    root->m_Changed.Notify();
    root->m_Changed.Notify();
    EXPECT_EQ(viewer.invalidations, 2);
}

TEST(CGUI3DObjectViewer, AChildsOpacityChangeTravelsUpAndRedrawsTheViewOnce)
{
    auto* root = new C3DCompositeObject;
    auto* child = new C3DCompositeObject;
    root->AddChild(child, nullptr);
    CCountingViewer viewer(root);
    child->SetOpacity(0.5f);
    EXPECT_EQ(viewer.invalidations, 1);
}

TEST(CGUI3DObjectViewer, TheSceneIsTheRootWhileItIsVisible)
{
    auto* root = new CRecordingObject;
    CGUI3DObjectViewer viewer(root);
    viewer.DrawScene();
    EXPECT_EQ(root->draws, 1);
    root->SetVisible(false);
    viewer.DrawScene();
    EXPECT_EQ(root->draws, 1);
}

TEST(CGUI3DObjectViewer, TheViewerDeletesItsRoot)
{
    // Declared outside the inner scope, because it is read after the viewer and its root are gone.
    bool deleted = false;
    {
        CGUI3DObjectViewer viewer(new CRecordingObject(&deleted));
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

} // namespace

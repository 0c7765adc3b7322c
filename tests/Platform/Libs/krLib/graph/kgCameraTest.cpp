/*
 * Checks camera handles against a test engine that has its control tables but opens no device. The
 * fixture places a camera at (0, 0, 10) facing the origin, and the tests read back its axes, its
 * matrices and its frustum normals with a small tolerance. Axes follow the setters at once,
 * whereas the matrices change only at Use, which also makes the current draw call hold the camera.
 * The last test follows the reference count until Purge drops the object from the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "kgEngineTestSupport.h"

namespace {

void ExpectVec(const kmVector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

class kgCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_Camera.Create();
        m_Camera.SetPosition(kmVector3(0, 0, 10));
        m_Camera.SetTarget(kmVector3(0, 0, 0));
        m_Camera.SetUp(kmVector3(0, 1, 0));
        m_Camera.SetProjection(float(M_PI) / 2, 1.0f, 1.0f, 100.0f);
    }

    // Members are destroyed in reverse order, so the camera handle goes first, while the engine is
    // still there, and the interpreter goes last.
    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
    kgCameraID m_Camera;
};

} // namespace

TEST_F(kgCameraTest, VectorsOfACameraLookingDownMinusZ)
{
    ExpectVec(m_Camera.GetDirection(), 0, 0, -1);
    // The result is up x direction: (0,1,0) x (0,0,-1) = (-1,0,0). It therefore points against the
    // +x axis that the view matrix uses.
    ExpectVec(m_Camera.GetRightVector(), -1, 0, 0);
    ExpectVec(m_Camera.GetUpVector(), 0, 1, 0);

    // position equal to target: zero axes, no division by zero
    m_Camera.SetTarget(kmVector3(0, 0, 10));
    ExpectVec(m_Camera.GetDirection(), 0, 0, 0);
    ExpectVec(m_Camera.GetRightVector(), 0, 0, 0);
    ExpectVec(m_Camera.GetUpVector(), 0, 0, 0);
}

TEST_F(kgCameraTest, UseBuildsTheRightHandedLookAtAndPerspective)
{
    m_Camera.Use();
    kmMatrix view = m_Camera.GetViewMatrix();
    // Vectors are rows here, so the translation sits in the last row: moving the eye from z = 10
    // to the origin gives -10.
    const float expectView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(view.m[i / 4][i % 4], expectView[i], 1e-5f) << i;

    kmMatrix proj = m_Camera.GetProjectionMatrix();
    // About -1.0101. The near point z = -1 gives -q + q = 0, and z = -100 gives -99q = 100, which
    // divided by w = 100 is 1. The two leading ones come from cot(45 degrees) with aspect 1.
    const float q = 100.0f / (1.0f - 100.0f);
    const float expectProj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, -1, 0, 0, q * 1.0f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(proj.m[i / 4][i % 4], expectProj[i], 1e-5f) << i;

    // setters alone leave the matrices as they were at the last Use
    m_Camera.SetPosition(kmVector3(5, 0, 10));
    m_Camera.SetTarget(kmVector3(5, 0, 0));
    EXPECT_NEAR(m_Camera.GetViewMatrix()._41, 0.0f, 1e-6f);
    m_Camera.Use();
    EXPECT_NEAR(m_Camera.GetViewMatrix()._41, -5.0f, 1e-5f);

    kgCameraID empty;
    empty.Apply(); // nothing for an empty handle
}

TEST_F(kgCameraTest, FrustumNormalsAreTheAxesTurnedByHalfTheAngles)
{
    kgCameraFrustum f = m_Camera.GetFrustum();
    // Sine and cosine of 45 degrees, half the field of view. The normals point outwards: a point
    // straight ahead has a negative product with them, while (0, 1, -1) from the eye lies on the
    // upper plane, since h - h = 0.
    const float h = std::sqrt(0.5f);
    ExpectVec(f.m_Eye, 0, 0, 10);
    ExpectVec(f.m_Direction, 0, 0, -1);
    EXPECT_FLOAT_EQ(f.m_Near, 1.0f);
    EXPECT_FLOAT_EQ(f.m_Far, 100.0f);
    ExpectVec(f.m_Upper, 0, h, h);
    ExpectVec(f.m_Lower, 0, -h, h);
    ExpectVec(f.m_Side1, -h, 0, h);
    ExpectVec(f.m_Side2, h, 0, h);
}

TEST_F(kgCameraTest, CamerasAreSharedAndPurgedLikeEveryTableObject)
{
    kgCameraCtrl* table = m_pEngine->GetCameraCtrl();
    std::int32_t id = m_Camera.GetID();
    kgCameraID copy(m_Camera);
    m_Camera.Use(); // the draw call keeps a reference
    // The three references are m_Camera, copy and the draw call; the table's own entry is not
    // counted.
    EXPECT_EQ(table->Get(id)->m_RefCount, 3);
    m_Camera.Release();
    EXPECT_TRUE(m_Camera.IsEmpty());
    copy.Release();
    m_pEngine->GetDrawCallCtrl()->Reset();
    // Losing the last reference does not remove the object. It stays in the table until Purge.
    ASSERT_NE(table->Get(id), nullptr);
    table->Purge();
    EXPECT_EQ(table->Get(id), nullptr);
}

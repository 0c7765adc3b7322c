/*
 * Checks the port's D3DX math functions against results worked out by hand and against identities
 * such as a matrix times its inverse. Matrices follow the row-vector convention: the translation
 * sits in the fourth row and the left factor of a product acts first. The helpers compare
 * component by component within an absolute tolerance. Many checks dereference the pointer a math
 * function returns, so those functions must hand back their output argument. The tests share only
 * constants and helpers, so their order does not matter.
 */
#include "Port/d3dx/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace port;

namespace {

// Being a rounded float, kPi / 2 has a cosine that is tiny but not zero, so results of rotations
// are compared with a tolerance.
constexpr float kPi = 3.14159265f;
// An absolute tolerance, which suits the small values used here; checks that chain several
// operations pass 1e-4 instead.
constexpr float kTol = 1e-5f;

// EXPECT rather than ASSERT lets one failure list each wrong cell, which shows whether a row, a
// column or a single term is off.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = kTol)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "row " << r << " column " << c;
}

void ExpectVectorNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Signs count here: q and -q are the same rotation but do not compare equal, so callers also pin
// down which of the two is returned.
void ExpectQuaternionNear(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    return *D3DXVec3TransformCoord(&out, &p, &m);
}

} // namespace

// A x B applies A first: translate-then-scale moves the translation too.
TEST(D3DXMatrix, MultiplyAppliesTheLeftMatrixFirst)
{
    D3DXMATRIX t, s, ts, st;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&ts, &t, &s);
    D3DXMatrixMultiply(&st, &s, &t);
    // Scaling after the translation doubles it, (1, 2, 3) to (2, 4, 6); in the other order it
    // stays (1, 2, 3).
    ExpectMatrixNear(ts, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1));
    ExpectMatrixNear(st, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1));

    // Rotation about z by 90 degrees takes x to y; then translate by x.
    D3DXMATRIX rz, rt;
    D3DXMatrixRotationZ(&rz, kPi / 2);
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixMultiply(&rt, &rz, &t);
    // (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 1, 0). With the factors swapped it would
    // move to (2, 0, 0) first and end at (0, 2, 0).
    ExpectVectorNear(Transform(D3DXVECTOR3(1, 0, 0), rt), D3DXVECTOR3(1, 1, 0));

    // Output aliasing an input still gives the product.
    D3DXMatrixMultiply(&rz, &rz, &t);
    ExpectMatrixNear(rz, rt);
    // A default-constructed D3DXMATRIX has to be the identity; the inverse checks below also use
    // it as their expected value.
    ExpectMatrixNear(D3DXMATRIX(ts) * D3DXMATRIX(), ts);
}

TEST(D3DXMatrix, InverseOfKnownMatrixAndDeterminant)
{
    D3DXMATRIX s, t, m, inv;
    D3DXMatrixScaling(&s, 2, 4, 8);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixMultiply(&m, &s, &t);
    float det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    EXPECT_FLOAT_EQ(det, 64.0f);
    // The inverse undoes the move in scaled units, so its last row is -1/2, -2/4 and -3/8. The
    // determinant above is 2 * 4 * 8 = 64.
    ExpectMatrixNear(inv, D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1));

    // A general matrix times its inverse is the identity, both ways.
    D3DXMATRIX g(2, 1, 0, 3, -1, 4, 2, 0, 0, 5, 1, 1, 3, -2, 1, 2), gi, p;
    // The determinant pointer is optional, so null must be accepted.
    ASSERT_NE(D3DXMatrixInverse(&gi, nullptr, &g), nullptr);
    ExpectMatrixNear(*D3DXMatrixMultiply(&p, &g, &gi), D3DXMATRIX(), 1e-4f);
    ExpectMatrixNear(*D3DXMatrixMultiply(&p, &gi, &g), D3DXMATRIX(), 1e-4f);
    EXPECT_NEAR(D3DXMatrixDeterminant(&g) * D3DXMatrixDeterminant(&gi), 1.0f, 1e-4f);
}

TEST(D3DXMatrix, InverseOfSingularMatrixFailsAndLeavesTheOutput)
{
    const D3DXMATRIX singular[] = {
        D3DXMATRIX(1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 1), // a zero row
        D3DXMATRIX(1, 2, 3, 0, 2, 4, 6, 0, 0, 1, 1, 0, 0, 0, 0, 1), // two proportional rows
        D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 5, 5, 1), // a flattening scale
    };
    for (const D3DXMATRIX& m : singular) {
        // Filled with nines so that even a partial write to the output shows up in the exact
        // comparison below.
        D3DXMATRIX out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        const D3DXMATRIX before = out;
        float det = 7;
        EXPECT_EQ(D3DXMatrixInverse(&out, &det, &m), nullptr);
        // The determinant is still written on failure: it starts at 7 and must become 0 although
        // the matrix is left alone.
        EXPECT_EQ(det, 0.0f);
        EXPECT_TRUE(out == before);
    }
}

TEST(D3DXMatrix, TransposeSwapsRowsAndColumns)
{
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), t;
    D3DXMatrixTranspose(&t, &m);
    ExpectMatrixNear(t, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    // Transposing in place must not lose values: writing 5 over the 2 in the first row before the
    // 2 is read would drop it. Elements only move, so the comparison can be exact.
    D3DXMatrixTranspose(&m, &m);
    EXPECT_TRUE(m == t);
}

// Rotations by a quarter turn move the unit axes as Direct3D's (row vector,
// positive angle) matrices do.
TEST(D3DXMatrix, RotationsMoveTheAxes)
{
    struct Case {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in, out;
    };
    D3DXMATRIX rx, ry, rz, axisZ, axis111;
    D3DXMatrixRotationX(&rx, kPi / 2);
    D3DXMatrixRotationY(&ry, kPi / 2);
    D3DXMatrixRotationZ(&rz, kPi / 2);
    // Neither axis has unit length, so these cases also check that the axis is normalised before
    // use.
    D3DXVECTOR3 z2(0, 0, 2), diag(1, 1, 1);
    D3DXMatrixRotationAxis(&axisZ, &z2, kPi / 2);
    // A third of a turn about the diagonal cycles the axes, x to y to z to x.
    D3DXMatrixRotationAxis(&axis111, &diag, 2 * kPi / 3);
    const Case cases[] = {
        {"X: y to z", rx, {0, 1, 0}, {0, 0, 1}},
        {"X: z to -y", rx, {0, 0, 1}, {0, -1, 0}},
        {"Y: z to x", ry, {0, 0, 1}, {1, 0, 0}},
        {"Y: x to -z", ry, {1, 0, 0}, {0, 0, -1}},
        {"Z: x to y", rz, {1, 0, 0}, {0, 1, 0}},
        {"axis (0,0,2): x to y", axisZ, {1, 0, 0}, {0, 1, 0}},
        {"axis (1,1,1) by 120: x to y", axis111, {1, 0, 0}, {0, 1, 0}},
        {"axis (1,1,1) by 120: y to z", axis111, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectVectorNear(Transform(c.in, c.m), c.out);
    }
    ExpectMatrixNear(axisZ, rz);

    D3DXMATRIX fromQ;
    // A quaternion holds the sine and cosine of half the angle, so 0.35 here matches the 0.7 turn
    // below.
    D3DXQUATERNION qx(std::sin(0.35f), 0, 0, std::cos(0.35f));
    D3DXMatrixRotationX(&rx, 0.7f);
    ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&fromQ, &qx), rx);
}

TEST(D3DXMatrix, LookAtBuildsTheViewFrame)
{
    D3DXVECTOR3 eye(2, 0, 0), at(0, 0, 0), up(0, 0, 1);
    D3DXMATRIX rh, lh;
    D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
    // The view's z axis is eye minus target, (1, 0, 0), x is up cross z, (0, 1, 0), and y is (0,
    // 0, 1). They form the columns; the last row holds minus each axis dotted with the eye, hence
    // -2.
    ExpectMatrixNear(rh, D3DXMATRIX(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 1));
    // Right-handed: the target lies on -z; left-handed: on +z.
    ExpectVectorNear(Transform(at, rh), D3DXVECTOR3(0, 0, -2));
    D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
    // Left-handed z points from the eye to the target, which flips both x and z and leaves y as it
    // was.
    ExpectMatrixNear(lh, D3DXMATRIX(0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1));
    ExpectVectorNear(Transform(at, lh), D3DXVECTOR3(0, 0, 2));
    ExpectVectorNear(Transform(D3DXVECTOR3(0, 0, 1), rh), D3DXVECTOR3(0, 1, -2)); // up stays up
}

TEST(D3DXMatrix, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    D3DXMATRIX rh, lh;
    D3DXMatrixPerspectiveFovRH(&rh, kPi / 2, 2.0f, 1.0f, 3.0f);
    // The y scale is cot(45 degrees) = 1 and x is that over the aspect of 2. The depth terms are
    // both 3 / (1 - 3) = -1.5, and w becomes -z. At z = -3 this gives (4.5 - 1.5) / 3 = 1.
    ExpectMatrixNear(rh, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.5f, -1, 0, 0, -1.5f, 0));
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, -1), rh).z, 0.0f, kTol);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, -3), rh).z, 1.0f, kTol);
    // A point on the top edge of the field of view reaches y = 1.
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 2, -2), rh).y, 1.0f, kTol);

    D3DXMatrixPerspectiveFovLH(&lh, kPi / 2, 2.0f, 1.0f, 3.0f);
    ExpectMatrixNear(lh, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0));
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 1), lh).z, 0.0f, kTol);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 3), lh).z, 1.0f, kTol);
}

TEST(D3DXVector, ProductsLengthsAndTransforms)
{
    D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6), c;
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 32.0f);
    ExpectVectorNear(*D3DXVec3Cross(&c, &a, &b), D3DXVECTOR3(-3, 6, -3));
    // Writing x before y is computed would go wrong: y would be 3 * 4 - (-3) * 6 = 30 instead of
    // 6.
    D3DXVec3Cross(&a, &a, &b); // aliasing the output
    ExpectVectorNear(a, D3DXVECTOR3(-3, 6, -3));
    D3DXVECTOR3 v(3, 0, 4), zero(0, 0, 0);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5.0f);
    ExpectVectorNear(*D3DXVec3Normalize(&c, &v), D3DXVECTOR3(0.6f, 0, 0.8f));
    // A zero vector has no direction; it must come back as zero, not as the NaNs of a division by
    // zero.
    ExpectVectorNear(*D3DXVec3Normalize(&c, &zero), zero);

    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 10, 20, 30);
    ExpectVectorNear(*D3DXVec3TransformNormal(&c, &v, &m), v); // no translation
    ExpectVectorNear(Transform(v, m), D3DXVECTOR3(13, 20, 34));
    // TransformCoord divides by w.
    D3DXMATRIX w2(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    ExpectVectorNear(Transform(D3DXVECTOR3(2, 4, 6), w2), D3DXVECTOR3(1, 2, 3));
}

// A quaternion taken from a rotation matrix gives that matrix back, through
// every branch of the conversion (positive trace, and each largest diagonal).
TEST(D3DXQuaternion, RotationMatrixRoundTrip)
{
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // The upper 3x3 trace is 1 + 2 cos(angle), so 0.5 gives a positive one, while a half turn
    // gives -1 and leaves its own axis with the largest diagonal. The uneven axes reach the same
    // branches with off-diagonal terms present.
    const Case cases[] = {
        {{1, 0, 0}, 0.5f}, {{0, 1, 0}, -2.1f}, {{1, 2, 3}, 3.5f},        {{1, 0, 0}, kPi},
        {{0, 1, 0}, kPi},  {{0, 0, 1}, kPi},   {{0.2f, 1, -0.3f}, 3.0f}, {{-1, 0.1f, 2}, 2.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        D3DXMATRIX m, back;
        D3DXQUATERNION q;
        D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
        D3DXQuaternionRotationMatrix(&q, &m);
        EXPECT_NEAR(D3DXQuaternionDot(&q, &q), 1.0f, 1e-4f);
        // Comparing matrices instead of quaternions accepts either sign of q, since both give the
        // same rotation.
        ExpectMatrixNear(*D3DXMatrixRotationQuaternion(&back, &q), m, 1e-4f);
    }
    D3DXMATRIX rx;
    D3DXQUATERNION q;
    D3DXMatrixRotationX(&rx, kPi / 2);
    const float h = std::sqrt(0.5f);
    ExpectQuaternionNear(*D3DXQuaternionRotationMatrix(&q, &rx), D3DXQUATERNION(h, 0, 0, h));
    D3DXMatrixIdentity(&rx);
    ExpectQuaternionNear(*D3DXQuaternionRotationMatrix(&q, &rx), D3DXQUATERNION(0, 0, 0, 1));
}

TEST(D3DXQuaternion, NormalizeAndSlerp)
{
    D3DXQUATERNION q(0, 0, 3, 4), out;
    ExpectQuaternionNear(*D3DXQuaternionNormalize(&out, &q), D3DXQUATERNION(0, 0, 0.6f, 0.8f));
    D3DXQUATERNION zero(0, 0, 0, 0);
    ExpectQuaternionNear(*D3DXQuaternionNormalize(&out, &zero), zero);

    // Identity to a quarter turn about z: the midpoint is the eighth turn.
    D3DXQUATERNION id, quarter(0, 0, std::sin(kPi / 4), std::cos(kPi / 4));
    D3DXQuaternionIdentity(&id);
    ExpectQuaternionNear(*D3DXQuaternionSlerp(&out, &id, &quarter, 0.0f), id);
    ExpectQuaternionNear(*D3DXQuaternionSlerp(&out, &id, &quarter, 1.0f), quarter);
    ExpectQuaternionNear(*D3DXQuaternionSlerp(&out, &id, &quarter, 0.5f),
                         D3DXQUATERNION(0, 0, std::sin(kPi / 8), std::cos(kPi / 8)));
    // An uneven t tells a true slerp from a normalised linear blend. The two agree at the midpoint
    // by symmetry, but here the blend's half angle would be about 0.188 instead of pi / 16, about
    // 0.196.
    ExpectQuaternionNear(*D3DXQuaternionSlerp(&out, &id, &quarter, 0.25f),
                         D3DXQUATERNION(0, 0, std::sin(kPi / 16), std::cos(kPi / 16)));
    // Equal inputs give the input for any t (no division by a zero sine).
    ExpectQuaternionNear(*D3DXQuaternionSlerp(&out, &quarter, &quarter, 0.3f), quarter);
}

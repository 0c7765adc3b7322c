// Engine matrices and vectors: construction, products, decomposition and the
// stored form.
#include "math/kmMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "math/kmMath.h"

namespace {

constexpr float kTol = 1e-5f;

// The tolerance is per element. Checks on decomposed values pass a wider one where sines and arc
// functions add rounding.
void ExpectMatrixNear(const port::D3DXMATRIX& a, const port::D3DXMATRIX& b, float tol = kTol)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "row " << r << " column " << c;
}

void ExpectVectorNear(const kmVector3& a, const kmVector3& b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Treats p as a row vector, so in a product the left matrix applies first. TransformCoord returns
// its output pointer; the dereference copies the result before the local goes away.
kmVector3 Apply(const kmMatrix& m, const kmVector3& p)
{
    kmVector3 out;
    return *kmVector3::TransformCoord(&out, m, p);
}

// Rows 0 to 2 are the frame's axes and row 3 its position. The fourth column is fixed at 0, 0, 0,
// 1.
kmMatrix Rows(kmVector3 r0, kmVector3 r1, kmVector3 r2, kmVector3 pos = {0, 0, 0})
{
    return kmMatrix(
        port::D3DXMATRIX(r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, pos.x, pos.y, pos.z, 1));
}

} // namespace

TEST(kmMatrix, ElementaryBuildersAndAxes)
{
    kmMatrix m;
    m.SetTranslation({1, 2, 3});
    ExpectMatrixNear(m, port::D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    // Each of these setters replaces a single row's x, y and z; the fourth column stays, as the
    // check of _44 shows.
    m.SetAxisY({0, 5, 0});
    m.SetAxisZ({0, 0, 7});
    m.SetPosition({4, 5, 6});
    ExpectVectorNear(m.GetPosition(), {4, 5, 6});
    ExpectVectorNear(m.GetNegAxisY(), {0, -5, 0});
    ExpectVectorNear(m.GetAxisZ(), {0, 0, 7});
    EXPECT_EQ(m._44, 1.0f);

    // Unit scale and zero angles give a pure translation.
    m.SetTransform({1, 1, 1}, 0, 0, 0, {7, 8, 9});
    kmMatrix t;
    t.SetTranslation({7, 8, 9});
    ExpectMatrixNear(m, t);

    m.Zero();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i / 4][i % 4], 0.0f);
    m.SetIdentity();
    EXPECT_TRUE(m == kmMatrix());
}

// The written-out quaternion rotation, the D3DX one and the perspective
// formula agree with the library.
TEST(kmMatrix, WrittenOutFormsMatchTheLibrary)
{
    // The written-out formula is compared for a unit quaternion, so the parts are divided by their
    // length: the squares add up to 0.99. The minus sign of y doesn't affect that.
    const float n = std::sqrt(0.1f * 0.1f + 0.5f * 0.5f + 0.3f * 0.3f + 0.8f * 0.8f);
    const port::D3DXQUATERNION q(0.1f / n, -0.5f / n, 0.3f / n, 0.8f / n);
    kmMatrix a, b;
    a.SetRotationQuaternion(q.x, q.y, q.z, q.w);
    b.SetRotationQuaternionDx(q);
    ExpectMatrixNear(a, b);

    port::D3DXMATRIX p;
    // The matrix still holds the rotation, so the call has to write the zeros too; a skipped
    // element would show up as a difference.
    a.PerspectiveFovRH(1.1f, 1.5f, 0.5f, 100.0f);
    ExpectMatrixNear(a, *port::D3DXMatrixPerspectiveFovRH(&p, 1.1f, 1.5f, 0.5f, 100.0f));
}

TEST(kmMatrix, ProductsApplyInTheirDocumentedOrder)
{
    kmMatrix t, r, p;
    t.SetTranslation({1, 0, 0});
    r.SetRotationZ(3.14159265f / 2);
    // SetProduct (a, b) = b x a: b applies first.
    p.SetProduct(t, r);
    // The rotation turns (1, 0, 0) into (0, 1, 0), then the translation adds 1 to x. In the
    // swapped product below, the point first moves to (2, 0, 0) and then turns to (0, 2, 0).
    ExpectVectorNear(Apply(p, {1, 0, 0}), {1, 1, 0});
    p.SetProduct(r, t);
    ExpectVectorNear(Apply(p, {1, 0, 0}), {0, 2, 0});

    // Pre* put the new transformation before the existing one.
    p = t;
    p.PreRotateZ(3.14159265f / 2);
    ExpectVectorNear(Apply(p, {1, 0, 0}), {1, 1, 0});
    p = t;
    p.PreScale({2, 3, 4});
    // Scaling first gives (2, 3, 4), then x gains 1. The other order would give x = 4.
    ExpectVectorNear(Apply(p, {1, 1, 1}), {3, 3, 4});
    p = r;
    p.PreTranslate({1, 0, 0});
    // The origin moves to (1, 0, 0) before the quarter turn takes it to (0, 1, 0); translating
    // last would give (1, 0, 0).
    ExpectVectorNear(Apply(p, {0, 0, 0}), {0, 1, 0});
    p = t;
    p.PreRotateX(3.14159265f / 2);
    ExpectVectorNear(Apply(p, {0, 1, 0}), {1, 0, 1});
    p = t;
    p.PreRotateY(3.14159265f / 2);
    ExpectVectorNear(Apply(p, {0, 0, 1}), {2, 0, 0});
    p = t;
    p.PreMultiply(r);
    ExpectVectorNear(Apply(p, {1, 0, 0}), {1, 1, 0});

    kmMatrix inv;
    EXPECT_TRUE(inv.SetInverse(p));
    // p rotates and then translates, so the inverse takes off the translation first: (1, 1, 0)
    // becomes (0, 1, 0) and turns back to (1, 0, 0).
    ExpectVectorNear(Apply(inv, {1, 1, 0}), {1, 0, 0});
    kmMatrix singular;
    singular.Zero();
    // A matrix without an inverse is refused, and the target keeps its previous value instead of a
    // partial result.
    const kmMatrix before = inv;
    EXPECT_FALSE(inv.SetInverse(singular));
    EXPECT_TRUE(inv == before);

    kmMatrix tr;
    tr.SetTranspose(t);
    EXPECT_EQ(tr._14, 1.0f);
    EXPECT_EQ(tr._41, 0.0f);
    // The transpose has its 1 in _14 and t has it in _41. The sum holds 2 in _11 and 1 in both
    // others, and halving gives the values below.
    tr.Add(t);
    tr.MultiplyScalar(0.5f);
    EXPECT_EQ(tr._11, 1.0f);
    EXPECT_EQ(tr._14, 0.5f);
    EXPECT_EQ(tr._41, 0.5f);
}

// Rows hold the scale of a frame; the scale-translation matrix reads columns.
TEST(kmMatrix, ScaleOfRowsAndColumns)
{
    kmMatrix m;
    // After the quarter turn the rows are (0, 2, 0), (-3, 0, 0) and (0, 0, 4). Their lengths are
    // the scale 2, 3, 4, while the columns measure 3, 2, 4, which is why x and y swap in the
    // matrix expected below.
    m.SetTransform({2, 3, 4}, 3.14159265f / 2, 0, 0, {5, 6, 7});
    ExpectVectorNear(m.GetScale(), {2, 3, 4});
    kmMatrix st;
    m.GetScaleTranslation(&st);
    ExpectMatrixNear(st, port::D3DXMATRIX(3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1));

    m.SetScale({1, 1, 1});
    ExpectVectorNear(m.GetScale(), {1, 1, 1});
    ExpectVectorNear(m.GetPosition(), {5, 6, 7});
    ExpectVectorNear(Apply(m, {1, 0, 0}), {5, 7, 7}); // still a quarter turn

    // A zero row has no direction to normalise, so a new scale can't be applied to it; dividing by
    // its length would give NaN.
    kmMatrix flat = Rows({0, 0, 0}, {0, 2, 0}, {0, 0, 1});
    flat.SetScale({5, 5, 5});
    ExpectVectorNear(flat.GetScale(), {0, 5, 5}); // a zero row stays zero
}

TEST(kmMatrix, OrientationFrames)
{
    kmMatrix m;
    // Here the second vector becomes row 0, the up vector row 2, and row 1 is row 2 x row 0: (0,
    // 0, 1) x (0, -1, 0) = (1, 0, 0). The two setters below place their front vector in row 1,
    // negated.
    m.SetOrientUpFront({0, 0, 1}, {0, -1, 0});
    ExpectMatrixNear(m, Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}));
    m.SetOrientFrontUp({0, -1, 0}, {0, 0, 1});
    ExpectMatrixNear(m, kmMatrix());
    m.SetOrientFrontRight({0, -1, 0}, {1, 0, 0});
    ExpectMatrixNear(m, kmMatrix());

    // Unnormalised inputs; the front is minus row 1 and the up row 2.
    m.SetPosition({9, 9, 9});
    m.SetOrientFrontUp({3, 0, 0}, {0, 0, 2});
    ExpectMatrixNear(m, Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
    // Row 1 is the negated unit front (0, 0, 1) and row 0 the unit right (0, 1, 0). Row 2 follows
    // as row 0 x row 1 = (1, 0, 0).
    m.SetOrientFrontRight({0, 0, -4}, {0, 3, 0});
    ExpectVectorNear(m.GetNegAxisY(), {0, 0, -1});
    ExpectMatrixNear(m, Rows({0, 1, 0}, {0, 0, 1}, {1, 0, 0}));
    m.SetOrientUpFront({0, 2, 0}, {1, 0, 0});
    ExpectMatrixNear(m, Rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0}));
}

// Decomposition inverts SetTransform's scale and angles, through every branch.
TEST(kmMatrix, ScaleAndAnglesRoundTrip)
{
    struct Case {
        kmVector3 scale;
        float rotZ, rotX, rotY;
    };
    // The scales are positive and rotX stays within a quarter turn either way. Beyond that a
    // second set of angles describes the same frame, and the angles couldn't be compared one by
    // one. rotZ and rotY go past a quarter turn to test the choice of quadrant.
    const Case cases[] = {
        {{1, 1, 1}, 0, 0, 0},
        {{2, 3, 4}, 0.3f, 0.2f, -0.4f},
        {{0.5f, 1, 7}, -2.5f, 1.2f, 2.9f},
        {{1, 1, 1}, 1.5707964f, 0.4f, 0.1f},
        {{3, 3, 3}, -3.0f, -1.4f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotZ);
        kmMatrix m;
        m.SetTransform(c.scale, c.rotZ, c.rotX, c.rotY, {1, 2, 3});
        kmVector3 scale;
        float a1, a2, a3;
        m.GetScaleAndAngles(&scale, &a1, &a2, &a3);
        ExpectVectorNear(scale, c.scale, 1e-4f);
        EXPECT_NEAR(a1, c.rotZ, 1e-4f);
        EXPECT_NEAR(a2, c.rotX, 1e-4f);
        EXPECT_NEAR(a3, c.rotY, 1e-4f);
    }

    // Exactly built frames: heading of a quarter turn (m11 = 0), and a pitch
    // of a quarter turn (m10 = m11 = 0). Rebuilding gives the same frame.
    const kmMatrix frames[] = {
        Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}),  Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}),
        Rows({0, -1, 0}, {0, 0, 1}, {-1, 0, 0}), Rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0}),
        Rows({2, 0, 0}, {0, 0, 2}, {0, -2, 0}),
    };
    // At a pitch of a quarter turn the other two angles turn about the same axis, so many pairs
    // fit. Only the rebuilt matrix is compared, not the angles.
    for (const kmMatrix& f : frames) {
        kmVector3 scale;
        float a1, a2, a3;
        f.GetScaleAndAngles(&scale, &a1, &a2, &a3);
        kmMatrix rebuilt;
        rebuilt.SetTransform(scale, a1, a2, a3, {0, 0, 0});
        ExpectMatrixNear(rebuilt, f, 1e-5f);
    }

    kmVector3 scale;
    // Starting from 9 shows that the angles are really written, even when the answer is 0.
    float a1 = 9, a2 = 9, a3 = 9;
    kmMatrix().GetScaleAndAngles(&scale, &a1, &a2, &a3);
    ExpectVectorNear(scale, {1, 1, 1});
    EXPECT_EQ(a1, 0.0f);
    EXPECT_EQ(a2, 0.0f);
    EXPECT_EQ(a3, 0.0f);
    kmMatrix zero;
    // All row lengths are 0 here, so dividing by them would give NaN, which fails the checks
    // below.
    zero.Zero();
    a1 = a2 = a3 = 9;
    zero.GetScaleAndAngles(&scale, &a1, &a2, &a3);
    ExpectVectorNear(scale, {0, 0, 0});
    EXPECT_EQ(a1 + a2 + a3, 0.0f);
}

TEST(kmMatrix, WriteAndReadTheSixteenFloats)
{
    // Sixteen different values, so a swapped or skipped element can't go unnoticed.
    kmMatrix m(port::D3DXMATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    krTestMemoryStream stream;
    ASSERT_TRUE(m.Write(&stream));
    // Writing leaves the stream at its end; without the rewind Read would find no data.
    ASSERT_EQ(stream.Seek(0, 0), 0);
    kmMatrix back;
    ASSERT_TRUE(back.Read(&stream));
    EXPECT_TRUE(back == m);

    // A short stream: false, and the matrix keeps its value.
    std::vector<unsigned char> bytes(60, 0);
    // 60 bytes hold 15 floats, one fewer than a matrix needs. Reading straight into the matrix
    // would zero its diagonal before the shortage is noticed.
    krTestMemoryStream shortStream(bytes);
    kmMatrix kept;
    EXPECT_FALSE(kept.Read(&shortStream));
    EXPECT_TRUE(kept == kmMatrix());
}

TEST(kmVector3, Helpers)
{
    kmVector3 a(1, 2, 3), b(4, 5, 6), out;
    EXPECT_EQ(a.Dot(b), 32.0f);
    ExpectVectorNear(*a.Add(b, &out), {5, 7, 9});
    ExpectVectorNear(*kmVec3Cross(&out, a, b), {-3, 6, -3});
    ExpectVectorNear(*a.CopyTo(&out), a);

    kmMatrix m(port::D3DXMATRIX(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 10, 20, 30, 2));
    // TransformCoord adds the translation and does not divide by w.
    ExpectVectorNear(*kmVector3::TransformCoord(&out, m, a), {11, 24, 39});
    // A normal takes only the upper three rows: the translation 10, 20, 30 is left out.
    ExpectVectorNear(*kmVec3TransformNormal(&out, m, a), {1, 4, 9});

    kmVector3 v(0, 3, 4), zero(0, 0, 0);
    ExpectVectorNear(*kmVec3NormalizeCopy(&out, v), {0, 0.6f, 0.8f});
    // A zero vector comes back as zero rather than being divided by its length; the in-place form
    // below does the same.
    ExpectVectorNear(*kmVec3NormalizeCopy(&out, zero), zero);
    kmVec3Normalize(&v);
    ExpectVectorNear(v, {0, 0.6f, 0.8f});
    kmVec3Normalize(&zero);
    ExpectVectorNear(zero, {0, 0, 0});
}

// The result is the smallest power of two not below the input: 256 stays, 257 becomes 512. 0 gives
// 1. Above 0x80000000 the next power doesn't fit in 32 bits and the result is 0, which callers
// must handle before they use it as a size.
TEST(kmMath, NextPowerOfTwo)
{
    const std::uint32_t cases[][2] = {{0, 1},          {1, 1},     {2, 2},     {3, 4},
                                      {255, 256},      {256, 256}, {257, 512}, {0x80000000u, 0x80000000u},
                                      {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(krNextPowerOfTwo(c[0]), c[1]) << c[0];
    EXPECT_EQ(kmTWO_PI, 6.2831855f);
}

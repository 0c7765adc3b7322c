/*
 * Implements the vector, matrix and quaternion math behind the D3DX helpers, on row vectors that
 * multiply matrices from the left. Builders fill a matrix for scaling, translation, rotation,
 * viewing or projection; multiplication chains them, and the transform functions apply the result
 * to points or directions. The cofactor helper serves both the determinant and the inverse, and
 * the look-at pair shares one axis builder, differing only in the direction handed to it.
 * Functions write through their out pointer and return it, so calls can be nested; the inverse
 * alone can return null. Nothing is kept between calls.
 */
#include "Port/d3dx/D3DXMath.h"

#include <cmath>

namespace port {

// Default construction gives the identity, not zeros. The scaling, translation and axis rotation
// builders rely on this and set only the entries that differ from it.
D3DXMATRIX::D3DXMATRIX() : D3DMATRIX{} { _11 = _22 = _33 = _44 = 1.0f; }

D3DXMATRIX::D3DXMATRIX(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                       float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : D3DMATRIX{}
{
    _11 = m00, _12 = m01, _13 = m02, _14 = m03;
    _21 = m10, _22 = m11, _23 = m12, _24 = m13;
    _31 = m20, _32 = m21, _33 = m22, _34 = m23;
    _41 = m30, _42 = m31, _43 = m32, _44 = m33;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &b);
    return r;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& b)
{
    // The destination is also the left operand here. This works because D3DXMatrixMultiply
    // collects the product in a local and writes out last.
    D3DXMatrixMultiply(this, this, &b);
    return *this;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const
{
    // Exact comparison without tolerance: matrices that differ by one rounding step are unequal, 0
    // equals -0, and a matrix holding a NaN is not equal even to itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != b.m[r][c])
                return false;
    return true;
}

float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return D3DXVec3Dot(v, v); }

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3Dot(v, v)); }

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    float len = D3DXVec3Length(v);
    // A zero vector has no direction, so it yields zero instead of dividing by zero.
    // D3DXMatrixRotationAxis tests for exactly this result.
    if (len == 0.0f) {
        *out = D3DXVECTOR3(0, 0, 0);
        return out;
    }
    *out = D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    return out;
}

// Transforms a point: v is taken as (x, y, z, 1), so the fourth row adds the translation, and the
// result is divided by w. With a left-handed projection of 90 degrees, aspect 1, zn 1 and zf 101,
// the point (2, 0, 2) gives x = 2 and w = 2, hence x = 1 after the division.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const auto& a = m->m;
    float x = v->x * a[0][0] + v->y * a[1][0] + v->z * a[2][0] + a[3][0];
    float y = v->x * a[0][1] + v->y * a[1][1] + v->z * a[2][1] + a[3][1];
    float z = v->x * a[0][2] + v->y * a[1][2] + v->z * a[2][2] + a[3][2];
    float w = v->x * a[0][3] + v->y * a[1][3] + v->z * a[2][3] + a[3][3];
    // Affine matrices give w = 1 and need no division. With w = 0 the point has no finite image,
    // and the undivided values are returned.
    if (w != 0.0f && w != 1.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    *out = D3DXVECTOR3(x, y, z);
    return out;
}

// Transforms a direction: the fourth row is left out, so translation has no effect, and there is
// no division by w. The result is not renormalized, so a scaling matrix changes its length. To
// keep surface normals perpendicular under non-uniform scaling, pass the inverse transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const auto& a = m->m;
    D3DXVECTOR3 r(v->x * a[0][0] + v->y * a[1][0] + v->z * a[2][0], v->x * a[0][1] + v->y * a[1][1] + v->z * a[2][1],
                  v->x * a[0][2] + v->y * a[1][2] + v->z * a[2][2]);
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX();
    return out;
}

// With row vectors the product a * b applies a first and b second, so swapping the operands
// changes the meaning.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // The product is built aside because out may be a or b; writing in place would overwrite
    // entries that later sums still read.
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = D3DXMATRIX(r);
    return out;
}

namespace {

// The sixteen cofactors of m, with the 2 x 2 minors of the top two and the
// bottom two rows shared between them.
void Cofactors(const D3DMATRIX& a, float c[4][4], float* det)
{
    const auto& m = a.m;
    // s0 to s5 are minors of rows 0 and 1, c0 to c5 of rows 2 and 3. Minors whose indices add up
    // to 5 cover complementary columns: s0 uses columns 0 and 1, c5 uses 2 and 3. The determinant
    // below pairs them that way, so the numbering must stay in step.
    float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    *det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    // c[i][j] is the entry (i, j) of the adjugate (the transposed cofactors).
    c[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    c[0][1] = -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3;
    c[0][2] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    c[0][3] = -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3;
    c[1][0] = -m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1;
    c[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    c[1][2] = -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1;
    c[1][3] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    c[2][0] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    c[2][1] = -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0;
    c[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    c[2][3] = -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0;
    c[3][0] = -m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0;
    c[3][1] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    c[3][2] = -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0;
    c[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
}

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    float c[4][4];
    float det;
    Cofactors(*m, c, &det);
    return det;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* det, const D3DXMATRIX* m)
{
    float c[4][4];
    float d;
    Cofactors(*m, c, &d);
    // The determinant is reported before the tests, so the caller gets it even when the inverse
    // fails.
    if (det)
        *det = d;
    // On failure out is left untouched, so callers must check for null before using it. The
    // isfinite test also catches a NaN determinant.
    if (d == 0.0f || !std::isfinite(d))
        return nullptr;
    float inv = 1.0f / d;
    // A tiny nonzero determinant can still overflow here: a scaling by 1e-14 on three axes has a
    // determinant of about 1e-42, whose reciprocal exceeds the float range.
    if (!std::isfinite(inv))
        return nullptr;
    // The inverse is the adjugate divided by the determinant. The cofactors are complete by now,
    // so out may be the same matrix as m.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = c[i][j] * inv;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = D3DXMATRIX(r);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX();
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX();
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

// Angles are in radians. A quarter turn takes (0, 1, 0) to the second row, (0, 0, 1), so positive
// angles turn y towards z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX();
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// Positive angles turn z towards x, which is why the minus sign sits in the first row here, unlike
// in the X and Z rotations.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX();
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = D3DXMATRIX();
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    // A zero axis defines no rotation, so the result is the identity whatever the angle.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return D3DXMatrixIdentity(out);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    float x = n.x, y = n.y, z = n.z;
    *out = D3DXMATRIX(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, t * x * y - s * z, t * y * y + c,
                      t * y * z + s * x, 0, t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion and does not normalize it; another length would distort the matrix.
// For (0, 0, 0.7071, 0.7071), _11 is 0 and _12 is 1, a quarter turn about z as D3DXMatrixRotationZ
// builds it.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, 2 * (x * y - z * w),
                      1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, 2 * (x * z + y * w), 2 * (y * z - x * w),
                      1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);
    return out;
}

namespace {

// The view matrix of a frame with axes x, y, z (the z axis points away from
// the view direction in the right-handed form, along it in the left-handed).
D3DXMATRIX* ViewFromAxes(D3DXMATRIX* out, const D3DXVECTOR3& x, const D3DXVECTOR3& y, const D3DXVECTOR3& z,
                         const D3DXVECTOR3& eye)
{
    *out = D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -D3DXVec3Dot(&x, &eye),
                      -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&z, &eye), 1);
    return out;
}

// Builds the camera axes from zdir and up, neither of which needs unit length. Since z and x are
// perpendicular unit vectors, y needs no normalizing. If up is zero or its cross product with z
// vanishes, x and y stay zero and the view matrix is singular.
D3DXMATRIX* LookAt(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zdir, const D3DXVECTOR3& up)
{
    D3DXVECTOR3 z, x, y;
    D3DXVec3Normalize(&z, &zdir);
    D3DXVec3Cross(&x, &up, &z);
    D3DXVec3Normalize(&x, &x);
    D3DXVec3Cross(&y, &z, &x);
    return ViewFromAxes(out, x, y, z, eye);
}

} // namespace

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // The z axis runs from the target back to the eye, so what the camera looks at has negative
    // view z.
    return LookAt(out, *eye, *eye - *at, *up);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    return LookAt(out, *eye, *at - *eye, *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    float ys = 1.0f / std::tan(fovy * 0.5f);
    // Starts from zeros, not the identity: m[3][3] must be 0 so that w is purely -z.
    D3DMATRIX r{};
    r.m[0][0] = ys / aspect;
    r.m[1][1] = ys;
    // Maps view z = -zn to depth 0 and -zf to depth 1. With zn 1 and zf 101 both this entry and
    // m[3][2] are -1.01: z = -1 gives 1.01 - 1.01 = 0, and z = -101 gives 101 / 101 = 1. zn and zf
    // must differ.
    r.m[2][2] = zf / (zn - zf);
    r.m[2][3] = -1.0f;
    r.m[3][2] = zn * zf / (zn - zf);
    *out = D3DXMATRIX(r);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    float ys = 1.0f / std::tan(fovy * 0.5f);
    D3DMATRIX r{};
    r.m[0][0] = ys / aspect;
    r.m[1][1] = ys;
    r.m[2][2] = zf / (zf - zn);
    // Here w is +z, since the scene lies along positive z, and the depth terms change to suit: the
    // range 0 to 1 runs from z = zn to z = zf.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zn * zf / (zf - zn);
    *out = D3DXMATRIX(r);
    return out;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

// Expects a pure rotation in the upper 3x3 part; scale would falsify the square roots. Each branch
// takes one component from the diagonal, with r four times that component, and divides by r for
// the rest. Choosing a large component keeps r away from zero. A half turn about z has the
// diagonal (-1, -1, 1) and trace -1, so the last branch runs with r = 4 and gives (0, 0, 1, 0).
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* mat)
{
    const auto& m = mat->m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    D3DXQUATERNION q;
    if (trace > 0.0f) {
        float r = 2.0f * std::sqrt(1.0f + trace);
        q = D3DXQUATERNION((m[1][2] - m[2][1]) / r, (m[2][0] - m[0][2]) / r, (m[0][1] - m[1][0]) / r, r * 0.25f);
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        float r = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        q = D3DXQUATERNION(r * 0.25f, (m[0][1] + m[1][0]) / r, (m[0][2] + m[2][0]) / r, (m[1][2] - m[2][1]) / r);
    } else if (m[1][1] >= m[2][2]) {
        float r = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        q = D3DXQUATERNION((m[0][1] + m[1][0]) / r, r * 0.25f, (m[1][2] + m[2][1]) / r, (m[2][0] - m[0][2]) / r);
    } else {
        float r = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
        q = D3DXQUATERNION((m[0][2] + m[2][0]) / r, (m[1][2] + m[2][1]) / r, r * 0.25f, (m[0][1] - m[1][0]) / r);
    }
    *out = q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    float len = std::sqrt(D3DXQuaternionDot(q, q));
    // A zero quaternion stays zero and does not become the identity quaternion.
    if (len == 0.0f) {
        *out = D3DXQUATERNION(0, 0, 0, 0);
        return out;
    }
    *out = D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t)
{
    float cosom = D3DXQuaternionDot(q1, q2);
    // Rounding can push the dot product of unit quaternions just past 1, which would make the
    // square root below take a negative number and return NaN.
    if (cosom > 1.0f)
        cosom = 1.0f;
    else if (cosom < -1.0f)
        cosom = -1.0f;
    // Linear weights, kept when the angle is too small for the sine formula.
    float k1 = 1.0f - t, k2 = t;
    // Below this the sine of the angle is too small to divide by: the two
    // rotations are (nearly) equal and a linear blend is exact enough.
    float sinom = std::sqrt(1.0f - cosom * cosom);
    if (sinom > 1e-4f) {
        // The sine weights keep the turning speed constant in t. For a dot product of 0, omega is
        // a quarter turn, and t = 0.5 gives both weights 0.7071, so the blend of unit inputs keeps
        // unit length, where linear weights of 0.5 would shorten it.
        float omega = std::atan2(sinom, cosom);
        k1 = std::sin((1.0f - t) * omega) / sinom;
        k2 = std::sin(t * omega) / sinom;
    }
    *out = D3DXQUATERNION(k1 * q1->x + k2 * q2->x, k1 * q1->y + k2 * q2->y, k1 * q1->z + k2 * q2->z,
                          k1 * q1->w + k2 * q2->w);
    return out;
}

} // namespace port

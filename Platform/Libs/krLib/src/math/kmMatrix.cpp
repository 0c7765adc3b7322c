/*
 * Builds, combines and takes apart 4 x 4 transforms. Setters overwrite the matrix or part of it,
 * the Pre functions put a further transformation in front of the present one, and the getters
 * recover scale and angles. D3DX handles the standard cases, while the quaternion, perspective and
 * orientation matrices are filled in by hand after Zero. Several products use this matrix as both
 * operand and output, so D3DXMatrixMultiply must allow that overlap.
 */
#include "math/kmMatrix.h"

#include <cmath>

#include "core/krStream.h"
#include "math/kmMath.h"

using namespace port;

// Write passes m to the stream as one run of 16 floats, which padding would break.
static_assert(sizeof(D3DMATRIX) == 64, "a matrix is 16 packed floats");

bool kmMatrix::Write(krStream* stream) const { return stream && stream->Write(&m[0][0], 4, 16) == 16; }

bool kmMatrix::Read(krStream* stream)
{
    // The values go through a local buffer so that a short read cannot leave the matrix half
    // replaced.
    float values[16];
    if (!stream || stream->Read(values, 4, 16) != 16)
        return false;
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
    return true;
}

void kmMatrix::Zero()
{
    for (auto& row : m)
        for (float& e : row)
            e = 0.0f;
}

void kmMatrix::SetIdentity() { D3DXMatrixIdentity(this); }

void kmMatrix::SetTranslation(const kmVector3& v) { D3DXMatrixTranslation(this, v.x, v.y, v.z); }

// Unlike SetTranslation, this keeps the other rows and _44, so an existing rotation and scale
// survive.
void kmMatrix::SetPosition(const kmVector3& v)
{
    _41 = v.x;
    _42 = v.y;
    _43 = v.z;
}

void kmMatrix::SetAxisY(const kmVector3& v)
{
    _21 = v.x;
    _22 = v.y;
    _23 = v.z;
}

void kmMatrix::SetAxisZ(const kmVector3& v)
{
    _31 = v.x;
    _32 = v.y;
    _33 = v.z;
}

void kmMatrix::SetScaling(const kmVector3& v) { D3DXMatrixScaling(this, v.x, v.y, v.z); }

void kmMatrix::SetRotationZ(float angle) { D3DXMatrixRotationZ(this, angle); }

void kmMatrix::SetRotationAxis(const kmVector3& axis, float angle) { D3DXMatrixRotationAxis(this, &axis, angle); }

void kmMatrix::SetRotationQuaternionDx(const D3DXQUATERNION& q) { D3DXMatrixRotationQuaternion(this, &q); }

// The quaternion must have unit length, as it is not normalised here. For a quarter turn about Z,
// x = y = 0 and z = w = 0.7071: row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0).
void kmMatrix::SetRotationQuaternion(float x, float y, float z, float w)
{
    Zero();
    m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[0][1] = 2.0f * x * y + 2.0f * w * z;
    m[0][2] = 2.0f * x * z - 2.0f * w * y;
    m[1][0] = 2.0f * x * y - 2.0f * w * z;
    m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[1][2] = 2.0f * y * z + 2.0f * w * x;
    m[2][0] = 2.0f * x * z + 2.0f * w * y;
    m[2][1] = 2.0f * y * z - 2.0f * w * x;
    m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m[3][3] = 1.0f;
}

void kmMatrix::LookAtRH(const kmVector3& eye, const kmVector3& target, const kmVector3& up)
{
    D3DXMatrixLookAtRH(this, &eye, &target, &up);
}

// The view looks along -z, and depth runs from 0 at zNear to 1 at zFar after the divide by w. With
// planes 1 and 101, m[2][2] and m[3][2] are both -1.01: z = -1 gives 0 / 1, and z = -101 gives 101
// / 101. The planes must differ and aspect must not be 0.
void kmMatrix::PerspectiveFovRH(float fov, float aspect, float zNear, float zFar)
{
    float c = 1.0f / std::tan(fov * 0.5f);
    Zero();
    m[0][0] = c / aspect;
    m[1][1] = c;
    m[2][2] = zFar / (zNear - zFar);
    m[2][3] = -1.0f;
    m[3][2] = zNear * zFar / (zNear - zFar);
}

// GetScaleAndAngles depends on this exact order and on the negated rotX; change them together.
void kmMatrix::SetTransform(const kmVector3& scale, float rotZ, float rotX, float rotY, const kmVector3& position)
{
    D3DXMATRIX r;
    D3DXMatrixScaling(this, scale.x, scale.y, scale.z);
    D3DXMatrixMultiply(this, this, D3DXMatrixRotationY(&r, rotY));
    D3DXMatrixMultiply(this, this, D3DXMatrixRotationX(&r, -rotX));
    D3DXMatrixMultiply(this, this, D3DXMatrixRotationZ(&r, rotZ));
    D3DXMatrixMultiply(this, this, D3DXMatrixTranslation(&r, position.x, position.y, position.z));
}

void kmMatrix::SetProduct(const kmMatrix& a, const kmMatrix& b) { D3DXMatrixMultiply(this, &b, &a); }

void kmMatrix::PreMultiply(const kmMatrix& mat) { D3DXMatrixMultiply(this, &mat, this); }

// The offset is measured in the matrix's own axes: if row 0 is (2, 0, 0), moving by (1, 0, 0)
// shifts the position by 2.
void kmMatrix::PreTranslate(const kmVector3& v)
{
    D3DXMATRIX t;
    D3DXMatrixMultiply(this, D3DXMatrixTranslation(&t, v.x, v.y, v.z), this);
}

void kmMatrix::PreScale(const kmVector3& v)
{
    D3DXMATRIX s;
    D3DXMatrixMultiply(this, D3DXMatrixScaling(&s, v.x, v.y, v.z), this);
}

void kmMatrix::PreRotateX(float angle)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(this, D3DXMatrixRotationX(&r, angle), this);
}

void kmMatrix::PreRotateY(float angle)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(this, D3DXMatrixRotationY(&r, angle), this);
}

void kmMatrix::PreRotateZ(float angle)
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(this, D3DXMatrixRotationZ(&r, angle), this);
}

void kmMatrix::SetTranspose(const kmMatrix& mat) { D3DXMatrixTranspose(this, &mat); }

bool kmMatrix::SetInverse(const kmMatrix& mat) { return D3DXMatrixInverse(this, nullptr, &mat) != nullptr; }

void kmMatrix::Add(const kmMatrix& mat)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] += mat.m[r][c];
}

void kmMatrix::MultiplyScalar(float s)
{
    for (auto& row : m)
        for (float& e : row)
            e *= s;
}

namespace {
float RowLength(const float* row) { return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]); }
} // namespace

kmVector3 kmMatrix::GetScale() const { return kmVector3(RowLength(m[0]), RowLength(m[1]), RowLength(m[2])); }

void kmMatrix::SetScale(const kmVector3& v)
{
    const float lengths[3] = {v.x, v.y, v.z};
    for (int r = 0; r < 3; ++r) {
        float len = RowLength(m[r]);
        if (len == 0.0f)
            continue;
        // Scaling by the ratio keeps the row's direction: a row (3, 4, 0) has length 5, so a
        // wanted length of 10 gives k = 2 and (6, 8, 0).
        float k = lengths[r] / len;
        m[r][0] *= k;
        m[r][1] *= k;
        m[r][2] *= k;
    }
}

void kmMatrix::GetScaleTranslation(kmMatrix* out) const
{
    // Building the result in a local lets out be this matrix. Column lengths differ from
    // GetScale's row lengths when a non-uniform scale is followed by a rotation.
    kmMatrix r;
    for (int c = 0; c < 3; ++c)
        r.m[c][c] = std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    r._41 = _41;
    r._42 = _42;
    r._43 = _43;
    *out = r;
}

namespace {

void SetRow(float* row, const kmVector3& v)
{
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
}

} // namespace

// Front is kept exactly, and right only fixes the plane, being recomputed perpendicular to it.
// Front (0, -1, 0) with right (1, 0, 0) gives side (0, 0, 1) and row0 (1, 0, 0), the identity.
// Parallel inputs have a zero cross product, which leaves rows 0 and 2 zero.
void kmMatrix::SetOrientFrontRight(const kmVector3& front, const kmVector3& right)
{
    kmVector3 n, side, row0;
    kmVec3NormalizeCopy(&n, front);
    kmVec3Normalize(kmVec3Cross(&side, front, right));
    kmVec3Cross(&row0, side, n);
    Zero();
    m[3][3] = 1.0f;
    SetRow(m[0], row0);
    SetRow(m[1], -n);
    SetRow(m[2], side);
}

// Here up is the hint: row 2 is rebuilt from front and side, so it is perpendicular to front even
// when up is not.
void kmMatrix::SetOrientFrontUp(const kmVector3& front, const kmVector3& up)
{
    kmVector3 n, side, row2;
    kmVec3NormalizeCopy(&n, front);
    kmVec3Normalize(kmVec3Cross(&side, up, front));
    kmVec3Cross(&row2, n, side);
    Zero();
    m[3][3] = 1.0f;
    SetRow(m[0], side);
    SetRow(m[1], -n);
    SetRow(m[2], row2);
}

// Up is normalised into row 2, and row 0 receives the direction of front's part perpendicular to
// it.
void kmMatrix::SetOrientUpFront(const kmVector3& up, const kmVector3& front)
{
    kmVector3 n, side, row0;
    kmVec3NormalizeCopy(&n, up);
    kmVec3Normalize(kmVec3Cross(&side, front, up));
    kmVec3Cross(&row0, n, side);
    Zero();
    m[3][3] = 1.0f;
    SetRow(m[0], row0);
    SetRow(m[1], -side);
    SetRow(m[2], n);
}

// For a matrix from SetTransform, row 1 is the Y scale times (-cos rotX sin rotZ, cos rotX cos
// rotZ, -sin rotX). The common scale cancels inside atan2, so row 1 is used undivided; m[0][2] and
// m[2][2] carry different scales and are divided first. The X angle comes back within a quarter
// turn of 0, so other inputs return as an equivalent set of angles.
void kmMatrix::GetScaleAndAngles(kmVector3* scale, float* a1, float* a2, float* a3) const
{
    *scale = GetScale();
    if (scale->x == 0.0f || scale->y == 0.0f || scale->z == 0.0f) {
        *a1 = *a2 = *a3 = 0.0f;
        return;
    }
    // With the X angle at a quarter turn, the Y and Z rotations act about the same axis and cannot
    // be told apart. The Y angle is set to 0 and the Z angle takes the whole turn from row 0.
    if (m[1][0] == 0.0f && m[1][1] == 0.0f) {
        *a2 = m[1][2] > 0.0f ? -kmPI * 0.5f : kmPI * 0.5f;
        *a1 = std::atan2(m[0][1], m[0][0]);
        *a3 = 0.0f;
        return;
    }
    *a1 = std::atan2(-m[1][0], m[1][1]);
    // x is the Y scale times the cosine of the X angle, recovered from row 1.
    // When m11 is 0 the Z angle is +-pi/2, whose cosine is 0 in exact terms
    // and a rounding residue in float: divide m10 by the sine instead.
    float x = m[1][1] != 0.0f ? m[1][1] / std::cos(*a1) : -m[1][0] / std::sin(*a1);
    *a2 = std::atan2(-m[1][2], x);
    *a3 = std::atan2(-(m[0][2] / scale->x), m[2][2] / scale->z);
}

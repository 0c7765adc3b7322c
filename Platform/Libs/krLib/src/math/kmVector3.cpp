/*
 * Supplies the vector arithmetic behind the matrix and intersection code. Results go to a caller's
 * vector, whose pointer is returned so that calls can be nested, as in normalising a cross
 * product.
 */
#include "math/kmVector3.h"

#include <cmath>

#include "math/kmMatrix.h"

float kmVector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

kmVector3* kmVector3::TransformCoord(kmVector3* out, const kmMatrix& m, const kmVector3& p)
{
    // The sum is completed in a temporary before out is written, so out may be p itself.
    const auto& a = m.m;
    *out = kmVector3(p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0],
                     p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
                     p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2]);
    return out;
}

// Both operands are read before out changes, so b may alias it too.
kmVector3* kmVec3Cross(kmVector3* out, const kmVector3& a, const kmVector3& b)
{
    *out = kmVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return out;
}

kmVector3* kmVec3TransformNormal(kmVector3* out, const kmMatrix& m, const kmVector3& v)
{
    port::D3DXVec3TransformNormal(out, &v, &m);
    return out;
}

kmVector3* kmVec3NormalizeCopy(kmVector3* out, const kmVector3& v)
{
    float len = v.Length();
    // Testing for 0 avoids a division by zero; otherwise (3, 0, 4) has length 5 and gives (0.6, 0,
    // 0.8).
    if (len == 0.0f)
        *out = v;
    else
        *out = kmVector3(v.x / len, v.y / len, v.z / len);
    return out;
}

kmVector3* kmVec3Normalize(kmVector3* v) { return kmVec3NormalizeCopy(v, *v); }

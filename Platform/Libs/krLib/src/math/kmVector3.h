// Three-float vector of the engine, laid out as the Direct3D vector so that it
// passes straight to the D3DX helpers.
#pragma once
#include "Port/d3dx/D3DXMath.h"

class kmMatrix;

class kmVector3 : public port::D3DXVECTOR3 {
public:
    kmVector3() = default;
    kmVector3(float x, float y, float z) : port::D3DXVECTOR3(x, y, z) {}
    kmVector3(const port::D3DVECTOR& v) : port::D3DXVECTOR3(v) {}

    kmVector3(const kmVector3& v) = default;
    kmVector3& operator=(const kmVector3& v) = default;
    // Copies into out and returns it.
    kmVector3* CopyTo(kmVector3* out) const
    {
        *out = *this;
        return out;
    }
    float Dot(const kmVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // out = this + other.
    kmVector3* Add(const kmVector3& other, kmVector3* out) const
    {
        *out = kmVector3(x + other.x, y + other.y, z + other.z);
        return out;
    }
    float Length() const;
    // out = p x m with w taken as 1 and not divided by.
    static kmVector3* TransformCoord(kmVector3* out, const kmMatrix& m, const kmVector3& p);
};

// out = a x b (a may alias out).
kmVector3* kmVec3Cross(kmVector3* out, const kmVector3& a, const kmVector3& b);
// out = v times the 3 x 3 part of m (no translation).
kmVector3* kmVec3TransformNormal(kmVector3* out, const kmMatrix& m, const kmVector3& v);
// out = v / |v|, or a copy of v when |v| is 0.
kmVector3* kmVec3NormalizeCopy(kmVector3* out, const kmVector3& v);
// In place; a zero vector is left unchanged.
kmVector3* kmVec3Normalize(kmVector3* v);

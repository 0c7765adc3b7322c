// Rotation quaternion of the animation code: four floats x, y, z, w laid out
// as the Direct3D quaternion, with the D3DX conventions for the conversion
// from a matrix, the normalisation and the spherical interpolation.
#pragma once
#include "Port/d3dx/D3DXMath.h"

class kmMatrix;

class kmQuaternion : public port::D3DXQUATERNION {
public:
    kmQuaternion() = default; // the identity (0, 0, 0, 1)
    kmQuaternion(float fx, float fy, float fz, float fw) : port::D3DXQUATERNION(fx, fy, fz, fw) {}
    kmQuaternion(const port::D3DXQUATERNION& q) : port::D3DXQUATERNION(q) {}
    kmQuaternion(const kmQuaternion& q) = default;
    kmQuaternion& operator=(const kmQuaternion& q) = default;

    void SetIdentity();
    // The rotation of the upper 3 x 3 part of m.
    void SetRotationMatrix(const kmMatrix& m);
    // this / |this|; a zero quaternion stays zero.
    void Normalize();
    // Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter
    // arc: q2 is negated first when it lies nearer to -q1 than to q1.
    void Slerp(const kmQuaternion& q1, const kmQuaternion& q2, float t);
};

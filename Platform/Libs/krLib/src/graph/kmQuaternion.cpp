#include "graph/kmQuaternion.h"

#include "math/kmMatrix.h"

void kmQuaternion::SetIdentity() { port::D3DXQuaternionIdentity(this); }

void kmQuaternion::SetRotationMatrix(const kmMatrix& m) { port::D3DXQuaternionRotationMatrix(this, &m); }

void kmQuaternion::Normalize() { port::D3DXQuaternionNormalize(this, this); }

void kmQuaternion::Slerp(const kmQuaternion& q1, const kmQuaternion& q2, float t)
{
    const float sx = q1.x + q2.x, sy = q1.y + q2.y, sz = q1.z + q2.z, sw = q1.w + q2.w;
    const float dx = q1.x - q2.x, dy = q1.y - q2.y, dz = q1.z - q2.z, dw = q1.w - q2.w;
    port::D3DXQUATERNION target = q2;
    if (sx * sx + sy * sy + sz * sz + sw * sw < dx * dx + dy * dy + dz * dz + dw * dw)
        target = port::D3DXQUATERNION(-q2.x, -q2.y, -q2.z, -q2.w);
    const port::D3DXQUATERNION from = q1; // this may alias q1
    port::D3DXQuaternionSlerp(this, &from, &target, t);
}

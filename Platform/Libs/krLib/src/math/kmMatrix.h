// 4 x 4 float matrix of the engine, laid out and multiplied as the Direct3D
// matrix: row vectors (p x M), translation in the fourth row, and in A x B the
// transformation A applies first. Rows 0, 1 and 2 are the X, Y and Z axes of a
// frame; an object's front is the negated Y axis and its up the Z axis.
#pragma once
#include "Port/d3dx/D3DXMath.h"
#include "math/kmVector3.h"

class krStream;

class kmMatrix : public port::D3DXMATRIX {
public:
    kmMatrix() = default; // the identity
    kmMatrix(const port::D3DMATRIX& m) : port::D3DXMATRIX(m) {}
    kmMatrix(const kmMatrix& m) = default;
    kmMatrix& operator=(const kmMatrix& m) = default;

    // The 16 floats row by row (element size 4, count 16); true when all 16
    // passed. A short read leaves the matrix as it was.
    bool Write(krStream* stream) const;
    bool Read(krStream* stream);

    void Zero();
    void SetIdentity();
    // The identity with (v, 1) as the fourth row.
    void SetTranslation(const kmVector3& v);
    void SetPosition(const kmVector3& v);
    kmVector3 GetPosition() const { return kmVector3(_41, _42, _43); }
    void SetAxisY(const kmVector3& v);
    void SetAxisZ(const kmVector3& v);
    kmVector3 GetNegAxisY() const { return kmVector3(-_21, -_22, -_23); }
    kmVector3 GetAxisZ() const { return kmVector3(_31, _32, _33); }

    void SetScaling(const kmVector3& v);
    void SetRotationZ(float angle);
    void SetRotationAxis(const kmVector3& axis, float angle);
    void SetRotationQuaternionDx(const port::D3DXQUATERNION& q);
    void SetRotationQuaternion(float x, float y, float z, float w);
    void LookAtRH(const kmVector3& eye, const kmVector3& target, const kmVector3& up);
    void PerspectiveFovRH(float fov, float aspect, float zNear, float zFar);
    // Scaling(scale) x RotationY(rotY) x RotationX(-rotX) x RotationZ(rotZ) x
    // Translation(position).
    void SetTransform(const kmVector3& scale, float rotZ, float rotX, float rotY, const kmVector3& position);

    // this = b x a: a point is transformed by b, then by a.
    void SetProduct(const kmMatrix& a, const kmMatrix& b);
    // this = m x this.
    void PreMultiply(const kmMatrix& m);
    void PreTranslate(const kmVector3& v);
    void PreScale(const kmVector3& v);
    void PreRotateX(float angle);
    void PreRotateY(float angle);
    void PreRotateZ(float angle);
    void SetTranspose(const kmMatrix& m);
    // False when m is singular (this matrix is then left as it was).
    bool SetInverse(const kmMatrix& m);
    void Add(const kmMatrix& m);
    void MultiplyScalar(float s);

    // Lengths of rows 0, 1 and 2.
    kmVector3 GetScale() const;
    // Rescales rows 0, 1 and 2 to the lengths v.x, v.y, v.z; a row of length 0
    // is left alone.
    void SetScale(const kmVector3& v);
    // out = the identity with the lengths of the 3 x 3 part's three columns on
    // its diagonal and this matrix's translation as its fourth row.
    void GetScaleTranslation(kmMatrix* out) const;

    // Orientation frames; the translation row becomes (0, 0, 0, 1).
    void SetOrientFrontRight(const kmVector3& front, const kmVector3& right);
    void SetOrientFrontUp(const kmVector3& front, const kmVector3& up);
    void SetOrientUpFront(const kmVector3& up, const kmVector3& front);
    // Inverts SetTransform's rotation part: scale, then the angles a1 (about Z),
    // a2 (about X) and a3 (about Y); all three angles 0 when a scale is 0.
    void GetScaleAndAngles(kmVector3* scale, float* a1, float* a2, float* a3) const;
};

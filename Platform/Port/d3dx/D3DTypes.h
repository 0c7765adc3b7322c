// Records shared by the Direct3D device and the D3DX helpers: matrices are
// row-vector 4x4 floats with the translation in the fourth row (Direct3D's
// memory layout, which is also OpenGL's column-major layout).
#pragma once

namespace port {

struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

} // namespace port

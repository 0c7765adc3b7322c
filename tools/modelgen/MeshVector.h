#pragma once

#include <cmath>

namespace modelgen {

// A point or direction of the generated meshes, with the few operations the
// shape builders share.
struct P {
    float x, y, z;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P operator*(P a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline P Norm(P a)
{
    const float l = std::sqrt(Dot(a, a)); // correctly rounded: the same bytes everywhere
    return l > 0.0f ? a * (1.0f / l) : P{0.0f, 0.0f, 1.0f};
}

// The light the vertex colours are shaded for, the same for buildings and
// landscape objects: high, from the front left.
inline const P kSun = Norm({-0.35f, -0.55f, 0.76f});

} // namespace modelgen

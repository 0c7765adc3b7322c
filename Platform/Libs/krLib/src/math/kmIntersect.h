// Ray intersections. A ray is six floats: origin x, y, z, then direction
// x, y, z. A box is six floats: minimum x, y, z, then maximum x, y, z.
#pragma once
#include "math/kmVector3.h"

// 1: the ray meets the triangle (a, b, c) at a parameter >= 0 inside its
// edges, edges included. 0: no hit; a hit of the triangle's plane outside the
// edges still writes that point to out. 2: the ray is parallel to the plane and
// lies in it (out untouched). A degenerate triangle (collinear corners) has no
// plane and gives 0.
int kmIntersectRayTriangle(kmVector3* out, const kmVector3& a, const kmVector3& b, const kmVector3& c,
                           const float* ray);

// Where the line of the ray meets the plane "coordinate axis = c" (axis 0-2),
// behind the origin included: 1 and the point; 0 when the line is parallel to
// the plane, 2 when it also lies in it (out untouched then).
int kmIntersectSlab(kmVector3* out, int axis, float c, const float* ray);

// True when the line of the ray meets the box; first and second are the entry
// and exit points in the order of the direction (equal for an edge or corner).
bool kmIntersectRayBox(kmVector3* first, kmVector3* second, const float* box, const float* ray);

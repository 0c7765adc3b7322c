/*
 * Keeps camera records in an object table and works on them through handles. The setters change
 * only the record; Use turns its values into the view and projection matrices, which the matrix
 * getters and Apply then take as stored. Direction, axes and frustum are instead worked out from
 * the current values at each call, so between a setter and the next Use they can disagree with the
 * matrices. On an empty handle the setters do nothing and the getters return default values.
 */
#include "graph/kgCameraCtrl.h"

#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"

namespace {

kgEngineDx8* Engine() { return kgTableEngine<kgCameraCtrl, &kgCameraTable>(); }

} // namespace

kgCameraCtrl::kgCameraCtrl(kgEngineDx8& engine) : kgObjectTable("camera", &kgCameraCtrl::DeleteObject), m_Engine(engine)
{
}

// The table holds base pointers and the record has no virtual destructor, so the cast back to
// kgCamera is needed to delete the object as its real type.
void kgCameraCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgCamera*>(object)); }

namespace {

struct CameraAxes {
    kmVector3 direction;
    kmVector3 right;
    kmVector3 up;
};

// Normalising leaves a zero vector as it is, so a camera whose position is
// its target gives zero axes without dividing by zero.
CameraAxes AxesOf(const kgCamera& c)
{
    CameraAxes a;
    kmVector3 d(c.m_Target.x - c.m_Position.x, c.m_Target.y - c.m_Position.y, c.m_Target.z - c.m_Position.z);
    kmVec3NormalizeCopy(&a.direction, d);
    kmVector3 side;
    // The order of the factors fixes the signs: direction (0, 0, -1) with up (0, 1, 0) gives right
    // (-1, 0, 0) and up (0, 1, 0). An up vector parallel to the direction gives a zero right and a
    // zero up.
    kmVec3Cross(&side, c.m_Up, a.direction);
    kmVec3NormalizeCopy(&a.right, side);
    // Both factors are unit vectors at right angles, so the product already has length one.
    kmVec3Cross(&a.up, a.direction, a.right);
    return a;
}

kmVector3 Rotated(const kmVector3& v, const kmVector3& axis, float angle)
{
    kmMatrix rotation;
    rotation.SetRotationAxis(axis, angle);
    kmVector3 out;
    kmVec3TransformNormal(&out, rotation, v);
    return out;
}

} // namespace

void kgCameraID::Create() { Adopt(krNEW(krMEM_SLOT_GRAPH, kgCamera), &kgCameraCtrl::DeleteObject); }

void kgCameraID::Use() const
{
    // The handle is recorded before the camera is looked up, so an empty handle also replaces the
    // draw call's camera.
    if (Engine())
        if (kgEngineDrawCallCtrl* calls = Engine()->GetDrawCallCtrl())
            calls->GetCurrent()->SetCamera(*this);
    kgCamera* c = GetCamera();
    if (!c)
        return;
    c->m_View.LookAtRH(c->m_Position, c->m_Target, c->m_Up);
    c->m_Projection.PerspectiveFovRH(c->m_Fov, c->m_Aspect, c->m_Near, c->m_Far);
}

void kgCameraID::SetPosition(const kmVector3& position)
{
    if (kgCamera* c = GetCamera())
        c->m_Position = position;
}

void kgCameraID::SetTarget(const kmVector3& target)
{
    if (kgCamera* c = GetCamera())
        c->m_Target = target;
}

void kgCameraID::SetUp(const kmVector3& up)
{
    if (kgCamera* c = GetCamera())
        c->m_Up = up;
}

void kgCameraID::SetProjection(float fov, float aspect, float zNear, float zFar)
{
    if (kgCamera* c = GetCamera()) {
        c->m_Fov = fov;
        c->m_Aspect = aspect;
        c->m_Near = zNear;
        c->m_Far = zFar;
    }
}

kmVector3 kgCameraID::GetPosition() const
{
    const kgCamera* c = GetCamera();
    return c ? c->m_Position : kmVector3();
}

kmVector3 kgCameraID::GetTarget() const
{
    const kgCamera* c = GetCamera();
    return c ? c->m_Target : kmVector3();
}

kmVector3 kgCameraID::GetDirection() const
{
    const kgCamera* c = GetCamera();
    return c ? AxesOf(*c).direction : kmVector3();
}

kmVector3 kgCameraID::GetRightVector() const
{
    const kgCamera* c = GetCamera();
    return c ? AxesOf(*c).right : kmVector3();
}

kmVector3 kgCameraID::GetUpVector() const
{
    const kgCamera* c = GetCamera();
    return c ? AxesOf(*c).up : kmVector3();
}

kmMatrix kgCameraID::GetViewMatrix() const
{
    const kgCamera* c = GetCamera();
    return c ? c->m_View : kmMatrix();
}

kmMatrix kgCameraID::GetProjectionMatrix() const
{
    const kgCamera* c = GetCamera();
    return c ? c->m_Projection : kmMatrix();
}

kgCameraFrustum kgCameraID::GetFrustum() const
{
    kgCameraFrustum f;
    const kgCamera* c = GetCamera();
    if (!c)
        return f;
    CameraAxes a = AxesOf(*c);
    float halfFov = c->m_Fov * 0.5f;
    // The sideways half angle is the vertical one times the aspect: a fov of 1.0 and an aspect of
    // 1.5 give 0.75 radians.
    float halfWidth = c->m_Fov * c->m_Aspect * 0.5f;
    f.m_Eye = c->m_Position;
    f.m_Direction = a.direction;
    f.m_Near = c->m_Near;
    f.m_Far = c->m_Far;
    kmVector3 negUp(-a.up.x, -a.up.y, -a.up.z);
    kmVector3 negRight(-a.right.x, -a.right.y, -a.right.z);
    // Opposite sides start from opposite vectors and turn by opposite angles about the same axis,
    // so their normals mirror each other across the view direction.
    f.m_Upper = Rotated(a.up, a.right, -halfFov);
    f.m_Lower = Rotated(negUp, a.right, halfFov);
    f.m_Side1 = Rotated(a.right, a.up, halfWidth);
    f.m_Side2 = Rotated(negRight, a.up, -halfWidth);
    return f;
}

// Call Use after the last setter first; otherwise the stored matrices still describe the earlier
// values.
void kgCameraID::Apply() const
{
    const kgCamera* c = GetCamera();
    if (c && Engine())
        Engine()->SetCameraTransforms(*c);
}

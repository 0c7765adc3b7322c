// Cameras: an eye position, a point looked at and an up vector, with a
// right-handed perspective projection, shared through kgCameraID handles.
// The setters store values only; kgCameraID::Use rebuilds the matrices.
#pragma once
#include "graph/kgObjectTable.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class kgEngineDx8;

// A plain record: no virtual operations.
struct kgCamera : kgTableObject {
    kmVector3 m_Position;
    kmVector3 m_Target;
    kmVector3 m_Up;
    kmMatrix m_View;       // as computed at the last Use
    kmMatrix m_Projection; // as computed at the last Use
    float m_Fov = 0.0f;    // vertical, radians
    float m_Aspect = 0.0f; // width / height
    float m_Near = 0.0f;
    float m_Far = 0.0f;
};

// The view volume: the eye, the normalised view direction, the near and far
// distances and the normals of the four sides.
struct kgCameraFrustum {
    kmVector3 m_Eye;
    kmVector3 m_Direction;
    float m_Near = 0.0f;
    float m_Far = 0.0f;
    kmVector3 m_Upper;
    kmVector3 m_Lower;
    kmVector3 m_Side1;
    kmVector3 m_Side2;
};

class kgCameraCtrl : public kgObjectTable {
public:
    explicit kgCameraCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    kgCamera* Get(std::int32_t id) const { return static_cast<kgCamera*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

private:
    kgEngineDx8& m_Engine;
};

kgObjectTable* kgCameraTable();

class kgCameraID : public kgIDHandle<&kgCameraTable> {
public:
    void Create();
    // The reference goes back to the table and the handle becomes empty.
    void Release() { ReleaseID(); }
    // The camera of the draw call being recorded becomes this handle, then
    // the view and projection matrices are rebuilt.
    void Use() const;
    void SetPosition(const kmVector3& position);
    void SetTarget(const kmVector3& target);
    void SetUp(const kmVector3& up);
    void SetProjection(float fov, float aspect, float zNear, float zFar);
    kmVector3 GetPosition() const;
    kmVector3 GetTarget() const;
    // normalise(target - position)
    kmVector3 GetDirection() const;
    // normalise(up x direction)
    kmVector3 GetRightVector() const;
    // direction x side (not normalised again)
    kmVector3 GetUpVector() const;
    kmMatrix GetViewMatrix() const;
    kmMatrix GetProjectionMatrix() const;
    kgCameraFrustum GetFrustum() const;
    // The device's view and projection transforms become the stored matrices
    // at once; nothing for an empty handle.
    void Apply() const;
    kgCamera* GetCamera() const { return static_cast<kgCamera*>(GetObject()); }
};

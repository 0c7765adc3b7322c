// lkMatrix: the concrete link. It keeps position, scale and the three angles
// (heading about the up axis, pitch about the right axis, roll about the
// front axis) and caches the local matrix built from them and the world
// matrix, which is valid while the world frame counter keeps the value it
// was computed under (wdWorldFrame).
//
// Local matrix = Scaling(scale) x RotationY(roll) x RotationX(-pitch) x
// RotationZ(heading) x Translation(position), row vectors.
#pragma once
#include <cstdint>

#include "krResident/src/lkAttach.h"

class lkMatrix : public lkAttach {
public:
    static constexpr std::int32_t kClassID = 2;

    lkMatrix();
    ~lkMatrix() override;

    void WriteTxt(krString& text) override;
    bool ReadTxt(const krString& text, int& position) override;
    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "lkMatrix"; }
    lkLink* CreateInstance() const override;

    void SetParent(const rsResidentID& parent, const rsResidentID& child) override;
    void SetParentAt(const rsResidentID& parent, std::int32_t attachPoint, const rsResidentID& child) override;
    void Detach(const rsResidentID& child) override;

    void SetPosition(const kmVector3& position) override;
    void SetScale(const kmVector3& scale) override;
    void SetHeading(float angle) override;
    void SetPitch(float angle) override;
    void SetRoll(float angle) override;
    void SetOrientFrontUp(const kmVector3& front, const kmVector3& up) override;
    void SetOrientFrontRight(const kmVector3& front, const kmVector3& right) override;
    void SetOrientUpFront(const kmVector3& up, const kmVector3& front) override;
    void SetMatrix(const kmMatrix& matrix) override;
    void UpdateMatrix() override;
    kmVector3& GetPosition(kmVector3& out) override;
    kmVector3& GetScale(kmVector3& out) override;
    float GetHeading() override;
    float GetPitch() override;
    float GetRoll() override;
    kmVector3& GetUp(kmVector3& out) override;
    kmVector3& GetFront(kmVector3& out) override;
    kmVector3& GetRight(kmVector3& out) override;
    kmMatrix& GetMatrix(kmMatrix& out) override;

    void SetWorldPosition(const kmVector3& position) override;
    void SetWorldScale(const kmVector3& scale) override;
    void SetWorldOrientFrontUp(const kmVector3& front, const kmVector3& up) override;
    void SetWorldOrientFrontRight(const kmVector3& front, const kmVector3& right) override;
    void SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front) override;
    void SetWorldMatrix(const kmMatrix& matrix) override;
    void UpdateWorldMatrix() override;
    kmVector3& GetWorldPosition(kmVector3& out) override;
    kmVector3& GetWorldScale(kmVector3& out) override;
    kmVector3& GetWorldUp(kmVector3& out) override;
    kmVector3& GetWorldFront(kmVector3& out) override;
    kmVector3& GetWorldRight(kmVector3& out) override;
    kmMatrix& GetWorldMatrix(kmMatrix& out) override;

private:
    // Rebuilds the local matrix when one of the five values changed.
    const kmMatrix& LocalMatrix();
    // Brings the world matrix up to date with the local matrix, the parent
    // and the world frame counter.
    const kmMatrix& WorldMatrix();
    // The inverse of the parent frame (the identity when it is singular).
    void GetParentFrameInverse(kmMatrix& frame, kmMatrix& inverse);
    // Two world directions in the parent frame (through its inverse).
    void ToParentDirections(const kmVector3& first, const kmVector3& second, kmVector3& a, kmVector3& b);

    kmVector3 m_Position{0.0f, 0.0f, 0.0f};
    kmVector3 m_Scale{1.0f, 1.0f, 1.0f};
    float m_Heading = 0.0f;
    float m_Pitch = 0.0f;
    float m_Roll = 0.0f;
    bool m_LocalDirty = true;
    kmMatrix m_LocalMatrix;
    std::int32_t m_WorldStamp = -1;
    kmMatrix m_WorldMatrix;
    // Guards the parent chain: a parent frame asked for while this link is
    // already computing its own (a resident made its own ancestor) answers
    // the identity instead of recursing without end.
    bool m_InWorldUpdate = false;
};

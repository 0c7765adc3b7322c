/*
 * Gives the link interface its neutral behaviour. Setters do nothing, apart from SetParentAt,
 * which forwards, and getters answer as a link without parent or transform would: an empty parent
 * id, zero position and angles, unit scale and identity matrices. A derived link overrides what it
 * really stores and keeps these answers for the rest. Getters that return a reference hand back
 * the out parameter they have just filled.
 */
#include "krResident/src/lkLink.h"

lkLink::~lkLink() = default;

void lkLink::SetParent(const rsResidentID&, const rsResidentID&) {}
void lkLink::SetParentAt(const rsResidentID& parent, std::int32_t, const rsResidentID& child)
{
    // The attach point is dropped here. The call is virtual, so a derived link that overrides only
    // SetParent still receives its parent this way.
    SetParent(parent, child);
}
void lkLink::Detach(const rsResidentID&) {}
rsResidentID& lkLink::GetParent(rsResidentID& out) { return out = rsResidentID(); }
void lkLink::GetParentAt(rsResidentID& parent, std::int32_t& attachPoint)
{
    parent = rsResidentID();
    attachPoint = 0;
}
void lkLink::SetAttachKind(std::int32_t) {}
std::int32_t lkLink::GetAttachKind() { return 0; }

void lkLink::SetPosition(const kmVector3&) {}
void lkLink::SetScale(const kmVector3&) {}
void lkLink::SetHeading(float) {}
void lkLink::SetPitch(float) {}
void lkLink::SetRoll(float) {}
void lkLink::SetOrientFrontUp(const kmVector3&, const kmVector3&) {}
void lkLink::SetOrientFrontRight(const kmVector3&, const kmVector3&) {}
void lkLink::SetOrientUpFront(const kmVector3&, const kmVector3&) {}
void lkLink::SetMatrix(const kmMatrix&) {}
void lkLink::UpdateMatrix() {}
kmVector3& lkLink::GetPosition(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 0.0f); }
kmVector3& lkLink::GetScale(kmVector3& out) { return out = kmVector3(1.0f, 1.0f, 1.0f); }
float lkLink::GetHeading() { return 0.0f; }
float lkLink::GetPitch() { return 0.0f; }
float lkLink::GetRoll() { return 0.0f; }
kmVector3& lkLink::GetUp(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 1.0f); }
// Front is the negative y axis. The three directions agree with the identity matrix as lkMatrix
// reads its rows: right is row 0, front is row 1 negated, up is row 2.
kmVector3& lkLink::GetFront(kmVector3& out) { return out = kmVector3(0.0f, -1.0f, 0.0f); }
kmVector3& lkLink::GetRight(kmVector3& out) { return out = kmVector3(1.0f, 0.0f, 0.0f); }
kmMatrix& lkLink::GetMatrix(kmMatrix& out)
{
    out.SetIdentity();
    return out;
}

void lkLink::SetWorldPosition(const kmVector3&) {}
void lkLink::SetWorldScale(const kmVector3&) {}
void lkLink::SetWorldOrientFrontUp(const kmVector3&, const kmVector3&) {}
void lkLink::SetWorldOrientFrontRight(const kmVector3&, const kmVector3&) {}
void lkLink::SetWorldOrientUpFront(const kmVector3&, const kmVector3&) {}
void lkLink::SetWorldMatrix(const kmMatrix&) {}
void lkLink::UpdateWorldMatrix() {}
kmVector3& lkLink::GetWorldPosition(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 0.0f); }
kmVector3& lkLink::GetWorldScale(kmVector3& out) { return out = kmVector3(1.0f, 1.0f, 1.0f); }
kmVector3& lkLink::GetWorldUp(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 1.0f); }
kmVector3& lkLink::GetWorldFront(kmVector3& out) { return out = kmVector3(0.0f, -1.0f, 0.0f); }
kmVector3& lkLink::GetWorldRight(kmVector3& out) { return out = kmVector3(1.0f, 0.0f, 0.0f); }
kmMatrix& lkLink::GetWorldMatrix(kmMatrix& out)
{
    out.SetIdentity();
    return out;
}

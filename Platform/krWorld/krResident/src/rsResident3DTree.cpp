/*
 * Gives each scene-tree operation a default: setters ignore their arguments and getters write
 * fixed values. Several methods are routed instead of fixed: DrawDebugShape goes to DrawDebug, the
 * parent calls with an attach point go to the plain ones, and the attach-point transforms go to
 * the world getters. These inner calls are virtual, so a derived class that overrides the target
 * changes the routed method as well.
 */
#include "krResident/src/rsResident3DTree.h"

#include "core/krMem.h"
#include "krResident/src/wdResidentCtrl.h"

rsResident* rs3DTree::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rs3DTree); }

void rs3DTree::Draw() {}
void rs3DTree::DrawHook() {}
void rs3DTree::DrawDebug() {}
// For an rsMovable this draws the wire box, since its DrawDebug is the one called.
void rs3DTree::DrawDebugShape() { DrawDebug(); }
bool rs3DTree::DrawQuery() { return false; }

void rs3DTree::SetParent(const rsResidentID&) {}
rsResidentID& rs3DTree::GetParent(rsResidentID& out)
{
    // Overwrites whatever handle the caller passed in, so an old parent cannot survive in a reused
    // variable.
    out = rsResidentID();
    return out;
}
void rs3DTree::AddChild(const rsResidentID&) {}
void rs3DTree::RemoveChild(const rsResidentID&) {}
// A reference needs a list that outlives the call, so a shared empty one is returned instead of a
// local.
const rsResidentIDList& rs3DTree::GetChildren() { return wdResidentCtrl::GetEmptyChildList(); }

void rs3DTree::SetPosition(const kmVector3&) {}
void rs3DTree::SetScale(const kmVector3&) {}
void rs3DTree::SetHeading(float) {}
void rs3DTree::SetPitch(float) {}
void rs3DTree::SetRoll(float) {}
void rs3DTree::SetOrientFrontUp(const kmVector3&, const kmVector3&) {}
void rs3DTree::SetOrientFrontRight(const kmVector3&, const kmVector3&) {}
void rs3DTree::SetOrientUpFront(const kmVector3&, const kmVector3&) {}
void rs3DTree::SetMatrix(const kmMatrix&) {}
void rs3DTree::UpdateMatrix() {}
// The getters return the object they were given, so a call can be passed straight on as an
// argument, as rsMovable::ChangeLink does.
kmVector3& rs3DTree::GetPosition(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 0.0f); }
// The neutral scale is 1, since scales multiply; 0 would collapse whatever is scaled by it.
kmVector3& rs3DTree::GetScale(kmVector3& out) { return out = kmVector3(1.0f, 1.0f, 1.0f); }
float rs3DTree::GetHeading() { return 0.0f; }
float rs3DTree::GetPitch() { return 0.0f; }
float rs3DTree::GetRoll() { return 0.0f; }
kmVector3& rs3DTree::GetUp(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 1.0f); }
kmVector3& rs3DTree::GetFront(kmVector3& out) { return out = kmVector3(0.0f, -1.0f, 0.0f); }
kmVector3& rs3DTree::GetRight(kmVector3& out) { return out = kmVector3(1.0f, 0.0f, 0.0f); }
// Identity agrees with the axis getters above: row 0 is right (1, 0, 0), row 1 is minus front, so
// (0, -1, 0) becomes (0, 1, 0), row 2 is up (0, 0, 1) and the position is zero. Change one of
// these and the others must follow.
kmMatrix& rs3DTree::GetMatrix(kmMatrix& out)
{
    out.SetIdentity();
    return out;
}

void rs3DTree::SetWorldPosition(const kmVector3&) {}
void rs3DTree::SetWorldScale(const kmVector3&) {}
void rs3DTree::SetWorldHeading(float) {}
void rs3DTree::SetWorldPitch(float) {}
void rs3DTree::SetWorldRoll(float) {}
void rs3DTree::SetWorldOrientUpFront(const kmVector3&, const kmVector3&) {}
void rs3DTree::SetWorldMatrix(const kmMatrix&) {}
void rs3DTree::UpdateWorldMatrix() {}
// The world answers repeat the local ones; no parent is consulted.
kmVector3& rs3DTree::GetWorldPosition(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 0.0f); }
kmVector3& rs3DTree::GetWorldScale(kmVector3& out) { return out = kmVector3(1.0f, 1.0f, 1.0f); }
float rs3DTree::GetWorldHeading() { return 0.0f; }
float rs3DTree::GetWorldPitch() { return 0.0f; }
float rs3DTree::GetWorldRoll() { return 0.0f; }
kmVector3& rs3DTree::GetWorldUp(kmVector3& out) { return out = kmVector3(0.0f, 0.0f, 1.0f); }
kmVector3& rs3DTree::GetWorldFront(kmVector3& out) { return out = kmVector3(0.0f, -1.0f, 0.0f); }
kmVector3& rs3DTree::GetWorldRight(kmVector3& out) { return out = kmVector3(1.0f, 0.0f, 0.0f); }
kmMatrix& rs3DTree::GetWorldMatrix(kmMatrix& out)
{
    out.SetIdentity();
    return out;
}

// The attach point is dropped here, so after SetParentAt(parent, 5) the default GetParentAt
// reports 0. A class that stores attach points must override both, as rsMovable does.
void rs3DTree::SetParentAt(const rsResidentID& parent, std::int32_t) { SetParent(parent); }
void rs3DTree::GetParentAt(rsResidentID& parent, std::int32_t& attachPoint)
{
    GetParent(parent);
    attachPoint = 0;
}
// Cleared and not just left alone, because the caller may pass a list that still holds another
// resident's points.
void rs3DTree::GetAttachPoints(rsAttachPointList& points) { points.clear(); }
void rs3DTree::GetAttachPointNames(krStringList& names) { names.clear(); }
// Answers 0 for every name, so a 0 from this default does not tell whether the name exists.
std::int32_t rs3DTree::FindAttachPoint(const krString&) { return 0; }
krString& rs3DTree::GetAttachPointName(krString& out, std::int32_t)
{
    out.Assign("top");
    return out;
}
// By default each attach point coincides with the resident itself, whatever its number. For an
// rsMovable, point 3 gives the same position as its link's world position.
kmVector3& rs3DTree::GetAttachPosition(kmVector3& out, std::int32_t) { return GetWorldPosition(out); }
kmVector3& rs3DTree::GetAttachScale(kmVector3& out, std::int32_t) { return GetWorldScale(out); }
// An rsMovable answers 0 for its world angles, so these three give 0 there even when it is turned.
// The attach axes and the attach matrix do show the rotation.
float rs3DTree::GetAttachHeading(std::int32_t) { return GetWorldHeading(); }
float rs3DTree::GetAttachPitch(std::int32_t) { return GetWorldPitch(); }
float rs3DTree::GetAttachRoll(std::int32_t) { return GetWorldRoll(); }
kmVector3& rs3DTree::GetAttachUp(kmVector3& out, std::int32_t) { return GetWorldUp(out); }
kmVector3& rs3DTree::GetAttachFront(kmVector3& out, std::int32_t) { return GetWorldFront(out); }
kmVector3& rs3DTree::GetAttachRight(kmVector3& out, std::int32_t) { return GetWorldRight(out); }
kmMatrix& rs3DTree::GetAttachMatrix(kmMatrix& out, std::int32_t) { return GetWorldMatrix(out); }

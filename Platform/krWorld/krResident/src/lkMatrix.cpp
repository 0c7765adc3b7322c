/*
 * Holds a link's local position, scale and angles and derives two cached matrices from them on
 * demand. The simple setters only mark the local matrix dirty; a getter that needs a matrix goes
 * through LocalMatrix or WorldMatrix, which first rebuild it when it is stale. The world matrix
 * combines the local one with the parent frame and is stamped with the world frame counter. World
 * setters convert their input into the parent's frame and then use the local setters.
 */
#include "krResident/src/lkMatrix.h"

#include "core/krMem.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/wdWorldFrame.h"

namespace {

kmVector3 Row(const kmMatrix& m, int row) { return kmVector3(m.m[row][0], m.m[row][1], m.m[row][2]); }

void AppendTriple(krString& text, const kmVector3& v)
{
    text.AppendFloat(v.x, "%f");
    text.AppendChar(',');
    text.AppendFloat(v.y, "%f");
    text.AppendChar(',');
    text.AppendFloat(v.z, "%f");
}

// Reads "x,y,z": a number, one separator character skipped, and so on. A
// missing number leaves its component as it is.
void ReadTriple(const krString& text, int& position, kmVector3& v)
{
    krString::ReadFloat(v.x, text, position);
    // Skips whatever character stands here, comma or not; the length check keeps the position from
    // running past the end of the text.
    if (position < text.GetLength())
        ++position;
    krString::ReadFloat(v.y, text, position);
    if (position < text.GetLength())
        ++position;
    krString::ReadFloat(v.z, text, position);
}

// The local matrix of an orientation frame R at the stored position and
// scale: Scaling(scale) x R x Translation(position).
kmMatrix FrameMatrix(const kmMatrix& orientation, const kmVector3& position, const kmVector3& scale)
{
    kmMatrix m = orientation;
    m.SetPosition(position);
    // Scale is applied per row, so scale (2, 1, 1) doubles only the right axis in row 0. Row 3 is
    // left out, which keeps the position unscaled.
    for (int column = 0; column < 3; ++column) {
        m.m[0][column] *= scale.x;
        m.m[1][column] *= scale.y;
        m.m[2][column] *= scale.z;
    }
    return m;
}

} // namespace

lkMatrix::lkMatrix() = default;

lkMatrix::~lkMatrix() = default;

lkLink* lkMatrix::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, lkMatrix); }

void lkMatrix::WriteTxt(krString& text)
{
    // This version number belongs to the lkMatrix form; the attach part writes its own after it. A
    // default link under a parent named P starts with 0 0 "P" 0 0, followed by the position and
    // scale triples and the three angles.
    text.AppendText("0 ");
    lkAttach::WriteTxt(text);
    text.AppendChar(' ');
    AppendTriple(text, m_Position);
    text.AppendChar(' ');
    AppendTriple(text, m_Scale);
    text.AppendChar(' ');
    text.AppendFloat(m_Heading, "%f");
    text.AppendChar(' ');
    text.AppendFloat(m_Pitch, "%f");
    text.AppendChar(' ');
    text.AppendFloat(m_Roll, "%f");
}

bool lkMatrix::ReadTxt(const krString& text, int& position)
{
    std::int32_t version = -1;
    if (!krString::ReadInt(version, text, position) || version != 0 || text[position - 1] < '0' ||
        text[position - 1] > '9') {
        krREPORT(rsERR_BAD_DATA, "Bad data in lkMatrix::ReadTxt");
        return false;
    }
    // The attach part's answer does not stop the reading: the values that
    // follow are read from wherever it stopped.
    lkAttach::ReadTxt(text, position);
    ReadTriple(text, position, m_Position);
    ReadTriple(text, position, m_Scale);
    krString::ReadFloat(m_Heading, text, position);
    krString::ReadFloat(m_Pitch, text, position);
    const bool complete = krString::ReadFloat(m_Roll, text, position);
    // Whatever was read replaces the cached matrices, also when the form
    // ended early, so that the matrices never disagree with the values.
    m_LocalDirty = true;
    m_WorldStamp = -1;
    return complete;
}

void lkMatrix::SetParent(const rsResidentID& parent, const rsResidentID& child)
{
    lkAttach::SetParent(parent, child);
    // The local matrix does not depend on the parent, so only the world matrix becomes stale. The
    // local values are kept, so the resident takes the same offset from its new parent.
    m_WorldStamp = -1;
}

void lkMatrix::SetParentAt(const rsResidentID& parent, std::int32_t attachPoint, const rsResidentID& child)
{
    lkAttach::SetParentAt(parent, attachPoint, child);
    m_WorldStamp = -1;
}

void lkMatrix::Detach(const rsResidentID& child)
{
    lkAttach::Detach(child);
    m_WorldStamp = -1;
}

void lkMatrix::SetPosition(const kmVector3& position)
{
    m_Position = position;
    // The world stamp needs no reset here: WorldMatrix tests this flag too, and if the local
    // matrix is rebuilt first, UpdateMatrix resets the stamp.
    m_LocalDirty = true;
}

void lkMatrix::SetScale(const kmVector3& scale)
{
    m_Scale = scale;
    m_LocalDirty = true;
}

void lkMatrix::SetHeading(float angle)
{
    m_Heading = angle;
    m_LocalDirty = true;
}

void lkMatrix::SetPitch(float angle)
{
    m_Pitch = angle;
    m_LocalDirty = true;
}

void lkMatrix::SetRoll(float angle)
{
    m_Roll = angle;
    m_LocalDirty = true;
}

void lkMatrix::SetOrientFrontUp(const kmVector3& front, const kmVector3& up)
{
    kmMatrix r;
    r.SetOrientFrontUp(front, up);
    // Going through SetMatrix replaces the stored angles with those of the new frame, which later
    // rebuilds start from.
    SetMatrix(FrameMatrix(r, m_Position, m_Scale));
}

void lkMatrix::SetOrientFrontRight(const kmVector3& front, const kmVector3& right)
{
    kmMatrix r;
    r.SetOrientFrontRight(front, right);
    SetMatrix(FrameMatrix(r, m_Position, m_Scale));
}

void lkMatrix::SetOrientUpFront(const kmVector3& up, const kmVector3& front)
{
    kmMatrix r;
    r.SetOrientUpFront(up, front);
    SetMatrix(FrameMatrix(r, m_Position, m_Scale));
}

void lkMatrix::SetMatrix(const kmMatrix& matrix)
{
    // The matrix is cached exactly as given and the five values are derived from it. Anything they
    // cannot express, such as shear, lasts only until a setter marks the local matrix dirty and
    // UpdateMatrix rebuilds it from the values.
    m_LocalMatrix = matrix;
    m_LocalDirty = false;
    matrix.GetScaleAndAngles(&m_Scale, &m_Heading, &m_Pitch, &m_Roll);
    m_Position = matrix.GetPosition();
    m_WorldStamp = -1;
}

void lkMatrix::UpdateMatrix()
{
    m_LocalMatrix.SetTransform(m_Scale, m_Heading, m_Pitch, m_Roll, m_Position);
    m_LocalDirty = false;
    m_WorldStamp = -1;
}

const kmMatrix& lkMatrix::LocalMatrix()
{
    if (m_LocalDirty)
        UpdateMatrix();
    return m_LocalMatrix;
}

kmVector3& lkMatrix::GetPosition(kmVector3& out) { return out = m_Position; }
kmVector3& lkMatrix::GetScale(kmVector3& out) { return out = m_Scale; }
float lkMatrix::GetHeading() { return m_Heading; }
float lkMatrix::GetPitch() { return m_Pitch; }
float lkMatrix::GetRoll() { return m_Roll; }
// The axes carry the local scale: with a z scale of 2 the up vector has length 2.
kmVector3& lkMatrix::GetUp(kmVector3& out) { return out = Row(LocalMatrix(), 2); }
kmVector3& lkMatrix::GetFront(kmVector3& out) { return out = -Row(LocalMatrix(), 1); }
kmVector3& lkMatrix::GetRight(kmVector3& out) { return out = Row(LocalMatrix(), 0); }
kmMatrix& lkMatrix::GetMatrix(kmMatrix& out) { return out = LocalMatrix(); }

void lkMatrix::UpdateWorldMatrix()
{
    if (m_LocalDirty)
        UpdateMatrix();
    // A resident made its own ancestor would ask itself for its frame
    // without end: the inner request answers the last world matrix instead.
    m_InWorldUpdate = true;
    kmMatrix frame;
    GetParentFrame(frame);
    m_InWorldUpdate = false;
    // SetWorldMatrix passes the inverse frame in the same argument place, so the two undo each
    // other when the frame has an inverse.
    m_WorldMatrix.SetProduct(frame, m_LocalMatrix);
    m_WorldStamp = wdWorldFrame::GetCounter();
}

const kmMatrix& lkMatrix::WorldMatrix()
{
    // Nothing here checks whether the parent has moved: a matrix stamped with the current counter
    // is reused until the counter changes or this link's own values or parent do.
    if (!m_InWorldUpdate && (m_LocalDirty || m_WorldStamp != wdWorldFrame::GetCounter()))
        UpdateWorldMatrix();
    return m_WorldMatrix;
}

kmVector3& lkMatrix::GetWorldPosition(kmVector3& out) { return out = Row(WorldMatrix(), 3); }
kmVector3& lkMatrix::GetWorldScale(kmVector3& out) { return out = WorldMatrix().GetScale(); }
kmVector3& lkMatrix::GetWorldUp(kmVector3& out) { return out = Row(WorldMatrix(), 2); }
kmVector3& lkMatrix::GetWorldFront(kmVector3& out) { return out = -Row(WorldMatrix(), 1); }
kmVector3& lkMatrix::GetWorldRight(kmVector3& out) { return out = Row(WorldMatrix(), 0); }
kmMatrix& lkMatrix::GetWorldMatrix(kmMatrix& out) { return out = WorldMatrix(); }

void lkMatrix::GetParentFrameInverse(kmMatrix& frame, kmMatrix& inverse)
{
    GetParentFrame(frame);
    // A singular frame (a parent scaled to nothing) has no inverse: the
    // world values are then taken as local ones.
    if (!inverse.SetInverse(frame))
        inverse.SetIdentity();
}

void lkMatrix::SetWorldPosition(const kmVector3& position)
{
    kmMatrix frame, inverse;
    GetParentFrameInverse(frame, inverse);
    kmVector3 local;
    // With a parent frame that only shifts by (10, 0, 0), world position (12, 0, 0) becomes local
    // (2, 0, 0).
    kmVector3::TransformCoord(&local, inverse, position);
    SetPosition(local);
}

void lkMatrix::SetWorldScale(const kmVector3& scale)
{
    kmMatrix frame;
    GetParentFrame(frame);
    // Each component is divided by the length of the matching parent axis: a world scale of 6
    // under a parent axis of length 2 is stored as 3.
    const kmVector3 lengths = frame.GetScale();
    // A parent axis of length 0 leaves that component as given.
    SetScale(kmVector3(lengths.x != 0.0f ? scale.x / lengths.x : scale.x,
                       lengths.y != 0.0f ? scale.y / lengths.y : scale.y,
                       lengths.z != 0.0f ? scale.z / lengths.z : scale.z));
}

void lkMatrix::ToParentDirections(const kmVector3& first, const kmVector3& second, kmVector3& a, kmVector3& b)
{
    kmMatrix frame, inverse;
    GetParentFrameInverse(frame, inverse);
    // Directions use the normal transform, not the TransformCoord of SetWorldPosition, so that the
    // parent's position does not shift them.
    kmVec3TransformNormal(&a, inverse, first);
    kmVec3TransformNormal(&b, inverse, second);
}

void lkMatrix::SetWorldOrientFrontUp(const kmVector3& front, const kmVector3& up)
{
    kmVector3 a, b;
    ToParentDirections(front, up, a, b);
    SetOrientFrontUp(a, b);
}

void lkMatrix::SetWorldOrientFrontRight(const kmVector3& front, const kmVector3& right)
{
    kmVector3 a, b;
    ToParentDirections(front, right, a, b);
    SetOrientFrontRight(a, b);
}

void lkMatrix::SetWorldOrientUpFront(const kmVector3& up, const kmVector3& front)
{
    kmVector3 a, b;
    ToParentDirections(up, front, a, b);
    SetOrientUpFront(a, b);
}

void lkMatrix::SetWorldMatrix(const kmMatrix& matrix)
{
    kmMatrix frame, inverse;
    GetParentFrameInverse(frame, inverse);
    kmMatrix local;
    local.SetProduct(inverse, matrix);
    // SetMatrix splits the result, so position, scale and angles are all replaced together.
    SetMatrix(local);
}

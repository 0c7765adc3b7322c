// Movable residents and their links: the local transform composes scale,
// roll, pitch, heading and position in that order; children follow their
// parent by attach kind once the world frame counter moves; the text form
// is exact and round-trips; unregistering hands the children to the root.
#include "krResident/src/rsMovable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/krWorld/krResident/WorldTestSupport.h"
#include "krResident/src/lkMatrix.h"
#include "krResident/src/wdLinkPrototype.h"
#include "krResident/src/wdWorldFrame.h"
#include "math/kmMath.h"

namespace {

// Checks how movable residents place themselves and their children in the world. Each test runs in
// a fresh world from WorldTest, makes residents through Make, changes local values or parents, and
// reads back world values, child lists or the text form. World values are held between reads: a
// resident's own change shows at once, a parent's change only after wdWorldFrame::Advance, so
// tests advance the counter before they read a child whose parent moved. A destroyed parent is
// flushed from the registry before its children are examined.
constexpr float kEps = 1e-5f;

::testing::AssertionResult Near(const kmVector3& got, const kmVector3& want, float eps = kEps)
{
    // The tolerance is absolute and applies to each axis alone. A NaN component makes its
    // comparison false, so it ends in the failure below and cannot pass as near.
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    // The values are streamed into the result, because EXPECT_TRUE alone would print only that the
    // condition was false.
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

// Adds to the world fixture the making of movables and readers that return world values by value,
// so a test can hold one across later changes.
class rsMovableTest : public wdtest::WorldTest {
protected:
    // A new movable resident; its handle is kept by the fixture.
    rsMovable* Make(const char* className = "rsMovable")
    {
        // The class name is looked up in the prototype registry that SetUp fills; an unregistered
        // name reaches CreateResident as class id -1.
        m_Handles.push_back(Create(className));
        // The cast gives null for a resident that is not an rsMovable, which is why the first test
        // asserts the pointer before using it.
        return dynamic_cast<rsMovable*>(m_Handles.back().Get());
    }
    // The handle is rebuilt from the id, so a test can go from a raw pointer to the handle that
    // SetParent and Destroy work with.
    static rsResidentID Handle(rsResident* resident) { return rsResidentID(resident->GetID()); }
    // Ids come back in list order with repeats kept, so comparing the vector checks order and
    // duplicates together. The tree must not be null.
    static std::vector<std::int32_t> Children(rs3DTree* tree)
    {
        std::vector<std::int32_t> ids;
        for (const rsResidentID& child : tree->GetChildren())
            ids.push_back(child.GetID());
        return ids;
    }
    static kmVector3 WorldPosition(rs3DTree* tree)
    {
        kmVector3 v;
        return tree->GetWorldPosition(v);
    }
    static kmVector3 WorldFront(rs3DTree* tree)
    {
        kmVector3 v;
        return tree->GetWorldFront(v);
    }
    static kmVector3 WorldScale(rs3DTree* tree)
    {
        kmVector3 v;
        return tree->GetWorldScale(v);
    }
    static std::string Text(rsResident* resident)
    {
        krString text;
        resident->WriteTxt(text);
        return text.GetText();
    }

    std::vector<rsResidentID> m_Handles;
};

TEST_F(rsMovableTest, NewMovableIsAtTheOriginUnderTheRootAndWritesItsExactForm)
{
    rsMovable* movable = Make();
    ASSERT_NE(movable, nullptr);
    EXPECT_TRUE(movable->IsMovable());
    EXPECT_TRUE(movable->HasLink());
    EXPECT_EQ(movable->GetLinkClassID(), lkMatrix::kClassID);
    // Parent 5 and attach point 7 are wrong on purpose: the zeros expected below prove that
    // GetParentAt wrote both outputs.
    rsResidentID parent(5);
    std::int32_t attachPoint = 7;
    movable->GetParentAt(parent, attachPoint);
    EXPECT_EQ(parent.GetID(), 0);
    EXPECT_EQ(attachPoint, 0);
    // The root is the new resident's parent by id, yet its child list does not name the resident.
    EXPECT_TRUE(Children(dynamic_cast<rs3DTree*>(rsResidentID().Get())).empty());
    kmMatrix world;
    movable->GetWorldMatrix(world);
    EXPECT_EQ(world, kmMatrix());
    krString name;
    // The resident sits at attach point 0, but asking for the name of point 12 still gives "top".
    EXPECT_STREQ(movable->GetAttachPointName(name, 12).GetText(), "top");
    // In order: the movable's version 0, link class 2 (lkMatrix), the link's version 0, a further
    // 0, the parent's name, attach point, attach kind, position, scale, then heading, pitch and
    // roll.
    EXPECT_EQ(Text(movable), "0 2 0 0 \"World\" 0 0 0.000000,0.000000,0.000000 1.000000,1.000000,1.000000 "
                             "0.000000 0.000000 0.000000");
}

TEST_F(rsMovableTest, AnglesTurnAboutTheUpRightAndFrontAxes)
{
    const float half = kmPI * 0.5f;
    struct Case {
        const char* what;
        float heading, pitch, roll;
        kmVector3 front, up, right;
    };
    // Unturned, front is -y, up is +z and right is +x. A quarter of heading turns about up, taking
    // front to +x and right to +y; positive pitch turns about right and lifts front to +z; roll
    // turns about front and tips up towards +x.
    const Case cases[] = {
        {"neutral", 0, 0, 0, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"heading", half, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"pitch", 0, half, 0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {"roll", 0, 0, half, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    rsMovable* movable = Make();
    // One resident serves all the rows, so each row sets all three angles; otherwise the quarter
    // heading of the second row would leak into the pitch row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movable->SetHeading(c.heading);
        movable->SetPitch(c.pitch);
        movable->SetRoll(c.roll);
        kmVector3 v;
        EXPECT_TRUE(Near(movable->GetFront(v), c.front));
        EXPECT_TRUE(Near(movable->GetUp(v), c.up));
        EXPECT_TRUE(Near(movable->GetRight(v), c.right));
        // World and local agree under the root, at once.
        EXPECT_TRUE(Near(WorldFront(movable), c.front));
        // Stays 0 even in the heading row, where the local heading is a quarter turn.
        EXPECT_FLOAT_EQ(movable->GetWorldHeading(), 0.0f);
    }
    // World angles are not kept.
    movable->SetWorldHeading(1.0f);
    // The last row left the heading at 0, so a world heading of 1 that reached the local angle
    // would show here.
    EXPECT_FLOAT_EQ(movable->GetHeading(), 0.0f);
}

TEST_F(rsMovableTest, SetMatrixRecoversScaleAnglesAndPositionAndWorldSettersInvertTheParentFrame)
{
    // Three different scales and three different angles, one of them negative, make a swapped axis
    // or a lost sign visible when b takes the matrix apart.
    rsMovable* a = Make();
    a->SetPosition(kmVector3(1, 2, 3));
    a->SetScale(kmVector3(2, 3, 4));
    a->SetHeading(0.3f);
    a->SetPitch(-0.4f);
    a->SetRoll(0.5f);
    kmMatrix m;
    a->GetMatrix(m);
    rsMovable* b = Make();
    b->SetMatrix(m);
    kmVector3 v;
    EXPECT_TRUE(Near(b->GetPosition(v), kmVector3(1, 2, 3)));
    EXPECT_TRUE(Near(b->GetScale(v), kmVector3(2, 3, 4), 1e-4f));
    EXPECT_NEAR(b->GetHeading(), 0.3f, 1e-5f);
    EXPECT_NEAR(b->GetPitch(), -0.4f, 1e-5f);
    EXPECT_NEAR(b->GetRoll(), 0.5f, 1e-5f);

    // Under a turned, scaled parent the world setters answer themselves back.
    rsMovable* child = Make();
    // From here the parent is moved, turned and unevenly scaled, so a world setter that stored its
    // argument as a local value would read back wrong.
    child->SetParent(Handle(a));
    child->SetWorldPosition(kmVector3(10, -5, 7));
    EXPECT_TRUE(Near(WorldPosition(child), kmVector3(10, -5, 7), 1e-4f));
    child->SetWorldOrientFrontUp(kmVector3(1, 0, 0), kmVector3(0, 0, 1));
    kmVector3 front = WorldFront(child);
    // The parent's scale stretches the world front vector, so it is normalised to compare
    // direction alone.
    kmVec3Normalize(&front);
    EXPECT_TRUE(Near(front, kmVector3(1, 0, 0), 1e-4f));
    kmMatrix world;
    // A plain translation: the child must cancel all of its parent's turn and scale to end at (4,
    // 5, 6) unturned.
    world.SetTranslation(kmVector3(4, 5, 6));
    child->SetWorldMatrix(world);
    kmMatrix got;
    child->GetWorldMatrix(got);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], world.m[r][c], 1e-4f) << r << "," << c;
}

TEST_F(rsMovableTest, ChildrenFollowTheirParentByAttachKind)
{
    // The parent at (10, 0, 0), turned a quarter (front +x) and scaled 2;
    // the child at local (1, 0, 0).
    struct Case {
        std::int32_t kind;
        kmVector3 position, front, scale;
    };
    // Kind 0 scales the child's (1, 0, 0) to (2, 0, 0), turns it to (0, 2, 0) and adds the
    // parent's 10, giving (10, 2, 0). Its front is not normalised, so the scale makes it 2 long.
    // Kind 1 only adds, giving (11, 0, 0). Kind 2 turns without scaling, giving (10, 1, 0).
    const Case cases[] = {
        {0, {10, 2, 0}, {2, 0, 0}, {2, 2, 2}},  // position, turn and size
        {1, {11, 0, 0}, {0, -1, 0}, {1, 1, 1}}, // position only
        {2, {10, 1, 0}, {1, 0, 0}, {1, 1, 1}},  // position and turn, not size
    };
    // The parent is shared by all the rows while each row makes its own child, so a row has to put
    // the parent back where it found it.
    rsMovable* parent = Make();
    parent->SetPosition(kmVector3(10, 0, 0));
    parent->SetHeading(kmPI * 0.5f);
    parent->SetScale(kmVector3(2, 2, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rsMovable* child = Make();
        child->SetPosition(kmVector3(1, 0, 0));
        child->SetParent(Handle(parent));
        child->SetAttachKind(c.kind);
        // The kind shows once the counter or the child's own values change.
        wdWorldFrame::Advance();
        EXPECT_TRUE(Near(WorldPosition(child), c.position, 1e-4f));
        EXPECT_TRUE(Near(WorldFront(child), c.front, 1e-4f));
        EXPECT_TRUE(Near(WorldScale(child), c.scale, 1e-4f));
        // The child follows a moving parent once the counter has moved.
        const kmVector3 before = WorldPosition(child);
        parent->SetPosition(kmVector3(20, 0, 0));
        // The counter has not moved since the parent did, so the child still answers with its held
        // world position.
        EXPECT_TRUE(Near(WorldPosition(child), before));
        wdWorldFrame::Advance();
        // All three kinds take the parent's position, so the move from 10 to 20 adds 10 to x
        // whatever the kind; for kind 0, (10, 2, 0) becomes (20, 2, 0).
        EXPECT_TRUE(Near(WorldPosition(child), kmVector3(before.x + 10, before.y, before.z), 1e-4f));
        // Puts the parent back for the next row, and for the check below, which reads it at 10
        // without an Advance.
        parent->SetPosition(kmVector3(10, 0, 0));
        // Its own change shows at once.
        child->SetPosition(kmVector3(0, 0, 0));
        // With a zero offset, turn and scale have nothing to act on, so all kinds land on the
        // parent's own position.
        EXPECT_TRUE(Near(WorldPosition(child), kmVector3(10, 0, 0), 1e-4f));
    }
}

TEST_F(rsMovableTest, ParentsListEachChildOnceAndUnregisteringHandsThemToTheRoot)
{
    rsMovable* parent = Make();
    rsMovable* first = Make();
    rsMovable* second = Make();
    first->SetParent(Handle(parent));
    // Repeated on purpose: the second call must not add first to the list again.
    first->SetParent(Handle(parent));
    second->SetParentAt(Handle(parent), 3);
    first->SetPosition(kmVector3(1, 2, 3));
    parent->SetPosition(kmVector3(100, 0, 0));
    EXPECT_EQ(Children(parent), (std::vector<std::int32_t>{first->GetID(), second->GetID()}));

    // Moving a child to another parent without detaching leaves it in both
    // lists; the text reader does detach.
    rsMovable* other = Make();
    second->SetParent(Handle(other));
    EXPECT_EQ(Children(parent).size(), 2u);
    EXPECT_EQ(Children(other), std::vector<std::int32_t>{second->GetID()});

    // The raw parent pointer is not used after this; the children are checked through their own
    // pointers.
    Handle(parent).Destroy();
    m_pResidents->FlushDestroyed();
    rsResidentID root;
    // The parent of second is already other, but it is still in the destroyed parent's list, so it
    // too is handed to the root.
    for (rsMovable* child : {first, second}) {
        // Starts at 99 so that the 0 below must have been written by GetParent.
        rsResidentID p(99);
        child->GetParent(p);
        EXPECT_EQ(p.GetID(), 0);
    }
    kmVector3 v;
    // The local position is kept, not converted: first stood at world (101, 2, 3) under the parent
    // and ends at (1, 2, 3) under the root.
    EXPECT_TRUE(Near(first->GetPosition(v), kmVector3(1, 2, 3)));
    wdWorldFrame::Advance();
    EXPECT_TRUE(Near(WorldPosition(first), kmVector3(1, 2, 3)));
}

TEST_F(rsMovableTest, TextFormRoundTripsWithItsParentAndMovesTheChildBetweenParents)
{
    rsMovable* parent = Make();
    rsMovable* oldParent = Make();
    rsMovable* source = Make();
    // No field but the x scale keeps its default, so a dropped or swapped field shows in the text.
    // The numbers are exact in binary, so six decimals lose nothing in the round trip.
    source->SetParentAt(Handle(parent), 4);
    source->SetAttachKind(2);
    source->SetPosition(kmVector3(1.5f, -2.25f, 3));
    source->SetScale(kmVector3(1, 2, 0.5f));
    source->SetHeading(0.25f);
    source->SetPitch(-0.5f);
    source->SetRoll(1.0f);
    const std::string text = Text(source);
    EXPECT_EQ(text, "0 2 0 0 \"" + NameOf(Handle(parent)) +
                        "\" 4 2 1.500000,-2.250000,3.000000 1.000000,2.000000,0.500000 0.250000 -0.500000 "
                        "1.000000");

    rsMovable* copy = Make();
    // The copy starts under another parent so that reading has an old child list to leave.
    copy->SetParent(Handle(oldParent));
    int position = 0;
    ASSERT_TRUE(copy->ReadTxt(krString(text.c_str()), position));
    EXPECT_EQ(position, static_cast<int>(text.size()));
    EXPECT_EQ(Text(copy), text);
    // The reader joins the new parent's children and leaves the old one's.
    EXPECT_EQ(Children(parent), (std::vector<std::int32_t>{source->GetID(), copy->GetID()}));
    EXPECT_TRUE(Children(oldParent).empty());
    kmMatrix a, b;
    // Compared exactly, without a tolerance: both residents hold the same values under the same
    // parent.
    EXPECT_EQ(source->GetWorldMatrix(a), copy->GetWorldMatrix(b));
}

TEST_F(rsMovableTest, BadFormsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* text;
        bool reported;
    };
    const Case cases[] = {
        {"1 2 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0", true}, // movable version
        {"-", true},
        {"0", false},                                       // no link class
        {"0 77 0 0 \"World\" 0 0 0,0,0 1,1,1 0 0 0", true}, // unknown link class
    };
    rsMovable* movable = Make();
    // Moves the resident off its defaults, so a refused form that reset it would change the text
    // too.
    movable->SetPosition(kmVector3(4, 5, 6));
    const std::string before = Text(movable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        krTestReportCapture reports({rsERR_BAD_DATA});
        int position = 0;
        EXPECT_FALSE(movable->ReadTxt(krString(c.text), position));
        EXPECT_EQ(reports.Reports().size(), c.reported ? 1u : 0u);
        EXPECT_EQ(Text(movable), before);
    }
    // A link form of another version is reported by the link; one cut short
    // keeps what was read and answers false without a report.
    {
        krTestReportCapture reports({rsERR_BAD_DATA});
        int position = 0;
        // Movable version 0 and link class 2 are accepted; the 3 is the link's version, so the
        // report names lkMatrix.
        EXPECT_FALSE(movable->ReadTxt(krString("0 2 3"), position));
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_EQ(reports.Reports()[0].text, "Bad data in lkMatrix::ReadTxt");
    }
    {
        krTestReportCapture reports({rsERR_BAD_DATA});
        int position = 0;
        // The text ends inside the scale, after the position was read whole, so the position has
        // changed although the answer is false.
        EXPECT_FALSE(movable->ReadTxt(krString("0 2 0 0 \"World\" 0 0 7,8,9 1,1"), position));
        EXPECT_TRUE(reports.Reports().empty());
        kmVector3 v;
        EXPECT_TRUE(Near(movable->GetPosition(v), kmVector3(7, 8, 9)));
        // No Advance is needed, since the position read is the resident's own change.
        EXPECT_TRUE(Near(WorldPosition(movable), kmVector3(7, 8, 9)));
    }
}

TEST_F(rsMovableTest, AResidentMadeItsOwnAncestorDoesNotRecurseForever)
{
    rsMovable* a = Make();
    rsMovable* b = Make();
    b->SetParent(Handle(a));
    a->SetParent(Handle(b));
    a->SetPosition(kmVector3(1, 0, 0));
    b->SetPosition(kmVector3(0, 1, 0));
    // Moves the counter so that held values cannot answer, and both reads below have to deal with
    // the loop of parents.
    wdWorldFrame::Advance();
    kmVector3 v = WorldPosition(a);
    v = WorldPosition(b);
    // No particular position is expected from a loop; it is enough that both reads return and that
    // the last one gives a finite x.
    EXPECT_TRUE(std::isfinite(v.x));
}

// Runs without the world fixture, since the link prototypes and the frame counter are reached
// through static calls.
TEST(wdLinkPrototypeTest, MakesMatrixLinksOnlyAndTheCounterNeverTakesTheInvalidStamp)
{
    ASSERT_NE(wdLinkPrototype::FindByClassID(2), nullptr);
    EXPECT_STREQ(wdLinkPrototype::FindName(2), "lkMatrix");
    EXPECT_EQ(wdLinkPrototype::FindByClassID(0), nullptr);
    EXPECT_EQ(wdLinkPrototype::CreateLink(3), nullptr);
    // Compared with its own start value, because earlier tests in the same process may have
    // advanced the counter.
    const std::int32_t start = wdWorldFrame::GetCounter();
    wdWorldFrame::Advance();
    EXPECT_NE(wdWorldFrame::GetCounter(), start);
    EXPECT_NE(wdWorldFrame::GetCounter(), -1);
}

} // namespace

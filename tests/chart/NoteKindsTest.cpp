/*
 * Table-driven tests for the note kind and role predicates. Every kind code, including negative,
 * zero and out-of-range values, is checked against all seven kind tests, and role codes are
 * checked against the end and control-point tests. The remaining tests cover helpers that read a
 * note's role and children: whether it can carry an AIR, begin tests, finding its AIR, and its
 * last child's tick.
 */
#include "chart/NoteKinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// What each kind test answers for every kind code, the reader's code 12 and values no file should hold.
struct KindRow {
    // Each bool is the expected answer of one predicate for this code, in the order of the table's
    // column heads.
    int32_t kind;
    bool ground;
    bool longKind;
    bool longOrRaw;
    bool groundLong;
    bool rootLong;
    bool standingLong;
    bool airLong;
};

// The extremes of int32_t check that codes far outside the known range answer false to every test.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// clang-format off
const KindRow kKindRows[] = {
    //  kind  ground long   long+12 gndLong rootLng stand  airLong
    {kMin,  false, false, false, false, false, false, false},
    {-1,    false, false, false, false, false, false, false},
    {0,     false, false, false, false, false, false, false},
    {1,     true,  false, false, false, false, false, false}, // TAP
    {2,     true,  false, false, false, false, false, false}, // ExTAP
    {3,     true,  false, false, false, false, false, false}, // FLICK
    {4,     true,  false, false, false, false, false, false}, // DAMAGE
    {5,     false, true,  true,  true,  true,  false, false}, // HOLD
    {6,     false, true,  true,  true,  true,  false, false}, // SLIDE
    {7,     false, false, false, false, false, false, false}, // AIR
    {8,     false, true,  true,  false, false, true,  true }, // AIR-HOLD
    {9,     false, true,  true,  false, false, true,  true }, // AIR-SLIDE
    {10,    false, true,  true,  false, true,  false, true }, // AIR-CRUSH
    {11,    false, false, false, false, false, false, false}, // CLICK
    {12,    false, false, true,  false, false, false, false}, // the reader's raw AIR-CRUSH
    {13,    false, false, false, false, false, false, false},
    {kMax,  false, false, false, false, false, false, false},
};
// clang-format on

TEST(NoteKinds, EveryKindTestAnswersForEveryCode) {
    for (const KindRow& r : kKindRows) {
        // The trace labels any failure with the kind code, since one loop checks every row.
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        EXPECT_EQ(IsGroundKind(r.kind), r.ground);
        EXPECT_EQ(IsLongKind(r.kind), r.longKind);
        EXPECT_EQ(IsLongOrRawCrushKind(r.kind), r.longOrRaw);
        EXPECT_EQ(IsGroundLongKind(r.kind), r.groundLong);
        EXPECT_EQ(IsRootLongKind(r.kind), r.rootLong);
        EXPECT_EQ(IsStandingLongKind(r.kind), r.standingLong);
        EXPECT_EQ(IsAirLongKind(r.kind), r.airLong);
    }
}

// Ends are EN and EX only; control points are LC and CC only, whatever the kind.
TEST(NoteKinds, EndRolesAreEnAndExAndControlPointsLcAndCcOnly) {
    const struct {
        int32_t attribute;
        bool end;
        bool control;
    } roles[] = {{kMin, false, false}, {-1, false, false}, {0, false, false},   {1, false, false},
                 {2, false, false},    {3, false, true},   {4, false, true},    {5, true, false},
                 {6, true, false},     {7, false, false},  {kMax, false, false}};
    // Only roles 3 and 4 are control points and only 5 and 6 are ends. IsControlPoint is checked
    // for four unrelated kinds to show that it depends on the role alone.
    for (const auto& r : roles) {
        EXPECT_EQ(IsEndAttribute(r.attribute), r.end) << "role " << r.attribute;
        EXPECT_EQ(IsControlPointAttribute(r.attribute), r.control) << "role " << r.attribute;
        for (int32_t kind : {NoteKind::TAP, NoteKind::SLIDE, NoteKind::AIRSLIDE, NoteKind::AIRCRUSH}) {
            EXPECT_EQ(IsControlPoint(*MakeNote(kind, r.attribute, 0)), r.control)
                << "kind " << kind << " role " << r.attribute;
        }
    }
}

// Which notes an AIR may be placed on: ground notes in any role, and HOLD and SLIDE ends only.
TEST(NoteKinds, OnlyGroundNotesAndGroundLongEndsCanCarryAnAir) {
    const int32_t roles[] = {LongAttribute::N,  LongAttribute::BG, LongAttribute::ST, LongAttribute::LC,
                             LongAttribute::CC, LongAttribute::EN, LongAttribute::EX};
    // The range -1 to 13 includes codes with no kind, which must never carry an AIR.
    for (int32_t kind = -1; kind <= 13; ++kind) {
        for (int32_t role : roles) {
            const auto note = MakeNote(kind, role, 0);
            const bool expected =
                (kind >= 1 && kind <= 4) ||
                ((kind == 5 || kind == 6) && (role == LongAttribute::EN || role == LongAttribute::EX));
            EXPECT_EQ(CanCarryAir(*note), expected) << "kind " << kind << ", role " << role;
        }
    }
}

TEST(NoteKinds, BeginTestsLookAtKindRoleAndPieces) {
    const auto begin = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
    EXPECT_TRUE(IsBeginOf(*begin, NoteKind::AIRCRUSH));
    EXPECT_FALSE(IsBeginOf(*begin, NoteKind::SLIDE));
    // IsBeginWithPieces needs at least one child, so the same BG note turns true only after its EN
    // is added.
    EXPECT_FALSE(IsBeginWithPieces(*begin, NoteKind::AIRCRUSH)); // no piece yet
    begin->AddChild(MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 480));
    EXPECT_TRUE(IsBeginWithPieces(*begin, NoteKind::AIRCRUSH));
    EXPECT_FALSE(IsBeginOf(*begin->children[0], NoteKind::AIRCRUSH)); // the end is no begin

    struct Case {
        int32_t kind;
        int32_t role;
        bool standing;
    };
    const Case cases[] = {
        {NoteKind::AIRHOLD, LongAttribute::BG, true},   {NoteKind::AIRSLIDE, LongAttribute::BG, true},
        {NoteKind::AIRHOLD, LongAttribute::EN, false},  {NoteKind::AIRSLIDE, LongAttribute::LC, false},
        {NoteKind::AIRCRUSH, LongAttribute::BG, false}, {NoteKind::SLIDE, LongAttribute::BG, false},
    };
    for (const Case& c : cases) {
        const auto note = MakeNote(c.kind, c.role, 0);
        EXPECT_EQ(IsStandingBegin(*note), c.standing) << "kind " << c.kind << ", role " << c.role;
        const auto air = MakeNote(NoteKind::AIR, LongAttribute::N, 0);
        // The TAP child is not an air line, so HasStandingBeginChild is true only when the added
        // note is an AIR-HOLD or AIR-SLIDE begin.
        air->AddChild(MakeNote(NoteKind::TAP, LongAttribute::N, 0)); // not an air line: never counts
        air->AddChild(note);
        EXPECT_EQ(HasStandingBeginChild(*air), c.standing) << "kind " << c.kind << ", role " << c.role;
    }
}

TEST(NoteKinds, TheAirOfANoteIsItsFirstAirChild) {
    const auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 960);
    EXPECT_EQ(AirOf(*end), nullptr);
    EXPECT_FALSE(HasAirChild(*end));
    // Neither a null entry nor an AIR-HOLD child counts as an AIR.
    end->children.push_back(nullptr); // a broken list is passed over, never followed
    end->children.push_back(MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 960));
    EXPECT_FALSE(HasAirChild(*end));
    const auto first = MakeNote(NoteKind::AIR, LongAttribute::N, 960);
    const auto second = MakeNote(NoteKind::AIR, LongAttribute::N, 960);
    end->children.push_back(first);
    end->children.push_back(second);
    EXPECT_TRUE(HasAirChild(*end));
    // With two AIR children, AirOf returns the first, not the last.
    EXPECT_EQ(AirOf(*end), first);
}

TEST(NoteKinds, LastChildTickIsTheEndOrTheNoteItself) {
    const auto slide = MakeNote(NoteKind::SLIDE, LongAttribute::BG, 100);
    EXPECT_EQ(LastChildTick(*slide), 100);
    slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::EN, 900));
    slide->AddChild(MakeNote(NoteKind::SLIDE, LongAttribute::LC, 500));
    // The LC at 500 was added after the EN at 900, yet the last child is still the end.
    EXPECT_EQ(LastChildTick(*slide), 900); // children are kept in tick order
    slide->children.push_back(nullptr);
    // A null last entry makes the result fall back to the note's own tick, 100.
    EXPECT_EQ(LastChildTick(*slide), 100);
}

} // namespace

// Finding notes in the root list and the roots of notes: the answers are those of the plain look, however
// many are asked and however deep the trees.

#include "chart/NoteRootFinder.h"
#include "chart/RootListLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <vector>

namespace {

ChuniNoteList Notes(size_t count) {
    ChuniNoteList notes;
    for (size_t i = 0; i < count; ++i) {
        notes.push_back(MakeNote(NoteKind::TAP, 0, static_cast<int32_t>(i)));
    }
    return notes;
}

size_t LastPlace(const ChuniNoteList& list, const ChuniNotePtr& note) {
    size_t place = RootListLookup::kNoPlace;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == note) {
            place = i;
        }
    }
    return place;
}

// A list with a note listed twice, and questions about listed notes, a note listed twice, notes not
// listed and a note asked twice, from one question to many more than a few.
TEST(RootListLookup, PlacesAreTheLastOnesForFewAndForManyRoots) {
    const ChuniNoteList notes = Notes(40);
    ChuniNoteList list(notes.begin(), notes.begin() + 30);
    list.push_back(notes[3]);
    std::mt19937 random(5);
    for (size_t asked = 1; asked <= 3 * RootListLookup::kFewRoots; ++asked) {
        SCOPED_TRACE(asked);
        ChuniNoteList questions;
        for (size_t i = 0; i < asked; ++i) {
            questions.push_back(i % 5 == 0 ? notes[3] : notes[random() % notes.size()]);
        }
        const std::vector<size_t> places = RootListLookup::PlacesOf(list, questions);
        ASSERT_EQ(places.size(), questions.size());
        for (size_t i = 0; i < questions.size(); ++i) {
            EXPECT_EQ(places[i], LastPlace(list, questions[i])) << "question " << i;
            EXPECT_EQ(RootListLookup::PlaceFromEnd(list, questions[i].get()), places[i]);
        }
    }
    EXPECT_EQ(RootListLookup::PlaceFromEnd({}, notes[0].get()), RootListLookup::kNoPlace);
}

// Questions one at a time: the same answers before the table is made and after.
TEST(RootListLookup, CountsAndHoldsTheSameBeforeAndAfterTheTable) {
    const ChuniNoteList notes = Notes(12);
    ChuniNoteList list(notes.begin(), notes.begin() + 8);
    list.push_back(notes[2]);
    list.push_back(notes[2]);
    RootListLookup lookup(list);
    for (size_t round = 0; round < 4 * RootListLookup::kFewRoots; ++round) {
        const ChuniNotePtr& note = notes[round % notes.size()];
        const int count = static_cast<int>(std::count(list.begin(), list.end(), note));
        if (round % 2 == 0) {
            EXPECT_EQ(lookup.Count(note.get()), count) << "round " << round;
        } else {
            EXPECT_EQ(lookup.Holds(note.get()), count > 0) << "round " << round;
        }
    }
}

// The root by walking the links up, or null when they run in a circle.
ChuniNotePtr PlainRoot(const ChuniNotePtr& note) {
    std::set<const ChuniNote*> passed;
    ChuniNotePtr at = note;
    while (at) {
        if (!passed.insert(at.get()).second) {
            return nullptr;
        }
        ChuniNotePtr up = at->parent.lock();
        if (!up) {
            return at;
        }
        at = up;
    }
    return nullptr;
}

// Chains of every depth up to well past the levels walked directly, circles of every length (one note
// naming itself too) and notes whose links lead into a circle, asked in a random order of one finder.
TEST(NoteRootFinder, AgreesWithTheWalkUpAtAnyDepthAndFindsCircles) {
    ChuniNoteList all;
    for (size_t depth = 0; depth < 24; ++depth) {
        ChuniNoteList chain = Notes(depth + 1);
        for (size_t i = 1; i < chain.size(); ++i) {
            chain[i]->parent = chain[i - 1];
        }
        all.insert(all.end(), chain.begin(), chain.end());
    }
    for (size_t length = 1; length < 20; ++length) {
        ChuniNoteList circle = Notes(length);
        for (size_t i = 0; i < length; ++i) {
            circle[i]->parent = circle[(i + 1) % length];
        }
        ChuniNoteList into = Notes(3);
        into[0]->parent = circle[0];
        into[1]->parent = into[0];
        into[2]->parent = into[1];
        all.insert(all.end(), circle.begin(), circle.end());
        all.insert(all.end(), into.begin(), into.end());
    }
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(all.begin(), all.end(), random);
        NoteRootFinder finder;
        for (const ChuniNotePtr& note : all) {
            EXPECT_EQ(finder.RootOf(note), PlainRoot(note)) << "note at tick " << note->tick;
        }
        EXPECT_EQ(finder.RootOf(nullptr), nullptr);
    }
}

} // namespace

#pragma once

#include "chart/ChuniNote.h"

#include <unordered_map>
#include <vector>

// The roots of many notes by their parent links. A note a few levels below its root (as every note a reader
// builds stands) is walked up directly, with nothing kept; past those levels every note passed on the way is
// remembered with the root it leads to, so that the roots of all the notes of one deep tree cost one walk up
// in all (`ChuniNote::GetRoot` for each of them walks a chain of n notes n times).
// The answers hold while no parent link changes; make a new finder after an edit that changes one.
class NoteRootFinder {
public:
    // The note at the top of `note`'s parent links (the note itself when it has no parent), as
    // `ChuniNote::GetRoot` gives it; null for no note, and for a note whose links run in a circle.
    ChuniNotePtr RootOf(const ChuniNotePtr& note);

private:
    // Levels walked up directly before the walk is remembered.
    static constexpr int kDirectLevels = 8;

    std::unordered_map<const ChuniNote*, ChuniNotePtr> roots_;
    std::vector<const ChuniNote*> walked_;
};

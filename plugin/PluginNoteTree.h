#pragma once

#include "chart/ChuniNote.h"

#include <cstdint>

class ChuniChart;
class CTovalundDoc;

// Where a plug-in may hang a note. A note lives in one place at a time: as a root of the chart or as the
// child of one note. A second place would make one note two notes to the tree walks but one to the
// editor's own edits (a delete takes out one of its places, undo puts back a parent link that no longer
// holds it, and the saved file holds it twice).

// Each of the questions below is told without a walk for a note the host made for a plug-in (by
// `CreateNote`, or as the top of a `Clone`) that has not had a place since: nothing but the host's own
// slots can give it one (it is in no list of the chart, and no undo record names it), and they say so
// (`NotePlaced`). Such a note has no place and is not kept out of the chart; one made by `CreateNote` that
// has never held a child (`NoteTookChild`) cannot close a loop either, as no note's parent link leads up
// to it. The book of such notes holds them weakly.
void NoteMadeForPlugin(const ChuniNotePtr& note, bool childless);
// The note took a place (as a root or as a child) through a host slot.
void NotePlaced(const ChuniNote& note);
// The note took a child through a host slot.
void NoteTookChild(const ChuniNote& note);

// Whether the note is one the host made for a plug-in that has had no place since: it is not in the chart,
// and the chart gets it only through a slot that records it with the values it has by then. Changing its
// values changes no chart, and needs no record.
bool IsUnplacedNewNote(const ChuniNote& note);
// The same, and nothing hangs in its tree but what the host made with it (the pieces of a copy, notes it
// made): changing the values of any note of the tree changes no chart. A note that undo can put back into
// the chart (one taken out, hung below a copy) is no such note.
bool IsUnplacedNewTree(const ChuniNote& note);
// Whether the note is such a tree or lies in one, held by each note on the way up to its top (a piece of a
// copy): changing its values changes no chart.
bool LiesInUnplacedNewTree(const ChuniNote& note);
// `child` is about to hang below `parent`: when it is not such a tree, the tree of `parent` is none any
// more.
void NoteTreeTakes(const ChuniNotePtr& parent, const ChuniNote& child);

// Whether the note has a place now: a parent that holds it among its children (in the chart or in a
// tree a plug-in is still building), or a place among the chart's roots. A removed child still names its
// old parent, which no longer holds it: that is no place.
bool HasPlace(const ChuniChart& chart, const ChuniNotePtr& note);

// Whether hanging `child` below `parent` would close a loop: through the children (the parent lies below
// the child) or through the parent links, which a removed child keeps (the child is above the parent).
// Both show as the child among the parent's ancestors by their links, which is what is walked (a child
// the host made that has never held a child closes no loop, and nothing is walked).
bool WouldMakeLoop(const ChuniNotePtr& parent, const ChuniNotePtr& child);

// Whether the note is one that undo can put back into the chart, out of the chart now, while no undo group
// is open: a note the user (or a command) took out, which a plug-in still holds. A change made to it now
// would leave no record, so undo would put it back changed: such changes are refused, and undo gives back
// the note as it left the chart. A change inside an open group leaves its record, which undo takes back
// before it puts the note back, and is taken. The note counts as out of the chart with the tree it hangs
// in (a piece of a long note taken out with its begin note); `withDescendants` also asks it of every note
// below this one.
//
// The answers are kept while no undo record is kept or undone and no edit but the host's own changes the
// chart (its edit revision moves on only by the host's slots outside a group): with the same records, an
// edit a slot takes outside a group moves no note into or out of a tree that undo keeps out. So a note is
// told by the walk up to the first note already told, and hanging a long chain one note below the last
// walks one step a note.
bool IsKeptOutOfChart(const CTovalundDoc& doc, const ChuniNotePtr& note, bool withDescendants = false);

// A host slot changed the chart (its edit revision went from `revisionBefore` to what it is now). Outside
// a group the answers of `IsKeptOutOfChart` told before hold after it too.
void KeepKeptOutAnswers(const CTovalundDoc& doc, uint64_t revisionBefore);

// Lets go of what the host knows of notes without a walk, and of the notes its book holds weakly (their
// memory with them): when a command ends. The questions are then told by walking until the notes are
// made or told again.
void ForgetNotesTold();

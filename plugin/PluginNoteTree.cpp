#include "plugin/PluginNoteTree.h"

#include "chart/ChuniChart.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool Holds(const ChuniNoteList& list, const ChuniNotePtr& note) {
    return std::find(list.begin(), list.end(), note) != list.end();
}

// A note the host made for a plug-in that has had no place since.
struct NewNote {
    std::weak_ptr<ChuniNote> note;
    bool childless = false; // has never held a child
    bool mixed = false;     // a note the host did not make with it has hung in its tree
};

// A note told by `IsKeptOutOfChart`, and the answer.
struct KeptOutAnswer {
    std::weak_ptr<ChuniNote> note;
    bool kept = false;
};

// What the host knows of notes without a walk. Slots run on the user-interface thread, but a process may
// hold the objects of a plug-in run on another thread too: the book is locked. Never destroyed: a plug-in
// may still call a slot while the program ends, after the function-local statics are gone.
class NoteBook {
public:
    static NoteBook& Get() {
        static auto* book = new NoteBook();
        return *book;
    }

    void Made(const ChuniNotePtr& note, bool childless) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (made_.size() >= sweepAt_) {
            // Notes the plug-in let go of without placing them.
            std::erase_if(made_, [](const auto& entry) { return entry.second.note.expired(); });
            sweepAt_ = std::max(kMinSweep, made_.size() * 2);
        }
        made_[note.get()] = {note, childless, false};
    }
    void Placed(const ChuniNote& note) {
        const std::lock_guard<std::mutex> guard(lock_);
        made_.erase(&note);
    }
    void TookChild(const ChuniNote& note) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (NewNote* entry = Find(note)) {
            entry->childless = false;
        }
    }
    void Mixed(const ChuniNote& note) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (NewNote* entry = Find(note)) {
            entry->mixed = true;
        }
    }
    // Whether the note is one the host made that has had no place since; `childless` is whether it has
    // never held a child either, `pure` whether nothing but what the host made with it has hung in its tree.
    bool IsNewUnplaced(const ChuniNote& note, bool* childless = nullptr, bool* pure = nullptr) {
        const std::lock_guard<std::mutex> guard(lock_);
        const NewNote* entry = Find(note);
        if (childless != nullptr) {
            *childless = entry != nullptr && entry->childless;
        }
        if (pure != nullptr) {
            *pure = entry != nullptr && !entry->mixed;
        }
        return entry != nullptr;
    }

    // The answers of `IsKeptOutOfChart` told for the document's chart at its present revision: the
    // answer for the note, when it was told.
    std::optional<bool> KeptOutAnswer(const CTovalundDoc& doc, const ChuniNote& note) {
        const std::lock_guard<std::mutex> guard(lock_);
        KeepAnswersFor(doc);
        const auto it = keptOut_.find(&note);
        if (it == keptOut_.end() || it->second.note.expired()) {
            return std::nullopt;
        }
        return it->second.kept;
    }
    void TellKeptOut(const CTovalundDoc& doc, const std::vector<ChuniNotePtr>& notes, bool kept) {
        const std::lock_guard<std::mutex> guard(lock_);
        KeepAnswersFor(doc);
        for (const ChuniNotePtr& n : notes) {
            keptOut_[n.get()] = {n, kept};
        }
    }
    void KeepAnswers(const CTovalundDoc& doc, uint64_t revisionBefore) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (doc.undoBuffer && !doc.undoBuffer->IsGroupOpen() && doc.chart &&
            answersChart_.lock() == doc.chart && answersUndo_ == doc.undoBuffer.get() &&
            answersRevision_ == revisionBefore) {
            answersRevision_ = doc.chart->EditRevision();
        }
    }

    void Forget() {
        const std::lock_guard<std::mutex> guard(lock_);
        made_.clear();
        sweepAt_ = kMinSweep;
        keptOut_.clear();
        answersChart_.reset();
        answersUndo_ = nullptr;
    }

private:
    static constexpr size_t kMinSweep = 1024;

    NewNote* Find(const ChuniNote& note) {
        const auto it = made_.find(&note);
        // An entry whose note is gone may name a new note made at the same address.
        return it != made_.end() && !it->second.note.expired() ? &it->second : nullptr;
    }
    // Forgets the answers told for another chart, another history or another revision.
    void KeepAnswersFor(const CTovalundDoc& doc) {
        if (answersChart_.lock() != doc.chart || answersUndo_ != doc.undoBuffer.get() ||
            answersRevision_ != doc.chart->EditRevision()) {
            keptOut_.clear();
            answersChart_ = doc.chart;
            answersUndo_ = doc.undoBuffer.get();
            answersRevision_ = doc.chart->EditRevision();
        }
    }

    std::mutex lock_;
    std::unordered_map<const ChuniNote*, NewNote> made_;
    size_t sweepAt_ = kMinSweep;
    std::unordered_map<const ChuniNote*, struct KeptOutAnswer> keptOut_;
    std::weak_ptr<ChuniChart> answersChart_;
    const UndoBuffer* answersUndo_ = nullptr;
    uint64_t answersRevision_ = 0;
};

} // namespace

void NoteMadeForPlugin(const ChuniNotePtr& note, bool childless) {
    NoteBook::Get().Made(note, childless);
}

void NotePlaced(const ChuniNote& note) {
    NoteBook::Get().Placed(note);
}

void NoteTookChild(const ChuniNote& note) {
    NoteBook::Get().TookChild(note);
}

bool IsUnplacedNewNote(const ChuniNote& note) {
    return NoteBook::Get().IsNewUnplaced(note);
}

bool IsUnplacedNewTree(const ChuniNote& note) {
    bool pure = false;
    return NoteBook::Get().IsNewUnplaced(note, nullptr, &pure) && pure;
}

namespace {

// The top the parent links lead to from `note` (a note held in a children list links to the note that holds
// it), guarded against links that run in a circle as `WouldMakeLoop` is.
const ChuniNote* TopByLinks(const ChuniNote& note) {
    const ChuniNote* top = &note;
    const ChuniNote* marker = &note;
    size_t power = 1;
    size_t steps = 0;
    for (ChuniNotePtr up = note.parent.lock(); up && up.get() != marker; up = up->parent.lock()) {
        top = up.get();
        if (++steps == power) {
            marker = up.get();
            power *= 2;
            steps = 0;
        }
    }
    return top;
}

} // namespace

bool LiesInUnplacedNewTree(const ChuniNote& note) {
    if (bool pure = false; NoteBook::Get().IsNewUnplaced(note, nullptr, &pure)) {
        return pure;
    }
    const ChuniNote* top = TopByLinks(note);
    if (top == &note || !IsUnplacedNewTree(*top)) {
        return false;
    }
    // The links lead there; the note lies in that tree only when each note on the way holds the one below
    // (a child taken out still names the note it left).
    const ChuniNote* below = &note;
    for (ChuniNotePtr up = note.parent.lock(); up; up = up->parent.lock()) {
        const auto& children = up->children;
        if (std::none_of(children.begin(), children.end(),
                         [below](const ChuniNotePtr& c) { return c.get() == below; })) {
            return false;
        }
        if (up.get() == top) {
            return true;
        }
        below = up.get();
    }
    return false;
}

void NoteTreeTakes(const ChuniNotePtr& parent, const ChuniNote& child) {
    if (IsUnplacedNewTree(child)) {
        return; // what the host made joins what the host made
    }
    NoteBook::Get().Mixed(*TopByLinks(*parent));
}

bool HasPlace(const ChuniChart& chart, const ChuniNotePtr& note) {
    if (NoteBook::Get().IsNewUnplaced(*note)) {
        return false;
    }
    if (const ChuniNotePtr parent = note->parent.lock(); parent && Holds(parent->children, note)) {
        return true;
    }
    return Holds(chart.notes, note);
}

bool WouldMakeLoop(const ChuniNotePtr& parent, const ChuniNotePtr& child) {
    if (parent == child) {
        return true;
    }
    // Below a note that has never held a child nothing lies, and no parent link leads up to it.
    if (bool childless = false; NoteBook::Get().IsNewUnplaced(*child, &childless) && childless) {
        return false;
    }
    // Up from the parent along the parent links. A note held in a children list always links to the
    // note that holds it (every edit that puts it there sets the link), so a parent that lies below the
    // child is found this way too, and only the parent's ancestors are walked, never the child's whole
    // tree: hanging a long chain below a new note costs nothing. Links that run in a circle (no edit makes
    // one) count as a loop; they are told apart from a long way up without remembering the notes passed
    // (a marker that jumps ahead at every power of two).
    ChuniNotePtr marker = parent;
    size_t power = 1;
    size_t steps = 0;
    for (ChuniNotePtr up = parent->parent.lock(); up; up = up->parent.lock()) {
        if (up == child || up == marker) {
            return true;
        }
        if (++steps == power) {
            marker = up;
            power *= 2;
            steps = 0;
        }
    }
    return false;
}

bool IsKeptOutOfChart(const CTovalundDoc& doc, const ChuniNotePtr& note, bool withDescendants) {
    const UndoBuffer& undo = *doc.undoBuffer;
    if (!note || undo.IsGroupOpen()) {
        return false;
    }
    NoteBook& book = NoteBook::Get();
    if (book.IsNewUnplaced(*note)) {
        return false; // no record names it, and it hangs below nothing
    }
    // The note, and the notes it hangs below (a parent link counts only while the parent holds the
    // note): a tree the records left out takes its pieces with it. Up to the first note told before.
    std::vector<ChuniNotePtr> passed;
    bool kept = false;
    for (ChuniNotePtr n = note; n;) {
        if (const std::optional<bool> told = book.KeptOutAnswer(doc, *n)) {
            kept = *told;
            break;
        }
        passed.push_back(n);
        if (undo.KeepsOut(n.get())) {
            kept = true;
            break;
        }
        ChuniNotePtr up = n->parent.lock();
        n = up && Holds(up->children, n) ? std::move(up) : nullptr;
    }
    book.TellKeptOut(doc, passed, kept);
    if (!kept && withDescendants) {
        ForEachNoteRecursive(
            note->children, [&undo, &kept](const ChuniNotePtr& n) { kept = kept || undo.KeepsOut(n.get()); });
    }
    return kept;
}

void KeepKeptOutAnswers(const CTovalundDoc& doc, uint64_t revisionBefore) {
    NoteBook::Get().KeepAnswers(doc, revisionBefore);
}

void ForgetNotesTold() {
    NoteBook::Get().Forget();
}

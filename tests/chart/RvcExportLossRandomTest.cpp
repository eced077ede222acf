// What the simulator chart text cannot carry, on random trees of every shape: every note read back stands
// in the tree and place it came from or on a note at the same tick and lanes, every AIR record follows the
// record of the note it stands on, the notes that do not come back are the ones counted as left out, and
// the notes that come back changed are the ones counted apart.

#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"
#include "tests/chart/RvcExportLossSupport.h"

#include "chart/NoteKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace chart_text_test;
using namespace rvc_loss_test;
namespace LA = LongAttribute;

// Random trees of every shape a chart may hold: any kind anywhere, chains, pieces out of order or before
// their begin, several AIRs on a note, notes of several trees at one place, values past the digits. Every
// note has a timeline of its own, which the text keeps, so each note read back names the note it came
// from. With `twins`, some trees come after a copy of themselves that has their timelines, so that notes of
// two trees stand at the very same place and share a timeline, or, with `twinsElsewhere`, half of the
// copies have timelines of their own. With `wellFormed`, only trees the format has records for, at a few
// places: ground notes, HOLDs and SLIDEs, one AIR on each, one AIR-HOLD or AIR-SLIDE on it; their twins
// have timelines of their own, so that every note read back names the note it came from.
struct TreeShapes {
    bool twins = false;
    bool twinsElsewhere = false;
    bool wellFormed = false;
};

class OddTreeGenerator {
public:
    explicit OddTreeGenerator(uint32_t seed, TreeShapes shapes = {}) : random_(seed), shapes_(shapes) {}

    ChuniChartPtr Make() {
        auto chart = ChuniChart::Create();
        nextTimeline_ = 1;
        for (int i = Int(1, 10); i > 0; --i) {
            if (shapes_.wellFormed) {
                AddWithTwin(*chart, MakeWellFormed());
                continue;
            }
            static const int32_t kRootKinds[] = {NoteKind::TAP,
                                                 NoteKind::ExTAP,
                                                 NoteKind::FLICK,
                                                 NoteKind::DAMAGE,
                                                 NoteKind::HOLD,
                                                 NoteKind::SLIDE,
                                                 NoteKind::AIRCRUSH,
                                                 NoteKind::CLICK,
                                                 NoteKind::AIR,
                                                 NoteKind::AIRHOLD,
                                                 NoteKind::HOLD,
                                                 NoteKind::TAP,
                                                 0,
                                                 NoteKind::AIRCRUSH_WITHOUT_AT};
            const int32_t kind = kRootKinds[Int(0, std::size(kRootKinds) - 1)];
            auto root = Make(kind, IsLongOrRawCrushKind(kind) && Int(0, 9) > 0 ? LA::BG : Role(), Tick());
            Grow(root, 1);
            AddWithTwin(*chart, root);
        }
        return chart;
    }

private:
    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }
    int32_t Int(int32_t lo, size_t hi) { return Int(lo, static_cast<int32_t>(hi)); }
    template <size_t N>
    int32_t Pick(const int32_t (&values)[N]) {
        return values[Int(0, N - 1)];
    }
    int32_t Tick() {
        static const int32_t kTicks[] = {-100, 0, 0, 0, 480, 960};
        return Pick(kTicks);
    }
    int32_t Role() { return Int(0, 6); }

    void AddWithTwin(ChuniChart& chart, const ChuniNotePtr& root) {
        if (shapes_.twins && Int(0, 2) == 0) {
            // A twin before it, at its place, with its timelines: whole, without its AIRs or without
            // what stands on them, now and then with AIR-SLIDEs for its AIR-HOLDs and the other way
            // round, with other flags on its AIRs, of another kind or direction.
            // (A swapped AIR-SLIDE may have relays an AIR-HOLD has no record for.)
            const bool swap = Int(0, 1) == 0 && !shapes_.wellFormed;
            const bool elsewhere = shapes_.twinsElsewhere && Int(0, 1) == 0;
            auto twin = Twin(*root, Int(0, 2), swap, elsewhere || shapes_.wellFormed);
            if (Int(0, 2) == 0) {
                twin->direction = Int(0, 14);
            }
            if (IsGroundKind(twin->kind) && Int(0, 3) == 0) {
                twin->kind = Pick({NoteKind::TAP, NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE});
            }
            chart.AddNote(twin);
        }
        chart.AddNote(root);
    }

    // A note at one of a few places, within the digits.
    ChuniNotePtr MakeAt(int32_t kind, int32_t role, int32_t tick, int32_t x, int32_t height = 80) {
        auto n = Make(kind, role, tick);
        n->x = x;
        n->width = 4;
        n->height = height;
        n->extraFlag = Int(0, 1) == 0 ? 0 : NoteExtraFlag::IV;
        n->crushInterval = 0;
        n->crushColour = 0;
        return n;
    }

    ChuniNotePtr MakeWellFormed() {
        const int32_t kind = Pick({NoteKind::TAP, NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE,
                                   NoteKind::HOLD, NoteKind::SLIDE});
        const bool ground = IsGroundKind(kind);
        auto root = MakeAt(kind, ground ? LA::N : LA::BG, Pick({0, 480}), Pick({0, 4}));
        root->extraFlag = 0;
        ChuniNotePtr carrier = root;
        if (!ground) {
            // A HOLD ends where it begins; a SLIDE's relays (with and without a note, curve control
            // points) and end may lie on other lanes.
            int32_t tick = root->tick;
            for (int i = kind == NoteKind::HOLD ? 1 : Int(1, 3); i > 0; --i) {
                tick += Pick({240, 480});
                const int32_t role = i == 1 ? LA::EN : Pick({LA::ST, LA::LC, LA::CC});
                carrier = MakeAt(kind, role, tick, kind == NoteKind::HOLD ? root->x : Pick({0, 4}));
                carrier->extraFlag = 0;
                root->AddChild(carrier);
            }
        }
        if (Int(0, 3) > 0) {
            auto air = MakeAt(NoteKind::AIR, LA::N, carrier->tick, carrier->x);
            air->direction = Pick({NoteDirection::U, NoteDirection::U, NoteDirection::D, NoteDirection::UL,
                                   NoteDirection::UR, NoteDirection::DL, NoteDirection::DR});
            carrier->AddChild(air);
            if (Int(0, 2) > 0) {
                // Relays with and without a note, an end with or without one.
                const int32_t along = Int(0, 1) == 0 ? NoteKind::AIRHOLD : NoteKind::AIRSLIDE;
                const bool slide = along == NoteKind::AIRSLIDE;
                auto begin = MakeAt(along, LA::BG, air->tick, air->x, slide ? Pick({80, 120}) : 80);
                air->AddChild(begin);
                int32_t tick = begin->tick;
                for (int i = Int(1, 3); i > 0; --i) {
                    tick += Pick({240, 480});
                    const int32_t role =
                        i == 1 ? Pick({LA::EN, LA::EX}) : (slide ? Pick({LA::ST, LA::LC}) : LA::ST);
                    begin->AddChild(MakeAt(along, role, tick, slide ? Pick({0, 4}) : begin->x,
                                           slide ? Pick({80, 120}) : 80));
                }
            }
        }
        return root;
    }

    ChuniNotePtr Make(int32_t kind, int32_t role, int32_t tick) {
        static const int32_t kLanes[] = {0, 0, 4, 12, 40, -2};
        static const int32_t kWidths[] = {4, 4, 1, 36};
        static const int32_t kHeights[] = {80, 80, 120, 1295, 2000, -5};
        static const int32_t kColours[] = {0, 9, 10, 35, 40};
        static const int32_t kIntervals[] = {0, 0, 240, -1, 2147483647};
        static const int32_t kFlags[] = {0, 0, 1, 2};
        auto n = Note(kind, role, tick, Pick(kLanes), Pick(kWidths), Pick(kHeights));
        n->direction = Int(0, 14);
        n->extraFlag = Pick(kFlags);
        n->crushColour = Pick(kColours);
        n->crushInterval = Pick(kIntervals);
        n->timeline = nextTimeline_++;
        return n;
    }

    // A copy of the tree below `note`, whole (`drop` 0), without its AIRs (1) or without what stands on
    // them (2: an AIR takes the timeline of its air long note, as the AIR written with that reads back);
    // with `swap`, its AIR-HOLDs are AIR-SLIDEs and the other way round; `elsewhere`, on timelines of its
    // own.
    ChuniNotePtr Twin(const ChuniNote& note, int drop, bool swap, bool elsewhere) {
        int32_t kind = note.kind;
        if (swap && (kind == NoteKind::AIRHOLD || kind == NoteKind::AIRSLIDE)) {
            kind = kind == NoteKind::AIRHOLD ? NoteKind::AIRSLIDE : NoteKind::AIRHOLD;
        }
        auto copy = Note(kind, note.longAttribute, note.tick, note.x, note.width, note.height);
        copy->direction = note.direction;
        copy->extraFlag = note.kind == NoteKind::AIR && Int(0, 3) == 0 ? Int(0, 1) : note.extraFlag;
        copy->crushColour = note.crushColour;
        copy->crushInterval = note.crushInterval;
        copy->timeline = elsewhere ? nextTimeline_++ : note.timeline;
        if (drop == 2 && note.kind == NoteKind::AIR && !elsewhere) {
            // Where the AIR written with the note's air long note reads back.
            for (const auto& child : note.children) {
                if (IsStandingBegin(*child)) {
                    copy->timeline = child->timeline;
                    break;
                }
            }
        }
        for (const auto& child : note.children) {
            if (!(drop == 1 && child->kind == NoteKind::AIR) && !(drop == 2 && note.kind == NoteKind::AIR)) {
                copy->AddChild(Twin(*child, drop, swap, elsewhere));
            }
        }
        return copy;
    }

    // A note like `like` at its place: most AIRs and air long notes stand where their note is.
    ChuniNotePtr Standing(const ChuniNote& like, int32_t kind, int32_t role) {
        auto n = Make(kind, role, like.tick);
        if (Int(0, 4) > 0) {
            n->x = like.x;
            n->width = like.width;
        } else if (Int(0, 1) == 0) {
            n->tick = Tick();
        }
        return n;
    }

    void Grow(const ChuniNotePtr& note, int depth) {
        if (depth >= 5) {
            return;
        }
        if (IsLongOrRawCrushKind(note->kind) && note->longAttribute == LA::BG) {
            static const int32_t kRoles[] = {LA::ST, LA::LC, LA::CC, LA::EN, LA::EN, LA::EN, LA::EX, LA::BG};
            static const int32_t kSteps[] = {-240, 0, 240, 480, 480, 960};
            int32_t tick = note->tick;
            const int pieces = Int(0, 4);
            for (int i = 0; i < pieces; ++i) {
                tick += Pick(kSteps);
                const int32_t kind = Int(0, 9) > 0 ? note->kind : Pick({NoteKind::TAP, NoteKind::AIR, 0});
                auto piece = Make(kind, i + 1 == pieces ? Pick(kRoles) : Pick(kRoles), tick);
                if (Int(0, 2) > 0) {
                    piece->x = note->x;
                    piece->width = note->width;
                }
                note->AddChild(piece);
                if (i + 1 == pieces) {
                    GrowAirs(piece, depth + 1);
                }
            }
            return;
        }
        if (IsGroundKind(note->kind) || note->kind == NoteKind::CLICK) {
            GrowAirs(note, depth);
            return;
        }
        if (note->kind == NoteKind::AIR) {
            for (int i = Int(0, 2); i > 0; --i) {
                const int shape = Int(0, 4);
                const int32_t kind =
                    shape < 2 ? NoteKind::AIRHOLD : (shape < 4 ? NoteKind::AIRSLIDE : NoteKind::AIR);
                auto child = Standing(*note, kind, kind == NoteKind::AIR ? LA::N : LA::BG);
                note->AddChild(child);
                Grow(child, depth + 1);
            }
        }
    }

    void GrowAirs(const ChuniNotePtr& note, int depth) {
        for (int i = Int(-1, 2); i > 0; --i) {
            auto air = Standing(*note, Int(0, 9) > 0 ? NoteKind::AIR : NoteKind::AIRHOLD, LA::N);
            if (air->kind == NoteKind::AIRHOLD) {
                air->longAttribute = LA::BG;
            }
            if (Int(0, 3) > 0) {
                air->direction = NoteDirection::U;
            }
            note->AddChild(air);
            Grow(air, depth + 1);
        }
    }

    std::mt19937 random_;
    const TreeShapes shapes_;
    int32_t nextTimeline_ = 1;
};

// The note read back that each written note became, and the notes read back whose values differ from the
// note they came from beyond what the format is known to change, or that stand on another note than their
// own that does not read back alike. The roots read back are matched to the chart's in their order; the
// notes below them by their timeline, among the notes of that timeline the one below the note its parent
// came from where there is one, else one below a note at the same tick and lanes.
class ReadBackJudge {
public:
    ReadBackJudge(const ChuniChart& original, bool crushPieceTimelines)
        : crushPieceTimelines_(crushPieceTimelines) {
        ForEachNoteRecursive(original.notes,
                             [this](const ChuniNotePtr& n) { byTimeline_[n->timeline].push_back(n.get()); });
        for (const auto& root : original.notes) {
            roots_.insert(root.get());
            rootOrder_.push_back(root.get());
        }
    }

    // Notes read back on another note than their own, found by Judge: one on the same timeline as their
    // own, or one on another.
    size_t Moved() const { return moved_; }
    size_t MovedToAnotherTimeline() const { return movedAcross_; }

    // Checks every tree read back; returns the number of notes read back with a value changed.
    size_t Judge(const ChuniChart& back) {
        ForEachNoteRecursive(back.notes, [this](const ChuniNotePtr& n) {
            if (IsStandingBegin(*n)) {
                standingBegins_.insert(n->timeline);
            }
        });
        AssignRoots(back.notes);
        size_t changed = 0;
        for (const Match& m : matches_) {
            const ChuniNotePtr parent = m.origin->parent.lock();
            bool elsewhere = false;
            if (m.parentOrigin == nullptr) {
                EXPECT_TRUE(roots_.count(m.origin)) << "a note read back as a root that was none";
            } else if (parent.get() != m.parentOrigin) {
                // Set onto another note: only one at the same tick and lanes, as it reads back, on any
                // timeline (the reader looks for it by place).
                const auto own = image_.find(parent.get());
                if (parent == nullptr || own == image_.end()) {
                    ADD_FAILURE() << "a note read back in another tree";
                    continue;
                }
                EXPECT_TRUE(SamePlace(*own->second, *m.parentBack)) << "a note read back at another place";
                elsewhere = !Alike(own->second, m.parentBack);
                ++(own->second->timeline == m.parentBack->timeline ? moved_ : movedAcross_);
            }
            changed += Changed(*m.back, m.parentBack, *m.origin) || elsewhere ? 1 : 0;
        }
        return changed;
    }

private:
    struct Match {
        const ChuniNote* back;
        const ChuniNote* parentBack;
        const ChuniNote* origin;
        const ChuniNote* parentOrigin;
    };

    // The roots read back are the roots written, in their order: of the ways to match them, the one
    // with the fewest roots changed, each root at its tick, lanes and timeline with its kind.
    void AssignRoots(const ChuniNoteList& back) {
        const size_t n = back.size();
        const size_t m = rootOrder_.size();
        constexpr size_t kNo = std::numeric_limits<size_t>::max() / 4;
        const auto cost = [&](size_t i, size_t j) -> size_t {
            const ChuniNote& b = *back[i];
            const ChuniNote& o = *rootOrder_[j];
            const auto digit = [](int32_t v) { return v >= 0 && v <= 35 ? v : 35; };
            const bool click = o.kind == NoteKind::CLICK;
            if (o.kind != b.kind || o.tick != b.tick || o.timeline != b.timeline ||
                (!click && (digit(o.x) != b.x || digit(o.width) != b.width))) {
                return kNo;
            }
            return (ChildrenThere(b, o) ? 0 : 16) + (Changed(b, nullptr, o) ? 1 : 0);
        };
        // best[i][j]: the fewest changed among the first i roots read back matched to the first j.
        std::vector<std::vector<size_t>> best(n + 1, std::vector<size_t>(m + 1, kNo));
        for (size_t j = 0; j <= m; ++j) {
            best[0][j] = 0;
        }
        for (size_t i = 1; i <= n; ++i) {
            for (size_t j = i; j <= m; ++j) {
                best[i][j] = std::min(best[i][j - 1], best[i - 1][j - 1] + cost(i - 1, j - 1));
            }
        }
        ASSERT_LT(best[n][m], kNo) << "roots read back that were not written in this order";
        std::vector<const ChuniNote*> origins(n);
        for (size_t i = n, j = m; i > 0; --j) {
            if (best[i][j] != best[i][j - 1]) {
                origins[--i] = rootOrder_[j - 1];
            }
        }
        // Then depth by depth, so that the notes a note may have been set onto are known.
        std::vector<Match> level;
        for (size_t i = 0; i < n; ++i) {
            level.push_back({back[i].get(), nullptr, origins[i], nullptr});
        }
        while (!level.empty()) {
            for (const Match& m : level) {
                image_[m.origin] = m.back;
                matches_.push_back(m);
            }
            std::vector<Match> next;
            for (const Match& m : level) {
                for (const auto& child : m.back->children) {
                    const ChuniNote* origin = Assign(*child, m.back, m.origin);
                    if (origin == nullptr) {
                        ADD_FAILURE() << "a note read back that no note was written for";
                        return;
                    }
                    image_[origin] = child.get();
                    next.push_back({child.get(), m.back, origin, m.origin});
                }
            }
            level = std::move(next);
        }
    }

    // The note `b` comes from: of its kind; below its parent's note rather than elsewhere, else below a
    // note that reads back at the very same place; with notes below it where it has; at its place as
    // read back; then with its values.
    const ChuniNote* Assign(const ChuniNote& b, const ChuniNote* parentBack, const ChuniNote* parentOrigin) {
        const ChuniNote* best = nullptr;
        int bestScore = 512;
        for (const ChuniNote* o : Candidates(b, parentOrigin)) {
            const auto digit = [](int32_t v) { return v >= 0 && v <= 35 ? v : 35; };
            const ChuniNote* parent = o->parent.lock().get();
            int placed = 0;
            if (parent != parentOrigin) {
                const auto own = image_.find(parent);
                placed = own != image_.end() && SamePlace(*own->second, *parentBack) ? 64 : 128;
            }
            const int score =
                (o->kind == b.kind ? 0 : 256) + placed + (ChildrenThere(b, *o) ? 0 : 16) +
                (o->tick == b.tick ? 0 : 8) + (digit(o->x) == b.x && digit(o->width) == b.width ? 0 : 4) +
                (o->longAttribute == b.longAttribute ? 0 : 2) + (Changed(b, parentBack, *o) ? 1 : 0);
            if (score < bestScore) {
                best = o;
                bestScore = score;
            }
        }
        return best;
    }

    // Where the reader looks for the note to set an AIR onto, or an AIR-HOLD or AIR-SLIDE: at a note of
    // the same kind, tick and lanes, on any timeline.
    static bool SamePlace(const ChuniNote& a, const ChuniNote& b) {
        return a.kind == b.kind && a.tick == b.tick && a.x == b.x && a.width == b.width;
    }

    // Whether every note read back below `b` may come from a note below `o`.
    bool ChildrenThere(const ChuniNote& b, const ChuniNote& o) const {
        for (const auto& child : b.children) {
            if (IsStandingBegin(*child)) {
                continue; // the reader sets it onto any upward AIR at its place
            }
            bool there = false;
            for (const ChuniNote* mine : Candidates(*child, &o)) {
                there = there || (mine->parent.lock().get() == &o && mine->kind == child->kind);
            }
            if (!there) {
                return false;
            }
        }
        return true;
    }

    // The notes not read back yet that `b` may come from.
    std::vector<const ChuniNote*> Candidates(const ChuniNote& b, const ChuniNote* parentOrigin) const {
        std::vector<const ChuniNote*> found;
        auto it = byTimeline_.find(b.timeline);
        if (it == byTimeline_.end()) {
            return found;
        }
        for (const ChuniNote* o : it->second) {
            if (b.kind == NoteKind::AIR && IsStandingBegin(*o)) {
                // The AIR written by its AIR-HOLD's or AIR-SLIDE's record reads back on that note's
                // timeline, where that note reads back.
                if (!standingBegins_.count(o->timeline)) {
                    continue;
                }
                o = o->parent.lock().get();
            } else if (b.kind == NoteKind::AIRCRUSH && b.longAttribute != LA::BG && o == parentOrigin) {
                // The pieces of an AIR-CRUSH may read back on their begin's timeline: the first at their
                // tick.
                const ChuniNote* piece = nullptr;
                for (const auto& child : o->children) {
                    if (child->kind == NoteKind::AIRCRUSH && child->tick == b.tick &&
                        !image_.count(child.get())) {
                        piece = child.get();
                        break;
                    }
                }
                o = piece;
            }
            if (o != nullptr && !image_.count(o)) {
                found.push_back(o);
            }
        }
        return found;
    }

    // Two notes read back that stand alike: the same values, a long note's pieces too, below notes that
    // stand alike.
    static bool Alike(const ChuniNote* a, const ChuniNote* b) {
        for (; a != b; a = a->parent.lock().get(), b = b->parent.lock().get()) {
            if (a == nullptr || b == nullptr || !SameValues(*a, *b)) {
                return false;
            }
            if (IsLongKind(a->kind) && a->longAttribute == LA::BG) {
                if (a->children.size() != b->children.size()) {
                    return false;
                }
                for (size_t i = 0; i < a->children.size(); ++i) {
                    if (!SameValues(*a->children[i], *b->children[i])) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    static bool SameValues(const ChuniNote& a, const ChuniNote& b) {
        return a.kind == b.kind && a.longAttribute == b.longAttribute && a.tick == b.tick && a.x == b.x &&
               a.width == b.width && a.height == b.height && a.direction == b.direction &&
               a.extraFlag == b.extraFlag && a.timeline == b.timeline && a.crushColour == b.crushColour &&
               a.crushInterval == b.crushInterval;
    }

    // Whether `b` differs from `o` beyond what the format is known to change.
    bool Changed(const ChuniNote& b, const ChuniNote* parentBack, const ChuniNote& o) const {
        const ChuniNotePtr parent = o.parent.lock();
        const bool crushPiece = o.kind == NoteKind::AIRCRUSH && o.longAttribute != LA::BG && parent;
        int32_t role = o.longAttribute;
        if (crushPiece && parentBack && parentBack->children.back().get() != &b &&
            (role == LA::ST || role == LA::LC)) {
            role = LA::LC;
        }
        int32_t timeline = o.timeline;
        if (crushPiece && (parent->crushInterval != 0 || !crushPieceTimelines_)) {
            timeline = parent->timeline;
        }
        const bool click = o.kind == NoteKind::CLICK;
        bool same = b.kind == o.kind && b.longAttribute == role && b.tick == o.tick &&
                    b.x == (click ? 0 : o.x) && b.width == (click ? 1 : o.width) && b.timeline == timeline;
        // Directions and flags as the format changes them.
        const int32_t d = o.direction;
        switch (o.kind) {
        case NoteKind::ExTAP: {
            const bool lettered = d == NoteDirection::D || d == NoteDirection::C || d == NoteDirection::L ||
                                  d == NoteDirection::R || d == NoteDirection::RL || d == NoteDirection::RR ||
                                  d == NoteDirection::IO || d == NoteDirection::OI;
            same = same && b.direction == (lettered ? d : NoteDirection::U);
            break;
        }
        case NoteKind::FLICK:
            same = same &&
                   b.direction == (d == NoteDirection::L || d == NoteDirection::R ? d : NoteDirection::A);
            break;
        case NoteKind::AIR: {
            const bool lettered = d == NoteDirection::D || d == NoteDirection::UL || d == NoteDirection::UR ||
                                  d == NoteDirection::DL || d == NoteDirection::DR;
            same = same && b.direction == (lettered && !HasStandingBeginChild(b) ? d : NoteDirection::U);
            break;
        }
        default:
            break;
        }
        int32_t flag = 0;
        if (o.kind == NoteKind::AIR) {
            flag = o.extraFlag == NoteExtraFlag::IV ? NoteExtraFlag::IV : 0;
        } else if (IsStandingBegin(o) && parent) {
            flag = parent->extraFlag == NoteExtraFlag::IV ? NoteExtraFlag::IV : 0;
        }
        same = same && b.extraFlag == flag;
        // Heights: AIRs and AIR-HOLDs at the standard height; AIR-SLIDEs and AIR-CRUSHes keep theirs.
        if (o.kind == NoteKind::AIR || o.kind == NoteKind::AIRHOLD) {
            same = same && b.height == 80;
        } else if (o.kind == NoteKind::AIRSLIDE || o.kind == NoteKind::AIRCRUSH) {
            same = same && b.height == o.height;
        }
        if (o.kind == NoteKind::AIRCRUSH && o.longAttribute == LA::BG) {
            same = same && b.crushColour == (o.crushColour == 9 ? 0 : o.crushColour) &&
                   b.crushInterval == o.crushInterval;
        }
        return !same;
    }

    const bool crushPieceTimelines_;
    std::map<int32_t, std::vector<const ChuniNote*>> byTimeline_;
    std::set<const ChuniNote*> roots_;
    std::set<int32_t> standingBegins_; // the timelines of the AIR-HOLDs and AIR-SLIDEs read back
    std::vector<const ChuniNote*> rootOrder_;
    std::map<const ChuniNote*, const ChuniNote*> image_;
    std::vector<Match> matches_;
    size_t moved_ = 0;
    size_t movedAcross_ = 0;
};

// The simulator sets an AIR record, and the AIR of an AIR-HOLD or AIR-SLIDE record, onto the note of the
// note record right before it. Each such record of the text follows the record of the note that its AIR
// stands on in the chart (the last piece's record for the end of a long note): a note read by the
// timeline the text gives it, whose notes stand at one place where they share it.
void ExpectAirsAfterTheirNotes(const std::string& text, const ChuniChart& chart) {
    std::map<int32_t, std::vector<const ChuniNote*>> byTimeline;
    ForEachNoteRecursive(chart.notes,
                         [&](const ChuniNotePtr& n) { byTimeline[n->timeline].push_back(n.get()); });
    int32_t timeline = 0;
    std::optional<int32_t> previous; // the timeline of the last note record
    bool failed = false;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("@USETIL\t", 0) == 0) {
            timeline = std::stoi(line.substr(8));
            continue;
        }
        if (line.empty() || line[0] != '#') {
            continue;
        }
        const size_t mark = line.find_first_of(":>");
        ASSERT_NE(mark, std::string::npos) << line;
        const char letter = line[mark + 1];
        const bool air = line[mark] == ':' && (letter == 'a' || letter == 'H' || letter == 'S');
        if (air) {
            bool found = false;
            for (const ChuniNote* n : byTimeline[timeline]) {
                // The AIR of an AIR-HOLD or AIR-SLIDE record is the note below its begin.
                const bool own = letter == 'a' ? n->kind == NoteKind::AIR : IsStandingBegin(*n);
                const ChuniNotePtr airNote = letter == 'a' ? nullptr : n->parent.lock();
                const ChuniNote* standing = letter == 'a' ? n : airNote.get();
                const ChuniNotePtr carrier = standing != nullptr ? standing->parent.lock() : nullptr;
                found = found || (own && carrier != nullptr && previous && carrier->timeline == *previous);
            }
            if (!found && !failed) {
                ADD_FAILURE() << "a record not right after the one of its note: " << line << " on timeline "
                              << timeline;
                failed = true;
            }
        }
        previous = timeline;
    }
}

struct RandomTotals {
    size_t leftOut = 0;
    size_t changed = 0;
    size_t moved = 0;
    size_t movedToAnotherTimeline = 0;
};

// Writes `rounds` random charts and reads them back: no tree breaks the rules, the notes that do not come
// back are the ones counted, every note read back stands where it stood or on a note at the very same
// place, and the notes that come back changed are the ones counted.
RandomTotals WriteRandomTrees(OddTreeGenerator& generator, int rounds) {
    RandomTotals totals;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto chart = generator.Make();
        const bool crushPieceTimelines = round % 3 != 0;
        const Written written = Write(chart, round % 2 == 1, false, crushPieceTimelines);
        auto back = ReadRvc(written.text);
        EXPECT_EQ(FindNoteTreeViolation(*back), "");
        EXPECT_EQ(CountNotes(chart->notes) - CountNotes(back->notes), written.leftOut) << written.text;
        ReadBackJudge judge(*chart, crushPieceTimelines);
        const size_t changedBack = judge.Judge(*back);
        EXPECT_EQ(changedBack, written.changed);
        ExpectAirsAfterTheirNotes(written.text, *chart);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << written.text << DumpNotes(*chart) << "\nread back:\n" << DumpNotes(*back);
            break;
        }
        totals.leftOut += written.leftOut;
        totals.changed += written.changed;
        totals.moved += judge.Moved();
        totals.movedToAnotherTimeline += judge.MovedToAnotherTimeline();
    }
    return totals;
}

// Whatever the trees, every note read back stands in the tree and place it came from or on a note at its
// tick and lanes, the notes that do not come back are the ones counted, and so are the notes that come
// back changed.
TEST(RvcExportLoss, RandomTreesReadBackInPlaceAndTheCountsAreExact) {
    OddTreeGenerator generator(20260043);
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    // The generator makes both often; no two notes share a place with their timeline, many without it.
    EXPECT_GT(totals.leftOut, 3000u);
    EXPECT_GT(totals.changed, 3000u);
    EXPECT_EQ(totals.moved, 0u);
    EXPECT_GT(totals.movedToAnotherTimeline, 8u);
}

// Notes of several trees at the very same place: what the reader sets onto another of them is written,
// and counted as changed only when that note does not read back as its own.
TEST(RvcExportLoss, RandomTreesAtOnePlaceReadBackOnTheirTwins) {
    OddTreeGenerator generator(20260052, {.twins = true});
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    EXPECT_GT(totals.leftOut, 3000u);
    EXPECT_GT(totals.changed, 3000u);
    EXPECT_GT(totals.moved, 200u);
}

// Twins on timelines of their own: what stands on one of them is written after it, as the simulator
// reads it, and counted as changed where the reader sets it onto a twin of another timeline.
TEST(RvcExportLoss, RandomTreesWithTwinsOnOtherTimelinesAreWrittenAfterTheirNotes) {
    OddTreeGenerator generator(20260060, {.twins = true, .twinsElsewhere = true});
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    EXPECT_GT(totals.leftOut, 3000u);
    EXPECT_GT(totals.changed, 3000u);
    EXPECT_GT(totals.moved, 100u);
    EXPECT_GT(totals.movedToAnotherTimeline, 90u);
}

// Trees the format has records for, many at one place on several timelines: every note is written, also
// an AIR, AIR-HOLD or AIR-SLIDE the reader sets onto a note of another timeline.
TEST(RvcExportLoss, RandomWellFormedTreesAreAllWrittenWhateverTheirTimelines) {
    OddTreeGenerator generator(20260061, {.twins = true, .twinsElsewhere = true, .wellFormed = true});
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    EXPECT_EQ(totals.leftOut, 0u);
    EXPECT_GT(totals.changed, 5000u);
    EXPECT_EQ(totals.moved, 0u);
    EXPECT_GT(totals.movedToAnotherTimeline, 1500u);
}

} // namespace

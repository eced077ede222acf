// What the simulator chart text cannot carry, on random trees of every shape: every note read back stands
// in the tree and place it came from or on a note at the very same place, the notes that do not come back
// are the ones counted as left out, and the notes that come back changed are the ones counted apart.

#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"
#include "tests/chart/RvcExportLossSupport.h"

#include "chart/NoteKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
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
// from; with `twins`, some trees come after a copy of themselves that has their timelines, so that notes of
// two trees stand at the very same place and share a timeline.
class OddTreeGenerator {
public:
    explicit OddTreeGenerator(uint32_t seed, bool twins = false) : random_(seed), twins_(twins) {}

    ChuniChartPtr Make() {
        auto chart = ChuniChart::Create();
        nextTimeline_ = 1;
        for (int i = Int(1, 10); i > 0; --i) {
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
            if (twins_ && Int(0, 2) == 0) {
                // A twin before it, at its place, with its timelines: whole, without its AIRs or without
                // what stands on them, now and then with AIR-SLIDEs for its AIR-HOLDs and the other way
                // round, with other flags on its AIRs, of another kind or direction.
                auto twin = Twin(*root, Int(0, 2), Int(0, 1) == 0);
                if (Int(0, 2) == 0) {
                    twin->direction = Int(0, 14);
                }
                if (IsGroundKind(twin->kind) && Int(0, 3) == 0) {
                    twin->kind = Pick({NoteKind::TAP, NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE});
                }
                chart->AddNote(twin);
            }
            chart->AddNote(root);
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
    // with `swap`, its AIR-HOLDs are AIR-SLIDEs and the other way round.
    ChuniNotePtr Twin(const ChuniNote& note, int drop, bool swap) {
        int32_t kind = note.kind;
        if (swap && (kind == NoteKind::AIRHOLD || kind == NoteKind::AIRSLIDE)) {
            kind = kind == NoteKind::AIRHOLD ? NoteKind::AIRSLIDE : NoteKind::AIRHOLD;
        }
        auto copy = Note(kind, note.longAttribute, note.tick, note.x, note.width, note.height);
        copy->direction = note.direction;
        copy->extraFlag = note.kind == NoteKind::AIR && Int(0, 3) == 0 ? Int(0, 1) : note.extraFlag;
        copy->crushColour = note.crushColour;
        copy->crushInterval = note.crushInterval;
        copy->timeline = note.timeline;
        if (drop == 2 && note.kind == NoteKind::AIR) {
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
                copy->AddChild(Twin(*child, drop, swap));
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
    const bool twins_;
    int32_t nextTimeline_ = 1;
};

// The note read back that each written note became, and the notes read back whose values differ from the
// note they came from beyond what the format is known to change, or that stand on another note than their
// own that does not read back alike. The roots read back are matched to the chart's in their order; the
// notes below them by their timeline, among the notes of that timeline the one below the note its parent
// came from where there is one, else one below a note at the very same place.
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

    // Notes read back on another note than their own, found by Judge.
    size_t Moved() const { return moved_; }

    // Checks every tree read back; returns the number of notes read back with a value changed.
    size_t Judge(const ChuniChart& back) {
        AssignRoots(back.notes);
        size_t changed = 0;
        for (const Match& m : matches_) {
            const ChuniNotePtr parent = m.origin->parent.lock();
            bool elsewhere = false;
            if (m.parentOrigin == nullptr) {
                EXPECT_TRUE(roots_.count(m.origin)) << "a note read back as a root that was none";
            } else if (parent.get() != m.parentOrigin) {
                // Set onto another note: only one at the very same place, as it reads back.
                const auto own = image_.find(parent.get());
                if (parent == nullptr || own == image_.end()) {
                    ADD_FAILURE() << "a note read back in another tree";
                    continue;
                }
                EXPECT_TRUE(SamePlace(*own->second, *m.parentBack)) << "a note read back at another place";
                elsewhere = !Alike(own->second, m.parentBack);
                ++moved_;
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

    static bool SamePlace(const ChuniNote& a, const ChuniNote& b) {
        return a.tick == b.tick && a.x == b.x && a.width == b.width && a.timeline == b.timeline;
    }

    // Whether every note read back below `b` may come from a note below `o`.
    bool ChildrenThere(const ChuniNote& b, const ChuniNote& o) const {
        for (const auto& child : b.children) {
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
                // timeline.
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
    std::vector<const ChuniNote*> rootOrder_;
    std::map<const ChuniNote*, const ChuniNote*> image_;
    std::vector<Match> matches_;
    size_t moved_ = 0;
};

struct RandomTotals {
    size_t leftOut = 0;
    size_t changed = 0;
    size_t moved = 0;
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
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << written.text << DumpNotes(*chart) << "\nread back:\n" << DumpNotes(*back);
            break;
        }
        totals.leftOut += written.leftOut;
        totals.changed += written.changed;
        totals.moved += judge.Moved();
    }
    return totals;
}

// Whatever the trees, every note read back stands in the tree and place it came from, the notes that do
// not come back are the ones counted, and so are the notes that come back changed.
TEST(RvcExportLoss, RandomTreesReadBackInPlaceAndTheCountsAreExact) {
    OddTreeGenerator generator(20260043);
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    // The generator makes both often; no two notes share a place with their timeline.
    EXPECT_GT(totals.leftOut, 3000u);
    EXPECT_GT(totals.changed, 3000u);
    EXPECT_EQ(totals.moved, 0u);
}

// Notes of several trees at the very same place: what the reader sets onto another of them is written,
// and counted as changed only when that note does not read back as its own.
TEST(RvcExportLoss, RandomTreesAtOnePlaceReadBackOnTheirTwins) {
    OddTreeGenerator generator(20260052, true);
    const RandomTotals totals = WriteRandomTrees(generator, 3000);
    EXPECT_GT(totals.leftOut, 3000u);
    EXPECT_GT(totals.changed, 3000u);
    EXPECT_GT(totals.moved, 200u);
}

} // namespace

// A plug-in, loaded through the real loader, that tries to put notes into two places and to write values
// the chart file cannot hold: every such call is refused or brought into range, and afterwards the
// editor's own delete, undo and save work on the chart as it is in memory.

#include "base/TextHelpers.h"
#include "plugin/PluginManager.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/fixtures/FixtureCall.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Non-finite values for the event cases; each must leave the chart unchanged and still survive a
// save and reopen.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The picture of a chart whatever ids a reader drew and in whatever order its roots stand: the blocks of
// the dump (a root with its pieces, or an event), without ids, sorted.
std::string Canonical(const std::string& dump) {
    // Starts a new block at each line that does not begin with a space, and at each empty line;
    // indented lines join the block above. A root's pieces therefore stay with their root while
    // the blocks are sorted.
    std::vector<std::string> blocks;
    std::istringstream lines(WithoutIds(dump));
    for (std::string line; std::getline(lines, line);) {
        if (blocks.empty() || line.empty() || line[0] != ' ') {
            blocks.emplace_back();
        }
        blocks.back() += line + "\n";
    }
    // Sorting the blocks makes two charts with the same roots in a different order give the same
    // string.
    std::sort(blocks.begin(), blocks.end());
    std::string out;
    for (const auto& block : blocks) {
        out += block;
    }
    return out;
}

// Each test gets a fresh folder holding the fixture plug-in, a manager that has scanned it, and
// the chart built below with its save position marked.
class HostilePlugin : public EditorFixture {
public:
    HostilePlugin() {
        folder.AddTitled("Scripted", "Scripted");
        manager.Scan(folder.path(), u"en_US", {u"Scripted.so"});
        // RTLD_NOLOAD only returns a handle if the manager has already loaded the library, so the
        // call block found is the one the loaded plug-in reads. The dlclose drops only the extra
        // reference this lookup took. If the plug-in did not load, `call` stays null and each test
        // stops at its first assert.
        void* handle = dlopen((folder.path() / "Scripted.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            call = static_cast<FixtureCall*>(dlsym(handle, "tov_fixture_call"));
            dlclose(handle);
        }
        // Roots, in this order: a HOLD with its end, a SLIDE with a relay point and an end, a TAP, an
        // AIR-CRUSH line with its end; a note-speed event at tick 0 beside the new chart's events.
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 1920, 0, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::ST, 2400, 4, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::EN, 2880, 8, 4);
        Root(NoteKind::TAP, LongAttribute::N, 480, 6, 2);
        auto crush = Root(NoteKind::AIRCRUSH, LongAttribute::BG, 3840, 4, 8, 120);
        crush->crushInterval = 240;
        crush->crushColour = CrushColour::Pink;
        Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, 4800, 4, 8, 200);
        auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        speed->objectId = doc.chart->DrawId();
        speed->speed = 1.5;
        doc.chart->noteSpeedEvents.push_back(speed);
        // Marking the built chart as saved makes IsModified start false, so the first test can
        // show that refused calls do not set it.
        doc.undoBuffer->MarkSavedPosition();
    }
    // Checked after each test: every host object handed to the plug-in has been released.
    void TearDown() override { EXPECT_EQ(PluginHostRegistry::LiveCount(), 0u) << "host objects left alive"; }

    // Indices into doc.chart->notes, matching the order in which the constructor adds the roots.
    static constexpr int32_t kHold = 0, kSlide = 1, kTap = 2, kCrush = 3;
    // A child of -1 names the root itself. Both lookups use at(), so a wrong index throws instead
    // of reading past the vector.
    ChuniNotePtr At(int32_t root, int32_t child = -1) const {
        const ChuniNotePtr& note = doc.chart->notes.at(static_cast<size_t>(root));
        return child < 0 ? note : note->children.at(static_cast<size_t>(child));
    }

    // Runs the plug-in's command with the call; returns what the slot returned.
    int32_t Run(const FixtureCall& c) {
        *call = c;
        // -2 is written before the run, so a result still at -2 means the slot never reported one.
        call->result = -2;
        EXPECT_TRUE(manager.RunCommand(CommandId::PluginFirst, doc, &pluginView));
        return call->result;
    }
    // The a pair names the note acted on and the b pair names the second note. A child of -1 in
    // either pair means the root.
    static FixtureCall Note(FixtureOp op, int32_t root, int32_t child = -1, int32_t otherRoot = 0,
                            int32_t otherChild = -1) {
        FixtureCall c{};
        c.op = op;
        c.a[0] = root;
        c.a[1] = child;
        c.b[0] = otherRoot;
        c.b[1] = otherChild;
        return c;
    }
    // `field` indexes the int32 fields of PluginNoteProperties in the order of the NoteValue enum
    // below. For example, 7 is Height.
    static FixtureCall Field(int32_t root, int32_t child, int32_t field, int32_t value) {
        FixtureCall c = Note(FixtureSetField, root, child);
        c.field = field;
        c.value = value;
        return c;
    }
    static FixtureCall Event(int32_t kind, int32_t i0, int32_t i1, int32_t i2, double number) {
        FixtureCall c{};
        c.op = FixtureSetEvent;
        c.kind = kind;
        c.ints[0] = i0;
        c.ints[1] = i1;
        c.ints[2] = i2;
        c.number = number;
        return c;
    }

    // Saves the chart and opens the file again: the picture of what comes back.
    std::string SavedAndReopened(const std::string& file) {
        // The file is read back into a separate document with its own services, so nothing from
        // `doc` is reused. Canonical ignores the ids the reader draws.
        const fs::path path = dir.path() / file;
        EXPECT_TRUE(doc.DoSave(path));
        FakeServices other;
        CTovalundDoc reopened(other.Services());
        EXPECT_TRUE(reopened.OpenDocumentFile(path));
        return Canonical(DumpChart(*reopened.chart));
    }

    PluginFolder folder;
    TempDir dir;
    PluginManager manager{&fakes.app};
    FakePluginView pluginView;
    // Points at the plug-in's call block, which Run overwrites; null if the lookup failed.
    FixtureCall* call = nullptr;
};

TEST_F(HostilePlugin, ANoteWithAPlaceIsNotPutIntoASecondOne) {
    ASSERT_NE(call, nullptr);
    const struct {
        const char* name;
        FixtureCall call;
    } cases[] = {
        {"a root added again", Note(FixtureAddNote, kTap)},
        {"a piece added as a root", Note(FixtureAddNote, kHold, 0)},
        {"a root below a long note", Note(FixtureAddChild, kSlide, -1, kTap)},
        {"a long note below another", Note(FixtureAddChild, kSlide, -1, kHold)},
        {"a piece below another long note", Note(FixtureAddChild, kSlide, -1, kHold, 0)},
        {"a piece below its own note again", Note(FixtureAddChild, kSlide, -1, kSlide, 1)},
        {"a piece below a piece of another", Note(FixtureAddChild, kCrush, 0, kSlide, 0)},
    };
    // Taken once, because every case must leave the chart exactly as the fixture built it.
    const std::string before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.call), 0);
        EXPECT_EQ(Dump(), before);
        // A refused call records no undo group and leaves the document unmodified.
        EXPECT_TRUE(doc.undoBuffer->Groups().empty()) << "nothing to undo";
        EXPECT_FALSE(doc.IsModified());
    }
    // The same command places a note that has no place yet.
    EXPECT_EQ(Run(Note(FixtureAddClone, kTap)), 1);
    EXPECT_EQ(doc.chart->notes.size(), 5u);
}

TEST_F(HostilePlugin, NoteValuesTheFileCannotHoldAreRefusedOrBroughtIntoRange) {
    ASSERT_NE(call, nullptr);
    enum NoteValue : int32_t {
        Kind,
        Attribute,
        Direction,
        Extra,
        Colour,
        X,
        Width,
        Height,
        Tick,
        Timeline,
        Interval
    };
    // INT32_MIN serves as a marker: no case expects it as a kept value.
    const int32_t refused = std::numeric_limits<int32_t>::min();
    const struct {
        const char* name;
        int32_t root, child;
        int32_t field, value;
        int32_t kept; // the value the note holds afterwards; `refused`: the note is unchanged
    } cases[] = {
        {"kind above a byte", kTap, -1, Kind, 300, refused},
        {"negative kind", kTap, -1, Kind, -1, refused},
        {"kind no reader makes", kTap, -1, Kind, 255, refused},
        {"kind just above the known ones", kTap, -1, Kind, 13, refused},
        {"kind of a new note", kTap, -1, Kind, 0, 0},
        {"CLICK", kTap, -1, Kind, NoteKind::CLICK, NoteKind::CLICK},
        {"AIR-CRUSH of older simulator files", kTap, -1, Kind, NoteKind::AIRCRUSH_WITHOUT_AT,
         NoteKind::AIRCRUSH_WITHOUT_AT},
        {"long attribute", kHold, 0, Attribute, 1000, refused},
        {"negative direction", kTap, -1, Direction, -3, refused},
        {"direction above a byte", kTap, -1, Direction, 256, refused},
        {"extra flag", kTap, -1, Extra, -1, refused},
        {"colour", kCrush, -1, Colour, 4096, refused},
        {"negative height", kCrush, -1, Height, -100000, 0},
        {"height above 16 bits", kCrush, 0, Height, 70000, 65535},
        {"width", kTap, -1, Width, 40, 10},
        {"lane", kTap, -1, X, -3, 0},
        {"negative interval", kCrush, -1, Interval, -1, -1},
        {"interval of a TAP", kTap, -1, Interval, 480, 0},
        {"interval of a crush piece", kCrush, 0, Interval, 480, 0},
        {"interval of a crush begin", kCrush, -1, Interval, 480, 480},
        {"head-only interval", kCrush, -1, Interval, kCrushIntervalHeadOnly, kCrushIntervalHeadOnly},
        {"negative tick", kTap, -1, Tick, -240, -240},
        {"direction in range", kTap, -1, Direction, 255, 255},
        {"far timeline", kTap, -1, Timeline, 70000, 70000},
    };
    // Cases run one after another on the same chart, so each sees what the earlier ones kept. For
    // example, the TAP's kind is AIRCRUSH_WITHOUT_AT by the time its interval is set. Each save
    // gets a new file name.
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Dump();
        const PluginNoteProperties old = ReadNoteProperties(*At(c.root, c.child));
        // The slot reports 1 even when the value is refused; a refusal shows only in the chart.
        ASSERT_EQ(Run(Field(c.root, c.child, c.field, c.value)), 1);
        const PluginNoteProperties now = ReadNoteProperties(*At(c.root, c.child));
        const auto* values = reinterpret_cast<const int32_t*>(&now);
        // A refused value leaves the whole chart unchanged, not just the field.
        if (c.kept == refused) {
            EXPECT_EQ(Dump(), before) << "refused whole";
            continue;
        }
        EXPECT_EQ(values[c.field], c.kept);
        for (int32_t f = Kind; f <= Interval; ++f) {
            // Bringing a lane into range may change the width too, so Width is exempt when X is
            // the field set. Every other field must keep its old value.
            if (f != c.field && !(c.field == X && f == Width)) {
                EXPECT_EQ(values[f], reinterpret_cast<const int32_t*>(&old)[f]) << "field " << f;
            }
        }
        // What is in memory is what the file brings back.
        EXPECT_EQ(SavedAndReopened("chart" + std::to_string(++saves) + ".tvxc"), Canonical(Dump()));
    }
}

TEST_F(HostilePlugin, EventValuesNoFileCanHoldAreRefused) {
    ASSERT_NE(call, nullptr);
    // Kind codes 0..3 as the fixture's event call reads them.
    enum Kind : int32_t { TimelineSpeed, NoteSpeed, Bpm, Beat };
    const struct {
        const char* name;
        FixtureCall call;
        bool taken;
    } cases[] = {
        {"timeline speed NaN", Event(TimelineSpeed, 0, 0, 0, kNaN), false},
        {"timeline speed infinite", Event(TimelineSpeed, 0, 0, 0, -kInfinity), false},
        {"note speed NaN", Event(NoteSpeed, 0, 0, 0, kNaN), false},
        {"note speed infinite", Event(NoteSpeed, 0, 0, 0, kInfinity), false},
        {"BPM NaN", Event(Bpm, 0, 0, 0, kNaN), false},
        {"BPM below 0", Event(Bpm, 0, 0, 0, -150.0), true},
        {"BPM 0", Event(Bpm, 0, 0, 0, 0.0), true},
        {"signature before measure 0", Event(Beat, -1, 3, 4, 0.0), false},
        {"signature of no beats", Event(Beat, 0, 0, 4, 0.0), true},
        {"reversed timeline speed", Event(TimelineSpeed, 0, 0, 0, -2.0), true},
        {"note speed", Event(NoteSpeed, 0, 0, 0, 0.5), true},
        {"BPM", Event(Bpm, 0, 0, 0, 200.0), true},
        {"signature", Event(Beat, 0, 3, 4, 0.0), true},
    };
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Dump();
        ASSERT_EQ(Run(c.call), 1);
        // `taken` says whether the chart changes. Every call reports 1, so this comparison is the
        // only sign of a refusal.
        EXPECT_EQ(Dump() != before, c.taken);
        // Each case saves and reopens. This covers both the refused states and the accepted
        // extremes, such as a BPM of 0 or a signature of no beats.
        EXPECT_EQ(SavedAndReopened("events" + std::to_string(++saves) + ".tvxc"), Canonical(Dump()));
    }
}

TEST_F(HostilePlugin, AfterItsCallsTheEditorsDeleteUndoAndSaveWorkOnTheChartInMemory) {
    ASSERT_NE(call, nullptr);
    // The shared pointers are taken before the plug-in's calls, so the checks below compare these
    // same objects.
    const ChuniNotePtr tap = At(kTap);
    const ChuniNotePtr relay = At(kSlide, 0);
    // Each of these would have put a note into a second place or written a value the file cannot hold.
    EXPECT_EQ(Run(Note(FixtureAddNote, kTap)), 0);
    EXPECT_EQ(Run(Note(FixtureAddChild, kHold, -1, kSlide, 0)), 0);
    // Field 2 is Direction, so -3 is refused; field 7 is Height, so -100000 on the TAP becomes 0;
    // field 10 is Interval, where -1 is kept on the crush begin.
    EXPECT_EQ(Run(Field(kTap, -1, 2, -3)), 1);
    EXPECT_EQ(Run(Field(kTap, -1, 7, -100000)), 1);
    EXPECT_EQ(Run(Field(kCrush, -1, 10, -1)), 1);
    const std::string edited = Dump();
    // At least one of the calls above was taken, so the document counts as changed.
    EXPECT_TRUE(doc.IsModified());

    // Deletes each note in its own undo group, then undoes that delete. The chart must be back as
    // `edited` after each undo.
    for (const ChuniNotePtr& note : {tap, relay}) {
        SCOPED_TRACE(note->noteId);
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.DeleteObjects({note}));
        doc.CommitUndoGroup();
        size_t found = 0;
        // Searches roots and pieces alike, so a note the delete missed anywhere would show up
        // here.
        ForEachNoteRecursive(doc.chart->notes, [&](const ChuniNotePtr& n) { found += n == note ? 1 : 0; });
        EXPECT_EQ(found, 0u) << "the delete takes the note out of the chart";
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Dump(), edited);
        // Undo restores the links too: the relay point hangs below the SLIDE again, and the TAP
        // has no parent.
        EXPECT_EQ(note->parent.lock(), note == relay ? At(kSlide) : nullptr);
    }
    // The file written after the deletes and undos holds the chart as it was right after the
    // plug-in's calls.
    EXPECT_EQ(SavedAndReopened("edited.tvxc"), Canonical(edited));
}

} // namespace

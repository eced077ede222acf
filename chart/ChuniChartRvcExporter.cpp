/*
 * Turns a chart into version 8 chart text, appended to a UTF-16 string the caller supplies. Export
 * points `stream` at that string and builds a MeasureTable from the beat events. It then writes
 * the creator line, runs WriteHeader and WriteNotes, and clears both again. The small writers
 * (Int, Real, Digit, Position and the Record helpers) all append through that shared stream, so
 * they only work while it is set. WriteNotes walks each note tree depth first while
 * RvcRecordPlanner decides which notes get a record; the walk adds "@USETIL" records where the
 * timeline changes and takes the written and changed counts from the planner.
 */
#include "chart/ChuniChartRvcExporter.h"

#include "chart/NoteKinds.h"
#include "chart/RvcCharacters.h"
#include "chart/TextReaderPostProcessing.h"

#include <charconv>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Letter written after an ExTAP's lane and width; any direction not listed, unknown values
// included, writes 'U'.
char16_t ExTapLetter(int32_t direction) {
    switch (direction) {
    case NoteDirection::D:
        return u'D';
    case NoteDirection::C:
        return u'C';
    case NoteDirection::L:
        return u'L';
    case NoteDirection::R:
        return u'R';
    case NoteDirection::RL:
        return u'A';
    case NoteDirection::RR:
        return u'W';
    case NoteDirection::IO:
        return u'I';
    case NoteDirection::OI:
        return u'O';
    default:
        return u'U';
    }
}

// Two letters written after an AIR's lane and width; every direction not listed, NoteDirection::U
// among them, writes "UC".
std::u16string_view AirLetters(int32_t direction) {
    switch (direction) {
    case NoteDirection::D:
        return u"DC";
    case NoteDirection::UL:
        return u"UL";
    case NoteDirection::UR:
        return u"UR";
    case NoteDirection::DL:
        return u"DL";
    case NoteDirection::DR:
        return u"DR";
    default:
        return u"UC";
    }
}

// 'I' only for the IV flag; every other flag, AT included, writes 'N', which the reader takes as
// not inverted.
char16_t InvertedLetter(int32_t extraFlag) {
    return extraFlag == NoteExtraFlag::IV ? u'I' : u'N';
}

// Widens each byte of a span made by to_chars into UTF-16; the cast through unsigned char keeps a
// byte above 127 from sign-extending.
void AppendAscii(std::u16string& out, const char* begin, const char* end) {
    char16_t wide[400];
    size_t n = 0;
    for (const char* p = begin; p != end && n < std::size(wide); ++p) {
        wide[n++] = static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    out.append(wide, n);
}

} // namespace

ChuniChartRvcExporter::ChuniChartRvcExporter(ChuniChartPtr chart) : ChuniChartExporter(std::move(chart)) {}

ChuniChartRvcExporter::~ChuniChartRvcExporter() = default;

bool ChuniChartRvcExporter::Export(std::u16string& out, bool pretty, bool convertStraightAirSlideFlag,
                                   std::u16string_view creatorLine, bool crushPieceTimelinesFlag) {
    // Cleared before the chart check, so a missing chart still leaves `out` empty.
    out.clear();
    if (!chart_) {
        return false;
    }
    convertStraightAirSlide = convertStraightAirSlideFlag;
    crushPieceTimelines = crushPieceTimelinesFlag;
    // Every writer below appends through `stream`; it points at `out` only until this call ends,
    // and `measures` lives just as long.
    stream = &out;
    measures = std::make_unique<MeasureTable>(chart_->beatEvents);
    // About a line of some 16 characters per note (pieces and air notes included) and per event.
    size_t notes = 0;
    // Counts every note at every depth, so the notes left out can be derived at the end as this
    // total minus what the planner wrote.
    ForEachNoteRecursive(chart_->notes, [&notes](const ChuniNotePtr&) { ++notes; });
    const size_t events =
        chart_->bpmEvents.size() + chart_->timelineEvents.size() + chart_->noteSpeedEvents.size();
    // Example: 100 notes and 10 events reserve 2048 + 110 × 16 = 3808 characters.
    out.reserve(2048 + (notes + events) * 16);
    // Creator line, one line, whatever the caller gives.
    for (char16_t c : creatorLine) {
        out.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
    }
    out.push_back(u'\n');
    WriteHeader(pretty);
    if (pretty) {
        out.append(u"\n\n' Notes Section\n");
    }
    // The note section starts on timeline 0, the value the reader also starts with, so a first
    // note on timeline 0 writes no "@USETIL".
    currentTimeline = 0;
    notesWritten_ = 0;
    notesChanged_ = 0;
    WriteNotes(pretty);
    // Example: 120 notes counted and 117 written by the planner give 3 left out.
    notesLeftOut_ = notes - notesWritten_;
    // With the stream cleared, a later direct call of WriteHeader or WriteNotes returns at once
    // instead of writing into the finished string.
    stream = nullptr;
    measures.reset();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Pieces of lines

void ChuniChartRvcExporter::Int(int64_t value) {
    // 24 characters hold any int64 in decimal: at most 19 digits and a sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendAscii(*stream, buffer, result.ptr);
}

void ChuniChartRvcExporter::Real(double value) {
    char buffer[400];
    // Fixed notation with five decimals: 120 becomes "120.00000" and 0.5 becomes "0.50000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
    // A failed conversion writes a bare 0, so the record still has a value field.
    if (result.ec != std::errc()) {
        stream->push_back(u'0');
        return;
    }
    AppendAscii(*stream, buffer, result.ptr);
}

void ChuniChartRvcExporter::Text(std::u16string_view text) {
    // A line end inside a text would end the record and let the rest of the text read as records of
    // its own; it is written as a space. (A TAB stays: it only cuts the text when read back.)
    for (char16_t c : text) {
        stream->push_back(c == u'\r' || c == u'\n' ? u' ' : c);
    }
}

void ChuniChartRvcExporter::Digit(int32_t value) {
    // One character per value through DigitChar; the reader takes it back with Base36ToInt.
    stream->push_back(DigitChar(value));
}

void ChuniChartRvcExporter::Height(int32_t height) {
    // Two digits, high first, matching the reader's digit × 36 + digit under "HIPRECISION" TRUE,
    // which the header always writes; e.g. 50 gives the digits 1 and 14.
    Digit(height / 36);
    Digit(height % 36);
}

void ChuniChartRvcExporter::Position(int32_t tick) {
    // Written as measure, apostrophe and offset inside that measure, the form ParseBarTick reads
    // back.
    const MeasurePosition position = measures->PositionOfTick(tick);
    Int(position.measure);
    stream->push_back(u'\'');
    Int(position.offset);
}

void ChuniChartRvcExporter::Blank(bool pretty) {
    if (pretty) {
        stream->push_back(u'\n');
    }
}

void ChuniChartRvcExporter::Key(std::u16string_view key) {
    stream->push_back(u'@');
    stream->append(key);
}

void ChuniChartRvcExporter::TextRecord(std::u16string_view key, std::u16string_view text) {
    Key(key);
    stream->push_back(u'\t');
    Text(text);
    stream->push_back(u'\n');
}

void ChuniChartRvcExporter::IntRecord(std::u16string_view key, int64_t value) {
    Key(key);
    stream->push_back(u'\t');
    Int(value);
    stream->push_back(u'\n');
}

void ChuniChartRvcExporter::RealRecord(std::u16string_view key, double value) {
    Key(key);
    stream->push_back(u'\t');
    Real(value);
    stream->push_back(u'\n');
}

void ChuniChartRvcExporter::FlagRecord(std::u16string_view name, bool value) {
    // Every flag shares the key "FLAG" and carries its name as the first field, e.g.
    // "@FLAG\tCLICK\tTRUE".
    Key(u"FLAG\t");
    stream->append(name);
    stream->append(value ? u"\tTRUE\n" : u"\tFALSE\n");
}

// ---------------------------------------------------------------------------------------------------
// Header

void ChuniChartRvcExporter::WriteHeader(bool pretty) {
    // Returns without output unless Export has set the stream; a measure table is built here only
    // when none exists yet.
    if (!stream || !chart_) {
        return;
    }
    if (!measures) {
        measures = std::make_unique<MeasureTable>(chart_->beatEvents);
    }
    const ChuniChartHeader& h = chart_->header;
    std::u16string& s = *stream;
    if (pretty) {
        s.append(u"\n\n' Header Section\n");
    }
    // The version is always 8, whatever the chart was read from; the reader's two-digit heights
    // and "$" intervals depend on it.
    IntRecord(u"VER", 8);
    IntRecord(u"EXVER", h.exVersion);
    TextRecord(u"TITLE", h.title);
    TextRecord(u"SORT", h.sortName);
    TextRecord(u"ARTIST", h.artist);
    // GENRE, WEATTR (only for WORLDSEND) and MAINBPM (only above 0) are optional; every other
    // header key is written, empty texts included.
    if (!h.genre.empty()) {
        TextRecord(u"GENRE", h.genre);
    }
    TextRecord(u"DESIGN", h.designer);
    IntRecord(u"DIFF", h.difficulty);
    TextRecord(u"LEVEL", h.playLevel);
    if (h.difficulty == Difficulty::WORLDSEND) {
        TextRecord(u"WEATTR", h.weAttribute);
    }
    RealRecord(u"CONST", h.chartConstant);
    TextRecord(u"SONGID", h.songId);
    Blank(pretty);

    TextRecord(u"BGM", h.musicFile);
    RealRecord(u"BGMOFS", h.musicOffset);
    Key(u"BGMPRV\t");
    Real(h.previewStart);
    s.push_back(u'\t');
    Real(h.previewEnd);
    s.push_back(u'\n');
    Blank(pretty);

    TextRecord(u"JACKET", h.jacketFile);
    // Only one of scene and image is written, the scene when it is set; the field below follows
    // the same rule.
    if (!h.backgroundScene.empty()) {
        TextRecord(u"BGSCENE", h.backgroundScene);
    } else {
        TextRecord(u"BGIMG", h.backgroundFile);
    }
    // The written flag is the inverse of backgroundSync: a synced background writes PASSIVE FALSE,
    // and the reader sets backgroundSync to the negation of the flag it reads.
    s.append(h.backgroundSync ? u"@BGMODE\tPASSIVE\tFALSE\n" : u"@BGMODE\tPASSIVE\tTRUE\n");
    IntRecord(u"FLDCOL", h.fieldColourIndex);
    if (!h.fieldScene.empty()) {
        TextRecord(u"FLDSCENE", h.fieldScene);
    } else {
        TextRecord(u"FLDIMG", h.fieldBackgroundFile);
    }
    Blank(pretty);

    FlagRecord(u"DIFFTTL", h.tutorial);
    FlagRecord(u"SOFFSET", h.leadInMeasure);
    FlagRecord(u"CLICK", h.clickSound);
    FlagRecord(u"EXLONG", h.exLong);
    FlagRecord(u"BGMWCMP", h.waitMusicEnd);
    // Always TRUE, so every height below is written with two digits by Height.
    FlagRecord(u"HIPRECISION", true);
    Blank(pretty);

    TextRecord(u"ATINFO\tAUTHORS", h.authors);
    TextRecord(u"ATINFO\tSITES", h.authorSites);
    TextRecord(u"DLURL", h.downloadUrl);
    TextRecord(u"COPYRIGHT", h.copyright);
    Key(u"LICENSE\t");
    Text(h.licenseName);
    s.push_back(u'\t');
    Text(h.licenseUrl);
    s.push_back(u'\n');

    // One record per comment line; a final line feed adds no line.
    const std::u16string_view comment = h.comment;
    // Example: "a\r\nb\r\n" gives the records "a" and "b"; the CR the reader appends after each
    // "CMT" line is cut again here, and the last LF ends the loop without an empty record.
    size_t pos = 0;
    while (pos < comment.size()) {
        size_t end = comment.find(u'\n', pos);
        if (end == std::u16string_view::npos) {
            end = comment.size();
        }
        std::u16string_view line = comment.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && (line.front() == u'\r' || line.front() == u'\n')) {
            line.remove_prefix(1);
        }
        if (!line.empty() && (line.back() == u'\r' || line.back() == u'\n')) {
            line.remove_suffix(1);
        }
        TextRecord(u"CMT", line);
    }

    // 480 ticks per beat reads back as 1920 ticks per measure, the resolution at which the reader
    // keeps offsets unscaled.
    IntRecord(u"TICKS", 480);
    Blank(pretty);

    for (const auto& beat : chart_->beatEvents) {
        // Beats at negative measures are skipped; the reader would drop them too.
        if (beat->measure < 0) {
            continue;
        }
        Key(u"BEAT\t");
        Int(beat->measure);
        s.push_back(u'\t');
        Int(beat->numerator);
        s.push_back(u'\t');
        Int(beat->denominator);
        s.push_back(u'\n');
    }
    Blank(pretty);
    for (const auto& bpm : chart_->bpmEvents) {
        Key(u"BPM\t");
        Position(bpm->tick);
        s.push_back(u'\t');
        Real(bpm->bpm);
        s.push_back(u'\n');
    }
    Blank(pretty);
    for (const auto& til : chart_->timelineEvents) {
        Key(u"TIL\t");
        Int(til->timeline);
        s.push_back(u'\t');
        Position(til->tick);
        s.push_back(u'\t');
        Real(til->speed);
        s.push_back(u'\n');
    }
    Blank(pretty);
    for (const auto& speed : chart_->noteSpeedEvents) {
        Key(u"SPDMOD\t");
        Position(speed->tick);
        s.push_back(u'\t');
        Real(speed->speed);
        s.push_back(u'\n');
    }
    IntRecord(u"MAINTIL", h.mainTimeline);
    if (h.mainBpm > 0) {
        RealRecord(u"MAINBPM", h.mainBpm);
    }
    s.append(u"@ENDHEAD\n\n");
}

// ---------------------------------------------------------------------------------------------------
// Notes

void ChuniChartRvcExporter::BeginAbsolute(int32_t tick, char16_t letter) {
    stream->push_back(u'#');
    Position(tick);
    stream->push_back(u':');
    stream->push_back(letter);
}

void ChuniChartRvcExporter::BeginPiece(const ChuniNote& note, const ChuniNote& parent, char16_t letter) {
    stream->push_back(u'#');
    // The offset is taken from the parent's tick in 64 bits, so the difference of two extreme
    // ticks cannot overflow; e.g. parent 1920 and piece 2400 give "#480>".
    Int(int64_t{note.tick} - parent.tick);
    stream->push_back(u'>');
    stream->push_back(letter);
}

void ChuniChartRvcExporter::WriteNotes(bool pretty) {
    if (!stream || !chart_) {
        return;
    }
    if (!measures) {
        measures = std::make_unique<MeasureTable>(chart_->beatEvents);
    }
    // Tree by tree in the chart's order, each as the planner lets it be read back. Every note visited
    // says its timeline, also one that writes no record (what the planner leaves out, a HOLD's relay
    // point). The planner's records follow one path down the tree (a long note's pieces, the AIR on its
    // end or on the ground note, the air long note on that AIR, its pieces), so the walk meets them in
    // their order.
    RvcRecordPlanner planner(chart_->notes.size(), convertStraightAirSlide, crushPieceTimelines);
    // Steps the planner gives for the current tree, in the order the walk meets their notes.
    std::vector<RvcRecordPlanner::Step> steps;
    struct Frame {
        const ChuniNoteList* list;
        size_t index;
    };
    // An explicit stack of child lists, each with its next index, so deep trees need no recursion.
    std::vector<Frame> frames;
    for (const ChuniNotePtr& root : chart_->notes) {
        if (!root) {
            continue;
        }
        steps.clear();
        planner.PlanTree(*root, steps);
        size_t next = 0;
        const auto visit = [&](const ChuniNote& note, bool ownTimeline) {
            if (ownTimeline) {
                UseTimeline(note.timeline);
            }
            // Only the next planned step can match; a note whose step is not next, or that has
            // none, writes nothing here.
            if (next < steps.size() && steps[next].note == &note) {
                WriteStep(steps[next++]);
            }
        };
        // Children after their note, in their order, at any depth. The children of an AIR-CRUSH begin
        // are its pieces, which its record carries: they say their timeline only in the editor's text and
        // only without an interval, and nothing below them is visited, nor below another AIR-CRUSH note.
        const auto enter = [&](const ChuniNote& note) {
            if (note.kind == NoteKind::AIRCRUSH) {
                if (note.longAttribute == LongAttribute::BG) {
                    const bool ownTimelines = crushPieceTimelines && note.crushInterval == 0;
                    for (const ChuniNotePtr& piece : note.children) {
                        if (piece) {
                            visit(*piece, ownTimelines);
                        }
                    }
                }
                // No frame is pushed below an AIR-CRUSH, so its pieces are met only through the
                // loop above.
                return;
            }
            if (!note.children.empty()) {
                frames.push_back({&note.children, 0});
            }
        };
        frames.clear();
        visit(*root, true);
        enter(*root);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.index >= frame.list->size()) {
                frames.pop_back();
                continue;
            }
            // The index moves on before enter may push a frame, since pushing can move the vector
            // that `frame` refers to.
            const ChuniNote* child = (*frame.list)[frame.index++].get();
            if (child != nullptr) {
                visit(*child, true);
                enter(*child);
            }
        }
        // With pretty output, a blank line follows each tree that has children and planned steps.
        if (pretty && !steps.empty() && !root->children.empty()) {
            stream->push_back(u'\n');
        }
    }
    // Both counts come from the planner, which has seen every tree by now.
    notesWritten_ = planner.NotesWritten();
    notesChanged_ = planner.NotesChanged();
}

void ChuniChartRvcExporter::UseTimeline(int32_t timeline) {
    // "@USETIL" is written only on a change, so a run of notes on one timeline shares a single
    // record.
    if (timeline != currentTimeline) {
        IntRecord(u"USETIL", timeline);
        currentTimeline = timeline;
    }
}

void ChuniChartRvcExporter::WriteStep(const RvcRecordPlanner::Step& step) {
    // Steps of any other form write nothing; the walk has already set their note's timeline.
    if (step.form == RvcRecordPlanner::Form::Record) {
        WriteNoteRecord(step);
    }
}

void ChuniChartRvcExporter::WriteNoteRecord(const RvcRecordPlanner::Step& step) {
    std::u16string& s = *stream;
    const ChuniNote& note = *step.note;
    auto laneWidth = [&] {
        Digit(note.x);
        Digit(note.width);
    };
    const int32_t attribute = note.longAttribute;
    // A piece is a long-kind note whose parent has the same kind; every other note writes an
    // absolute "#measure'offset:" record.
    if (step.parent != nullptr && step.parent->kind == note.kind && IsLongKind(note.kind)) {
        // A piece (of an AIR-CRUSH, whatever its role): its letter by the roles of its long note.
        const bool withNote = attribute == LongAttribute::ST || attribute == LongAttribute::EN;
        switch (note.kind) {
        case NoteKind::HOLD:
        case NoteKind::AIRHOLD:
            // HOLD and AIR-HOLD pieces carry no lane, since the reader copies lane and width from
            // the begin.
            BeginPiece(note, *step.parent, attribute == LongAttribute::EX ? u'c' : u's');
            break;
        case NoteKind::SLIDE:
            // SLIDE piece letters: LC gives 'c', CC gives 'v' and any other role 's'; the reader
            // maps them back to LC, CC and ST.
            BeginPiece(note, *step.parent,
                       attribute == LongAttribute::LC ? u'c'
                                                      : (attribute == LongAttribute::CC ? u'v' : u's'));
            laneWidth();
            break;
        case NoteKind::AIRSLIDE:
            BeginPiece(note, *step.parent, withNote ? u's' : u'c');
            laneWidth();
            Height(note.height);
            break;
        default: // AIR-CRUSH, whatever the role
            // Crush pieces always write 'c'; a version 8 reader gives every crush piece the LC
            // role.
            BeginPiece(note, *step.parent, u'c');
            laneWidth();
            Height(note.height);
            break;
        }
        s.push_back(u'\n');
        return;
    }
    switch (note.kind) {
    case NoteKind::TAP:
    case NoteKind::DAMAGE:
        BeginAbsolute(note.tick, note.kind == NoteKind::TAP ? u't' : u'd');
        laneWidth();
        break;
    case NoteKind::ExTAP:
        BeginAbsolute(note.tick, u'x');
        laneWidth();
        s.push_back(ExTapLetter(note.direction));
        break;
    case NoteKind::FLICK:
        BeginAbsolute(note.tick, u'f');
        laneWidth();
        s.push_back(note.direction == NoteDirection::L ? u'L'
                                                       : (note.direction == NoteDirection::R ? u'R' : u'A'));
        break;
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
        BeginAbsolute(note.tick, note.kind == NoteKind::HOLD ? u'h' : u's');
        laneWidth();
        break;
    case NoteKind::AIR:
        BeginAbsolute(note.tick, u'a');
        laneWidth();
        s.append(AirLetters(note.direction));
        s.push_back(InvertedLetter(note.extraFlag));
        break;
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
        // Written together with the AIR below it, whose flag it carries.
        BeginAbsolute(note.tick, step.asAirHold ? u'H' : u'S');
        laneWidth();
        if (!step.asAirHold) {
            Height(note.height);
        }
        s.push_back(InvertedLetter(step.parent != nullptr ? step.parent->extraFlag : 0));
        break;
    case NoteKind::AIRCRUSH:
        BeginAbsolute(note.tick, u'C');
        laneWidth();
        Height(note.height);
        s.push_back(CrushColourChar(note.crushColour));
        s.push_back(u',');
        // A head-only crush writes "$" and any other interval its decimal value, after a comma
        // that separates it from the colour; e.g. interval 240 gives ",240".
        if (note.crushInterval == kCrushIntervalHeadOnly) {
            s.push_back(u'$');
        } else {
            Int(note.crushInterval);
        }
        break;
    case NoteKind::CLICK:
        BeginAbsolute(note.tick, u'c');
        break;
    default:
        return; // the planner gives no record to any other kind
    }
    s.push_back(u'\n');
}

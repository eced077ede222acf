/*
 * Builds the attribute tool's popup for one note and applies the chosen command to a set of target
 * notes. KindOf sorts the note into a menu kind from its note kind and long attribute. Build lays
 * out that kind's items through MenuBuilder, marking the note's current values. Apply maps the
 * chosen command back through the same tables and makes the changes through Edits, with at most
 * one undo group per choice. Most changes skip targets the clicked note's menu does not fit, so a
 * mixed selection changes only the notes it fits.
 */
#include "view/NotePropertyMenu.h"

#include "chart/NoteKinds.h"
#include "editor/CTovalundDoc.h"
#include "resource/CommandIds.h"
#include "resource/StringIds.h"

#include <iterator>

namespace {

using Item = PopupMenuItem;
namespace PM = PropertyMenuCommand;

// The value and text tables are parallel: item i of a group shows texts[i] and sets values[i], and
// Group's template requires equal sizes.
constexpr int32_t kExTapDirections[] = {NoteDirection::U,  NoteDirection::D, NoteDirection::C,
                                        NoteDirection::L,  NoteDirection::R, NoteDirection::RL,
                                        NoteDirection::RR, NoteDirection::IO};
constexpr uint32_t kExTapDirectionTexts[] = {StringId::PropMenuEffectUp,     StringId::PropMenuEffectDown,
                                             StringId::PropMenuEffectCentre, StringId::PropMenuLeft,
                                             StringId::PropMenuRight,        StringId::PropMenuRotateLeft,
                                             StringId::PropMenuRotateRight,  StringId::PropMenuInsideOut};
constexpr int32_t kFlickDirections[] = {NoteDirection::A, NoteDirection::L, NoteDirection::R};
constexpr uint32_t kFlickDirectionTexts[] = {StringId::PropMenuAutomatic, StringId::PropMenuLeft,
                                             StringId::PropMenuRight};
constexpr int32_t kAirDirections[] = {NoteDirection::U, NoteDirection::UL, NoteDirection::UR,
                                      NoteDirection::D, NoteDirection::DL, NoteDirection::DR};
constexpr uint32_t kAirDirectionTexts[] = {StringId::PropMenuAirUp,       StringId::PropMenuAirUpLeft,
                                           StringId::PropMenuAirUpRight,  StringId::PropMenuAirDown,
                                           StringId::PropMenuAirDownLeft, StringId::PropMenuAirDownRight};
// The kinds the conversion items make, in the order of their items.
constexpr int32_t kConvertKinds[] = {NoteKind::TAP, NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE};
constexpr uint32_t kConvertTexts[] = {StringId::PropMenuToTap, StringId::PropMenuToExTap,
                                      StringId::PropMenuToFlick, StringId::PropMenuToDamage};

// A colour item's command and text; the colour it sets is the command minus PM::ColourFirst.
struct ColourItem {
    int32_t command;
    uint32_t text;
};
// In menu order; colour 9 has no item.
constexpr ColourItem kColourItems[] = {
    {32965, StringId::PropMenuColourNormal},     {32966, StringId::PropMenuColourRed},
    {32967, StringId::PropMenuColourOrange},     {32968, StringId::PropMenuColourYellow},
    {32977, StringId::PropMenuColourGrass},      {32969, StringId::PropMenuColourGreen},
    {32970, StringId::PropMenuColourAqua},       {32978, StringId::PropMenuColourSky},
    {32979, StringId::PropMenuColourLightSky},   {32971, StringId::PropMenuColourBlue},
    {32972, StringId::PropMenuColourBlueViolet}, {32980, StringId::PropMenuColourRedViolet},
    {32973, StringId::PropMenuColourPink},       {32975, StringId::PropMenuColourWhite},
    {32976, StringId::PropMenuColourBlack},      {33000, StringId::PropMenuColourTransparent},
};

// An AIR-CRUSH whose notes repeat (rather than none, or one at the head only).
bool Repeats(int32_t interval) {
    return interval >= 1 && interval < kCrushIntervalHeadOnly;
}

bool IsStandingEnd(const ChuniNote& n) {
    return IsStandingLongKind(n.kind) && IsEndAttribute(n.longAttribute);
}

// Collects popup items in order. Texts come from the app shell's resource strings and are empty
// when there is no app shell.
class MenuBuilder {
public:
    explicit MenuBuilder(const CTovalundDoc& doc) : doc_(doc) {}

    std::u16string Text(uint32_t id) const {
        IAppShell* app = doc_.Services().app;
        return app != nullptr ? app->GetResString(id) : std::u16string{};
    }
    void Caption(uint32_t id) { menu.push_back(Item::Caption(Text(id))); }
    void Radio(int32_t command, uint32_t id, bool chosen) {
        menu.push_back(Item::Command(command, Text(id), chosen, true));
    }
    void Check(int32_t command, uint32_t id, bool checked) {
        menu.push_back(Item::Command(command, Text(id), checked, false));
    }
    // Radio items take consecutive commands from ItemFirst, so Apply finds the chosen value as
    // values[c - ItemFirst]; the item matching current is checked.
    template <size_t N>
    void Group(const int32_t (&values)[N], const uint32_t (&texts)[N], int32_t current) {
        for (size_t i = 0; i < N; ++i) {
            Radio(PM::ItemFirst + static_cast<int32_t>(i), texts[i], values[i] == current);
        }
    }
    // The conversion commands run ToTap + i in kConvertKinds order, and the note's own kind shows
    // checked.
    void Conversions(int32_t currentKind) {
        Caption(StringId::PropMenuConvert);
        for (size_t i = 0; i < std::size(kConvertKinds); ++i) {
            Radio(PM::ToTap + static_cast<int32_t>(i), kConvertTexts[i], kConvertKinds[i] == currentKind);
        }
    }
    void Cancel() {
        menu.push_back(Item::Separator());
        menu.push_back(Item::Command(PM::Cancel, Text(StringId::PropMenuCancel)));
    }

    PopupMenu menu;

private:
    const CTovalundDoc& doc_;
};

// The edits of one choice: the group opens with the first rule that acts, and only values that change
// are set, so that a choice that changes nothing leaves no step.
class Edits {
public:
    explicit Edits(CTovalundDoc& doc) : doc_(doc) {}
    // Runs at scope end. Once a group was opened, it is always committed, and the views are told
    // of edits only when the group holds changes.
    ~Edits() {
        if (!open_) {
            return;
        }
        if (doc_.undoBuffer->HasPendingChanges()) {
            doc_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
        }
        doc_.CommitUndoGroup();
    }
    Edits(const Edits&) = delete;
    Edits& operator=(const Edits&) = delete;

    // Calling it again within one choice opens no second group.
    void Open() {
        if (!open_) {
            doc_.undoBuffer->BeginGroup();
            open_ = true;
        }
    }
    // Each setter calls the document only when the value differs, so unchanged notes add nothing
    // to the undo group.
    void Kind(const ChuniNotePtr& n, int32_t v) {
        if (n->kind != v) {
            doc_.SetNoteKind(n, v);
        }
    }
    void Direction(const ChuniNotePtr& n, int32_t v) {
        if (n->direction != v) {
            doc_.SetNoteDirection(n, v);
        }
    }
    void Extra(const ChuniNotePtr& n, int32_t v) {
        if (n->extraFlag != v) {
            doc_.SetNoteExtra(n, v);
        }
    }
    void Attribute(const ChuniNotePtr& n, int32_t v) {
        if (n->longAttribute != v) {
            doc_.SetNoteLongAttribute(n, v);
        }
    }
    void Interval(const ChuniNotePtr& n, int32_t v) {
        if (n->crushInterval != v) {
            doc_.SetNoteInterval(n, v);
        }
    }
    void Colour(const ChuniNotePtr& n, int32_t v) {
        if (n->crushColour != v) {
            doc_.SetNoteColor(n, v);
        }
    }

private:
    CTovalundDoc& doc_;
    bool open_ = false;
};

// The end of an AIR-CRUSH says whether the line carries notes: its begin gets notes (at the snap) or
// the head note only.
void SetCrushEnd(Edits& edits, const ChuniNote& end, bool withNotes, int32_t snap) {
    // The begin is touched only when its repeating state differs from the choice. A begin with
    // interval 120 keeps 120 when notes are chosen.
    if (const ChuniNotePtr begin = end.parent.lock(); begin && Repeats(begin->crushInterval) != withNotes) {
        edits.Interval(begin, withNotes ? snap : kCrushIntervalHeadOnly);
    }
}

bool IsCrushBegin(const ChuniNote& n) {
    return IsBeginOf(n, NoteKind::AIRCRUSH);
}
bool IsCrushEnd(const ChuniNote& n) {
    return n.kind == NoteKind::AIRCRUSH && IsEndAttribute(n.longAttribute);
}

} // namespace

// TAP, ExTAP, FLICK and DAMAGE map one to one. An AIR carrying a standing long note is
// AirCarrying. SLIDE and AIRSLIDE pieces with ST or LC are Slide, and AIRSLIDE and AIRHOLD ends
// are HasNote. An AIR-CRUSH begin is AirCrush, and only its EN end is HasNote. Every other note is
// None.
NotePropertyMenu::Kind NotePropertyMenu::KindOf(const ChuniNote& n) {
    const int32_t a = n.longAttribute;
    switch (n.kind) {
    case NoteKind::TAP:
        return Kind::Tap;
    case NoteKind::ExTAP:
        return Kind::ExTap;
    case NoteKind::FLICK:
        return Kind::Flick;
    case NoteKind::DAMAGE:
        return Kind::Damage;
    case NoteKind::AIR:
        return HasStandingBeginChild(n) ? Kind::AirCarrying : Kind::Air;
    case NoteKind::SLIDE:
        return a == LongAttribute::ST || a == LongAttribute::LC ? Kind::Slide : Kind::None;
    case NoteKind::AIRSLIDE:
        if (a == LongAttribute::ST || a == LongAttribute::LC) {
            return Kind::Slide;
        }
        return IsEndAttribute(a) ? Kind::HasNote : Kind::None;
    case NoteKind::AIRHOLD:
        return IsEndAttribute(a) ? Kind::HasNote : Kind::None;
    case NoteKind::AIRCRUSH:
        if (a == LongAttribute::BG) {
            return Kind::AirCrush;
        }
        return a == LongAttribute::EN ? Kind::HasNote : Kind::None;
    default:
        return Kind::None;
    }
}

// Every menu ends with a separator and Cancel; a None note gets a single disabled item.
PopupMenu NotePropertyMenu::Build(const CTovalundDoc& doc, const ChuniNote& n) {
    MenuBuilder b(doc);
    switch (KindOf(n)) {
    case Kind::Air:
        b.Caption(StringId::PropMenuDirection);
        b.Group(kAirDirections, kAirDirectionTexts, n.direction);
        b.Check(PM::InvertColour, StringId::PropMenuInvertColour, n.extraFlag == NoteExtraFlag::IV);
        break;
    case Kind::AirCarrying:
        b.Check(PM::InvertColour, StringId::PropMenuInvertColour, n.extraFlag == NoteExtraFlag::IV);
        break;
    case Kind::ExTap:
        b.Caption(StringId::PropMenuEffect);
        b.Group(kExTapDirections, kExTapDirectionTexts, n.direction);
        b.Conversions(n.kind);
        break;
    case Kind::Flick:
        b.Caption(StringId::PropMenuAutoPlayEffect);
        b.Group(kFlickDirections, kFlickDirectionTexts, n.direction);
        b.Conversions(n.kind);
        break;
    case Kind::Tap:
    case Kind::Damage:
        b.Conversions(n.kind);
        break;
    case Kind::Slide:
        b.Radio(PM::ItemFirst, StringId::PropMenuRelay, n.longAttribute == LongAttribute::ST);
        b.Radio(PM::ItemFirst + 1, StringId::PropMenuControlPoint, n.longAttribute == LongAttribute::LC);
        break;
    case Kind::HasNote: {
        // A standing end shows With notes when its attribute is EN. An AIR-CRUSH end reads this
        // from its begin's interval instead, and shows Without notes when it has no begin.
        bool withNotes = n.longAttribute == LongAttribute::EN;
        if (n.kind == NoteKind::AIRCRUSH) {
            const ChuniNotePtr begin = n.parent.lock();
            withNotes = begin && Repeats(begin->crushInterval);
        }
        b.Radio(PM::WithNotes, StringId::PropMenuWithNotes, withNotes);
        b.Radio(PM::WithoutNotes, StringId::PropMenuWithoutNotes, !withNotes);
        break;
    }
    case Kind::AirCrush: {
        const int32_t interval = n.crushInterval;
        // Build splits the interval three ways: 0 means without notes, kCrushIntervalHeadOnly
        // means head only, and any other value means with notes.
        b.Radio(PM::WithNotes, StringId::PropMenuWithNotes,
                interval != 0 && interval != kCrushIntervalHeadOnly);
        b.Radio(PM::HeadOnly, StringId::PropMenuHeadOnly, interval == kCrushIntervalHeadOnly);
        b.Radio(PM::WithoutNotes, StringId::PropMenuWithoutNotes, interval == 0);
        {
            // It asks a value dialog: offered only where there are value dialogs.
            PopupMenuItem interval =
                Item::Command(PM::CrushInterval, b.Text(StringId::PropMenuCrushInterval));
            interval.enabled = doc.Services().valueDialogs != nullptr;
            b.menu.push_back(interval);
        }
        b.Caption(StringId::PropMenuLineColour);
        for (const ColourItem& item : kColourItems) {
            b.Radio(item.command, item.text, item.command - PM::ColourFirst == n.crushColour);
        }
        break;
    }
    case Kind::None: {
        PopupMenuItem nothing = Item::Command(0, b.Text(StringId::PropMenuNothing));
        nothing.enabled = false;
        b.menu.push_back(nothing);
        break;
    }
    }
    b.Cancel();
    return b.menu;
}

// Applies one chosen command: 0 (dismissed) and Cancel do nothing. The clicked note's menu kind
// decides how c is read.
void NotePropertyMenu::Apply(CTovalundDoc& doc, const ChuniNotePtr& n,
                             const std::vector<ChuniNotePtr>& targets, int32_t c, int32_t snap) {
    if (!n || c == 0 || c == PM::Cancel) {
        return;
    }
    // item is the index within a radio group starting at ItemFirst, e.g. the third air direction
    // gives item 2.
    const int32_t item = c - PM::ItemFirst;
    const bool inGroup = c >= PM::ItemFirst && c <= PM::ItemLast;
    auto convert = [&](int32_t fromKind) {
        // The conversion items other than the note's own kind.
        if (c < PM::ToTap || c > PM::ToDamage || kConvertKinds[c - PM::ToTap] == fromKind) {
            return;
        }
        Edits edits(doc);
        edits.Open();
        for (const auto& t : targets) {
            // Targets of any other kind are left unchanged.
            if (t->kind == fromKind) {
                edits.Kind(t, kConvertKinds[c - PM::ToTap]);
            }
        }
    };
    auto invert = [&] {
        Edits edits(doc);
        edits.Open();
        // The new flag is the opposite of the clicked note's, set on every AIR target alike, so
        // mixed targets all end with the same value.
        const int32_t flag = n->extraFlag == NoteExtraFlag::IV ? NoteExtraFlag::N : NoteExtraFlag::IV;
        for (const auto& t : targets) {
            if (t->kind == NoteKind::AIR) {
                edits.Extra(t, flag);
            }
        }
    };

    switch (KindOf(*n)) {
    case Kind::ExTap:
    case Kind::Flick: {
        const bool exTap = n->kind == NoteKind::ExTAP;
        const int32_t count = exTap ? static_cast<int32_t>(std::size(kExTapDirections))
                                    : static_cast<int32_t>(std::size(kFlickDirections));
        // An index within this kind's direction table (8 for ExTAP, 3 for FLICK) sets that
        // direction on targets of the same kind; any other command is tried as a conversion.
        if (item >= 0 && item < count) {
            const int32_t direction = exTap ? kExTapDirections[item] : kFlickDirections[item];
            Edits edits(doc);
            edits.Open();
            for (const auto& t : targets) {
                if (t->kind == n->kind) {
                    edits.Direction(t, direction);
                }
            }
        } else {
            convert(n->kind);
        }
        break;
    }
    case Kind::Tap:
    case Kind::Damage:
        convert(n->kind);
        break;
    case Kind::AirCarrying:
        if (c == PM::InvertColour) {
            invert();
        }
        break;
    case Kind::Air:
        if (c == PM::InvertColour) {
            invert();
        } else if (item >= 0 && item < static_cast<int32_t>(std::size(kAirDirections))) {
            Edits edits(doc);
            edits.Open();
            for (const auto& t : targets) {
                // AIR notes carrying a long note are skipped, as their own menu offers no
                // direction.
                if (t->kind == NoteKind::AIR && !HasStandingBeginChild(*t)) {
                    edits.Direction(t, kAirDirections[item]);
                }
            }
        }
        break;
    case Kind::Slide:
        if (inGroup) {
            Edits edits(doc);
            edits.Open();
            // ItemFirst is Relay (ST) and the next item is Control point (LC). Only same-kind
            // targets already ST or LC change, so begins and ends keep their attributes.
            const int32_t value = c == PM::ItemFirst ? LongAttribute::ST : LongAttribute::LC;
            for (const auto& t : targets) {
                if (t->kind == n->kind &&
                    (t->longAttribute == LongAttribute::ST || t->longAttribute == LongAttribute::LC)) {
                    edits.Attribute(t, value);
                }
            }
        }
        break;
    case Kind::HasNote:
        if (inGroup) {
            const bool withNotes = c == PM::WithNotes;
            Edits edits(doc);
            edits.Open();
            // Standing ends switch between EN and EX, and AIR-CRUSH ends go through SetCrushEnd.
            // AIR-CRUSH begins change only when they have no interval and notes are wanted, or
            // have one and none are wanted. So a head-only begin stays head-only when With notes
            // is chosen.
            for (const auto& t : targets) {
                if (IsStandingEnd(*t)) {
                    edits.Attribute(t, withNotes ? LongAttribute::EN : LongAttribute::EX);
                } else if (IsCrushBegin(*t) && (t->crushInterval == 0) == withNotes) {
                    edits.Interval(t, withNotes ? snap : 0);
                } else if (IsCrushEnd(*t)) {
                    SetCrushEnd(edits, *t, withNotes, snap);
                }
            }
        }
        break;
    case Kind::AirCrush:
        if (c == PM::WithNotes || c == PM::WithoutNotes || c == PM::HeadOnly) {
            // Example: with snap 120, With notes sets interval 120, Without notes sets 0 and Head
            // only sets kCrushIntervalHeadOnly.
            const int32_t interval = c == PM::WithNotes      ? snap
                                     : c == PM::WithoutNotes ? 0
                                                             : kCrushIntervalHeadOnly;
            Edits edits(doc);
            edits.Open();
            for (const auto& t : targets) {
                if (IsCrushBegin(*t)) {
                    edits.Interval(t, interval);
                } else if (IsCrushEnd(*t)) {
                    // For an end target, Head only and Without notes both make a repeating begin
                    // head only rather than 0, and a begin at 0 stays 0.
                    SetCrushEnd(edits, *t, c == PM::WithNotes, snap);
                }
            }
        } else if (c == PM::CrushInterval) {
            IValueDialogs* dialogs = doc.Services().valueDialogs;
            if (dialogs == nullptr) {
                break;
            }
            // The dialog starts from the clicked note's interval. An answer that tests false ends
            // the choice without opening an undo group.
            const auto value = dialogs->AskAirCrushInterval(n->crushInterval);
            if (!value) {
                break;
            }
            Edits edits(doc);
            edits.Open();
            for (const auto& t : targets) {
                if (IsCrushBegin(*t)) {
                    edits.Interval(t, *value);
                }
            }
        } else if (c >= PM::ColourFirst && c <= PM::ColourLast) {
            Edits edits(doc);
            edits.Open();
            for (const auto& t : targets) {
                if (IsCrushBegin(*t)) {
                    // Example: command ColourFirst + 3 sets crushColour 3 on every AIR-CRUSH begin
                    // among the targets.
                    edits.Colour(t, c - PM::ColourFirst);
                }
            }
        }
        break;
    case Kind::None:
        break;
    }
}

/*
 * The list of string ids is an X-macro: TOV_STRING_IDS takes a macro X and applies it to every
 * (name, number) pair. One list therefore produces both the named constants and the array of
 * numbers, and the two always hold the same entries in the same order. To add a text, add one
 * X(Name, number) line ending in a backslash; the last entry, LevelFormatInvalid, has none. Each
 * number is the id under which the string tables keep the text.
 */
#pragma once

#include <cstdint>

// Every string-table id the program names, in one place. The Japanese table compiled into the program
// and each language module in i18n/ hold a text for each of them (a test checks both). Menu captions
// and command prompts are keyed by command id instead (platform/CommandIds.h).
#define TOV_STRING_IDS(X)                                                                                    \
    /* Message-box buttons and answers. */                                                                   \
    X(CancelAnswer, 2)                                                                                       \
    X(AbortAnswer, 3)                                                                                        \
    X(IgnoreAnswer, 5)                                                                                       \
    X(Yes, 6)                                                                                                \
    X(No, 7)                                                                                                 \
    X(ButtonOk, 800)                                                                                         \
    X(ButtonCancel, 801)                                                                                     \
    X(ButtonAbort, 802)                                                                                      \
    X(ButtonRetry, 803)                                                                                      \
    X(ButtonIgnore, 804)                                                                                     \
    X(ButtonYes, 805)                                                                                        \
    X(ButtonNo, 806)                                                                                         \
    X(ButtonClose, 807)                                                                                      \
    X(ButtonHelp, 808)                                                                                       \
    X(ButtonDontSave, 342)                                                                                   \
    X(ButtonSave, 343)                                                                                       \
    X(DontShowAgain, 524)                                                                                    \
    /* The system menu of the program's own window caption. */                                               \
    X(SysMenuRestore, 900)                                                                                   \
    X(SysMenuMove, 901)                                                                                      \
    X(SysMenuSize, 902)                                                                                      \
    X(SysMenuMinimize, 903)                                                                                  \
    X(SysMenuMaximize, 904)                                                                                  \
    X(SysMenuClose, 905)                                                                                     \
    /* The main frame: tool bars, panes, status bar. */                                                      \
    X(StandardBarCaption, 124)                                                                               \
    X(CustomizeCaption, 125)                                                                                 \
    X(EditBarCaption, 127)                                                                                   \
    X(StatusBpm, 129)                                                                                        \
    X(ProofreadPaneCaption, 130)                                                                             \
    X(FrontViewPaneCaption, 131)                                                                             \
    X(EditMenuCaption, 306)                                                                                  \
    X(NotesBarCaption, 312)                                                                                  \
    X(StatusMeasureBeat, 330)                                                                                \
    X(SettingsCaption, 335)                                                                                  \
    X(StatusCombo, 341)                                                                                      \
    X(ToolbarsCaption, 344)                                                                                  \
    X(CustomSnap, 345)                                                                                       \
    X(SnapFormat, 346)                                                                                       \
    X(WaveformPaneCaption, 527)                                                                              \
    X(PlaybackBarCaption, 545)                                                                               \
    X(NoteFilterPaneCaption, 549)                                                                            \
    X(AppTitle, 57344)                                                                                       \
    X(IdleMessage, 57345)                                                                                    \
    /* Files, import and export. */                                                                          \
    X(ImportTitle, 347)                                                                                      \
    X(ImportFilter, 348)                                                                                     \
    X(ReadFailed, 349)                                                                                       \
    X(CreateFailed, 350)                                                                                     \
    X(Untitled, 351)                                                                                         \
    X(ExportFailed, 352)                                                                                     \
    X(SongIdRequired, 353)                                                                                   \
    X(ExportRuleViolation, 354)                                                                              \
    X(ExportTitle, 383)                                                                                      \
    X(ExportSucceeded, 384)                                                                                  \
    X(ExportFileUnwritable, 385)                                                                             \
    X(CopyFailed, 386)                                                                                       \
    X(ComboCountTitle, 387)                                                                                  \
    X(NoProblemsFound, 393)                                                                                  \
    X(ImportSucceeded, 409)                                                                                  \
    X(ConvertCompatibilityQuestion, 565)                                                                     \
    X(ConvertCompatibilityDetail, 566)                                                                       \
    X(LegacyNotesFixed, 577)                                                                                 \
    X(FailedToOpen, 61697)                                                                                   \
    X(FailedToSave, 61698)                                                                                   \
    X(SaveChangesPrompt, 61699)                                                                              \
    X(InvalidFormat, 61728)                                                                                  \
    /* Values, bookmarks, playback. */                                                                       \
    X(EnterNumber, 424)                                                                                      \
    X(EnterAtLeast, 425)                                                                                     \
    X(On, 426)                                                                                               \
    X(Off, 427)                                                                                              \
    X(OtherColors, 483)                                                                                      \
    X(SaveBeforePlaying, 525)                                                                                \
    X(NewChartNotSaved, 526)                                                                                 \
    X(WaveformPosition, 528)                                                                                 \
    X(WaveformOffset, 529)                                                                                   \
    X(WaveformShiftHint, 530)                                                                                \
    X(BookmarkPosition, 538)                                                                                 \
    X(BookmarkName, 539)                                                                                     \
    X(DeleteQuestion, 540)                                                                                   \
    X(EditBookmarkTitle, 541)                                                                                \
    X(Confirm, 542)                                                                                          \
    X(LevelFormatInvalid, 583)

namespace StringId {
// Each pair expands to "Name = number,", so the enumerators become StringId::Yes,
// StringId::ButtonOk and so on. The trailing comma after the last entry is allowed inside an enum.
// Two entries with the same name would fail to compile.
#define TOV_STRING_ID_ENUM(name, id) name = id,
// The enum is unnamed, unscoped and has uint32_t as its underlying type. Its enumerators therefore
// convert implicitly to uint32_t and can be passed straight to StringTable::Get or stored in kAll.
enum : uint32_t { TOV_STRING_IDS(TOV_STRING_ID_ENUM) };
#undef TOV_STRING_ID_ENUM

// Each pair expands to just its number, so kAll lists the ids in list order, beginning {2, 3, 5,
// 6, 7, 800, ...}, with one element per entry. The helper macros are undefined straight after use
// so that their names do not leak into files that include this header.
#define TOV_STRING_ID_VALUE(name, id) id,
// Every id above, for the checks of the tables.
inline constexpr uint32_t kAll[] = {TOV_STRING_IDS(TOV_STRING_ID_VALUE)};
#undef TOV_STRING_ID_VALUE
} // namespace StringId

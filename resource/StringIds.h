/*
 * Defines the program's string-table ids once, as an X-macro list of (name, id) pairs, and expands
 * that list twice inside the StringId namespace: once into enumerators and once into a flat array
 * of the values. Adding an X(name, id) entry to TOV_STRING_IDS puts it in both places, so the enum
 * and the array cannot drift apart. The notes inside the list are block comments because a line
 * comment would swallow the backslash-spliced lines after it and cut the list short.
 * TOV_STRING_IDS stays defined for includers, but the two helper macros are undefined right after
 * their use.
 */
#pragma once

#include <cstdint>

// Every string-table id the program names, in one place. The Japanese table compiled into the program
// and each language module in i18n/ hold a text for each of them (a test checks both). Menu captions
// and command prompts are keyed by command id instead (resource/CommandIds.h).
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
    X(UserToolbarName, 595)                                                                                  \
    X(NewToolbar, 596)                                                                                       \
    X(DeleteToolbar, 597)                                                                                    \
    X(ResetToolbars, 598)                                                                                    \
    X(CustomizeHint, 599)                                                                                    \
    X(HelpMissing, 600)                                                                                      \
    X(HelpNotOpened, 10100)                                                                                  \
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
    X(EnterAtMost, 9734)                                                                                     \
    X(TimeScaleTooLarge, 10120)                                                                              \
    X(TimeScaleImpossible, 10121)                                                                            \
    X(SaveTargetReadOnly, 10122)                                                                             \
    X(ReferenceImageTooLarge, 10123)                                                                         \
    X(SaveTargetNotAFile, 10150)                                                                             \
    X(ReferenceImageUnreadable, 10180)                                                                       \
    X(PasteNotesLeftOut, 10181)                                                                              \
    X(ImageTooLargeWithBand, 10182)                                                                          \
    X(OutputReadOnly, 10183)                                                                                 \
    X(SaveFolderNotWritable, 10184)                                                                          \
    X(ReadNotesLeftOut, 10185)                                                                               \
    X(ReadEventsLeftOut, 10186)                                                                              \
    X(ReadHeightsHeld, 10187)                                                                                \
    X(PasteEventsLeftOut, 10188)                                                                             \
    X(PasteHeightsHeld, 10189)                                                                               \
    X(ReadFileCutShort, 10192)                                                                               \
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
    X(LevelFormatInvalid, 583)                                                                               \
    /* The note property menu of the attribute tool. */                                                      \
    X(PropMenuDirection, 9500)                                                                               \
    X(PropMenuAirUp, 9501)                                                                                   \
    X(PropMenuAirUpLeft, 9502)                                                                               \
    X(PropMenuAirUpRight, 9503)                                                                              \
    X(PropMenuAirDown, 9504)                                                                                 \
    X(PropMenuAirDownLeft, 9505)                                                                             \
    X(PropMenuAirDownRight, 9506)                                                                            \
    X(PropMenuInvertColour, 9507)                                                                            \
    X(PropMenuCancel, 9508)                                                                                  \
    X(PropMenuEffect, 9509)                                                                                  \
    X(PropMenuEffectUp, 9510)                                                                                \
    X(PropMenuEffectDown, 9511)                                                                              \
    X(PropMenuEffectCentre, 9512)                                                                            \
    X(PropMenuLeft, 9513)                                                                                    \
    X(PropMenuRight, 9514)                                                                                   \
    X(PropMenuRotateLeft, 9515)                                                                              \
    X(PropMenuRotateRight, 9516)                                                                             \
    X(PropMenuInsideOut, 9517)                                                                               \
    X(PropMenuConvert, 9518)                                                                                 \
    X(PropMenuToTap, 9519)                                                                                   \
    X(PropMenuToExTap, 9520)                                                                                 \
    X(PropMenuToFlick, 9521)                                                                                 \
    X(PropMenuToDamage, 9522)                                                                                \
    X(PropMenuAutoPlayEffect, 9523)                                                                          \
    X(PropMenuAutomatic, 9524)                                                                               \
    X(PropMenuWithNotes, 9525)                                                                               \
    X(PropMenuWithoutNotes, 9526)                                                                            \
    X(PropMenuHeadOnly, 9527)                                                                                \
    X(PropMenuCrushInterval, 9528)                                                                           \
    X(PropMenuLineColour, 9529)                                                                              \
    X(PropMenuRelay, 9530)                                                                                   \
    X(PropMenuControlPoint, 9531)                                                                            \
    X(PropMenuNothing, 9532)                                                                                 \
    X(PropMenuColourNormal, 9540)                                                                            \
    X(PropMenuColourRed, 9541)                                                                               \
    X(PropMenuColourOrange, 9542)                                                                            \
    X(PropMenuColourYellow, 9543)                                                                            \
    X(PropMenuColourGrass, 9544)                                                                             \
    X(PropMenuColourGreen, 9545)                                                                             \
    X(PropMenuColourAqua, 9546)                                                                              \
    X(PropMenuColourSky, 9547)                                                                               \
    X(PropMenuColourLightSky, 9548)                                                                          \
    X(PropMenuColourBlue, 9549)                                                                              \
    X(PropMenuColourBlueViolet, 9550)                                                                        \
    X(PropMenuColourRedViolet, 9551)                                                                         \
    X(PropMenuColourPink, 9552)                                                                              \
    X(PropMenuColourWhite, 9553)                                                                             \
    X(PropMenuColourBlack, 9554)                                                                             \
    X(PropMenuColourTransparent, 9555)                                                                       \
    /* The chart-property and settings sheets, the about box and the course dialogs. */                      \
    X(ChartPropertyCaption, 126)                                                                             \
    X(PropGroupSong, 428)                                                                                    \
    X(PropGroupChart, 429)                                                                                   \
    X(PropGroupMusic, 430)                                                                                   \
    X(PropGroupPreview, 431)                                                                                 \
    X(PropGroupDisplay, 432)                                                                                 \
    X(PropGroupLicense, 433)                                                                                 \
    X(PropSongId, 434)                                                                                       \
    X(PropTitle, 435)                                                                                        \
    X(PropArtist, 436)                                                                                       \
    X(PropDesigner, 437)                                                                                     \
    X(PropDifficulty, 438)                                                                                   \
    X(PropWeAttribute, 439)                                                                                  \
    X(PropLevel, 440)                                                                                        \
    X(PropChartConstant, 441)                                                                                \
    X(PropMainTimeline, 442)                                                                                 \
    X(PropTutorial, 443)                                                                                     \
    X(PropClickSound, 444)                                                                                   \
    X(PropLeadInMeasure, 445)                                                                                \
    X(PropMusicFile, 446)                                                                                    \
    X(PropMusicOffset, 447)                                                                                  \
    X(PropPreviewStart, 448)                                                                                 \
    X(PropPreviewEnd, 449)                                                                                   \
    X(PropJacket, 450)                                                                                       \
    X(PropBackground, 451)                                                                                   \
    X(PropFieldBackground, 452)                                                                              \
    X(PropFieldColour, 453)                                                                                  \
    X(PropDownloadUrl, 454)                                                                                  \
    X(PropCopyright, 455)                                                                                    \
    X(PropLicenseName, 456)                                                                                  \
    X(PropLicenseUrl, 457)                                                                                   \
    X(PropSongIdHelp, 458)                                                                                   \
    X(PropTitleHelp, 459)                                                                                    \
    X(PropArtistHelp, 460)                                                                                   \
    X(PropDesignerHelp, 461)                                                                                 \
    X(PropDifficultyHelp, 462)                                                                               \
    X(PropWeAttributeHelp, 463)                                                                              \
    X(PropLevelHelp, 464)                                                                                    \
    X(PropChartConstantHelp, 465)                                                                            \
    X(PropMainTimelineHelp, 466)                                                                             \
    X(PropTutorialHelp, 467)                                                                                 \
    X(PropClickSoundHelp, 468)                                                                               \
    X(PropLeadInMeasureHelp, 469)                                                                            \
    X(PropMusicFileHelp, 470)                                                                                \
    X(PropMusicOffsetHelp, 471)                                                                              \
    X(PropPreviewStartHelp, 472)                                                                             \
    X(PropPreviewEndHelp, 473)                                                                               \
    X(PropPreviewHelp, 474)                                                                                  \
    X(PropJacketHelp, 475)                                                                                   \
    X(PropBackgroundHelp, 476)                                                                               \
    X(PropFieldBackgroundHelp, 477)                                                                          \
    X(PropFieldColourHelp, 478)                                                                              \
    X(PropDownloadUrlHelp, 479)                                                                              \
    X(PropCopyrightHelp, 480)                                                                                \
    X(PropLicenseNameHelp, 481)                                                                              \
    X(PropLicenseUrlHelp, 482)                                                                               \
    X(PropMainBpm, 510)                                                                                      \
    X(PropExLong, 511)                                                                                       \
    X(PropExLongHelp, 512)                                                                                   \
    X(PropWaitMusicEnd, 513)                                                                                 \
    X(PropBackgroundSync, 516)                                                                               \
    X(PropBackgroundSyncHelp, 517)                                                                           \
    X(PropBackgroundScene, 518)                                                                              \
    X(PropBackgroundSceneHelp, 519)                                                                          \
    X(PropFieldScene, 520)                                                                                   \
    X(PropFieldSceneHelp, 521)                                                                               \
    X(PropGenre, 550)                                                                                        \
    X(PropGenreHelp, 551)                                                                                    \
    X(PropSort, 562)                                                                                         \
    X(PropSortHelp, 563)                                                                                     \
    X(ConvertAsk, 569)                                                                                       \
    X(ConvertAlways, 570)                                                                                    \
    X(ConvertNever, 571)                                                                                     \
    X(CourseKindChart, 584)                                                                                  \
    X(CourseKindLevel, 585)                                                                                  \
    X(CourseKindRandom, 586)                                                                                 \
    X(DlgChartGeneralPage, 9800)                                                                             \
    X(DlgChartCommentPage, 9801)                                                                             \
    X(DlgSettingsGeneralPage, 9802)                                                                          \
    X(DlgSettingsPlayPage, 9803)                                                                             \
    X(DlgRecentFileCount, 9804)                                                                              \
    X(DlgConvertNext, 9805)                                                                                  \
    X(DlgPrettyRvc, 9806)                                                                                    \
    X(DlgAntialias, 9807)                                                                                    \
    X(DlgSmoothBezier, 9808)                                                                                 \
    X(DlgGhostNote, 9809)                                                                                    \
    X(DlgFixedJudgment, 9810)                                                                                \
    X(DlgStraightAirSlide, 9811)                                                                             \
    X(DlgDeprecatedObjects, 9812)                                                                            \
    X(DlgDefaultDesigner, 9813)                                                                              \
    X(DlgVolume, 9814)                                                                                       \
    X(DlgVolumeMusic, 9815)                                                                                  \
    X(DlgVolumeNotes, 9816)                                                                                  \
    X(DlgVolumeMetronome, 9817)                                                                              \
    X(DlgHighPerformance, 9818)                                                                              \
    X(DlgHighPerformanceNote, 9819)                                                                          \
    X(DlgHighResTimer, 9820)                                                                                 \
    X(DlgHighResTimerNote, 9821)                                                                             \
    X(DlgAboutCaption, 9822)                                                                                 \
    X(DlgCourseCaption, 9823)                                                                                \
    X(DlgCourseName, 9824)                                                                                   \
    X(DlgCourseClass, 9825)                                                                                  \
    X(DlgCourseLife, 9826)                                                                                   \
    X(DlgCourseDamage, 9827)                                                                                 \
    X(DlgCourseDamageCondition, 9828)                                                                        \
    X(DlgCourseHeal, 9829)                                                                                   \
    X(DlgCourseHealPerJudgement, 9830)                                                                       \
    X(DlgCourseHealCondition, 9831)                                                                          \
    X(DlgCourseTrack1, 9832)                                                                                 \
    X(DlgCourseTrack2, 9833)                                                                                 \
    X(DlgCourseTrack3, 9834)                                                                                 \
    X(DlgCourseChoose, 9835)                                                                                 \
    X(DlgCourseNoDuplicates, 9836)                                                                           \
    X(DlgCourseModifiers, 9837)                                                                              \
    X(DlgCourseModifiersButton, 9838)                                                                        \
    X(DlgCourseReset, 9839)                                                                                  \
    X(DlgCourseWrite, 9840)                                                                                  \
    X(DlgCourseClose, 9841)                                                                                  \
    X(DlgCourseReminder, 9842)                                                                               \
    X(DlgRandomLevelCaption, 9843)                                                                           \
    X(DlgRandomLevelLabel, 9844)                                                                             \
    X(DlgRandomChartsCaption, 9845)                                                                          \
    X(DlgRandomChartsAdd, 9846)                                                                              \
    X(DlgRandomChartsRemove, 9847)                                                                           \
    X(DlgModifiersCaption, 9848)                                                                             \
    X(DlgModifiersForceSpeed, 9849)                                                                          \
    X(DlgModifiersValue, 9850)                                                                               \
    X(DlgModifiersFieldWall, 9851)                                                                           \
    X(DlgModifiersWallInit, 9852)                                                                            \
    X(DlgModifiersWallRange, 9853)                                                                           \
    X(DlgModifiersWallStepS, 9854)                                                                           \
    X(DlgModifiersWallStepF, 9855)                                                                           \
    X(DlgModifiersSkill, 9856)                                                                               \
    X(DlgModifiersHideRecords, 9857)                                                                         \
    X(CourseTextUnsafe, 9858)                                                                                \
    X(CourseFieldTitle, 9859)                                                                                \
    X(CourseFieldSongId, 9860)                                                                               \
    X(CourseFieldLevel, 9861)                                                                                \
    X(CourseFieldSkill, 9862)                                                                                \
    /* The script-slide dialog. */                                                                           \
    X(DlgScriptSlideCaption, 9880)                                                                           \
    X(DlgScriptSlideScript, 9881)                                                                            \
    X(DlgScriptSlidePreview, 9882)                                                                           \
    X(DlgScriptSlideInsert, 9883)                                                                            \
    X(DlgScriptSlideClose, 9884)                                                                             \
    /* The plug-in manager. */                                                                               \
    X(DlgPluginsCaption, 9960)                                                                               \
    X(DlgPluginsAvailable, 9961)                                                                             \
    X(DlgPluginsName, 9962)                                                                                  \
    X(DlgPluginsDeveloper, 9963)                                                                             \
    X(DlgPluginsDescription, 9964)                                                                           \
    /* The simulator link. */                                                                                \
    X(SyncStatusWaiting, 554)                                                                                \
    X(SyncStatusPreparing, 555)                                                                              \
    X(SyncStatusConnected, 556)                                                                              \
    X(SyncStatusDisconnected, 557)                                                                           \
    X(SyncChooseLauncher, 558)                                                                               \
    X(SyncStartFailed, 559)                                                                                  \
    X(SyncConfirmClose, 560)                                                                                 \
    X(SyncConnectFailed, 561)                                                                                \
    X(SyncLinkStartFailed, 9990)                                                                             \
    X(DlgSyncAutoUpdate, 10210)                                                                              \
    X(DlgSyncGameSettings, 10211)                                                                            \
    X(DlgSyncSpeed, 10212)                                                                                   \
    X(DlgSyncMirror, 10213)                                                                                  \
    X(DlgSyncAutoPlay, 10214)                                                                                \
    X(DlgSyncGuideVolume, 10215)                                                                             \
    X(DlgSyncTapSound, 10216)                                                                                \
    X(DlgSyncTapVolume, 10217)                                                                               \
    X(DlgSyncExTapVolume, 10218)                                                                             \
    X(DlgSyncHoldSlideVolume, 10219)                                                                         \
    X(DlgSyncAirVolume, 10220)                                                                               \
    X(DlgSyncFlickVolume, 10221)                                                                             \
    X(DlgSyncGuideLine, 10222)                                                                               \
    X(DlgSyncFieldColour, 10223)                                                                             \
    X(DlgSyncFieldWall, 10224)                                                                               \
    X(DlgSyncFieldInfo, 10225)                                                                               \
    /* Proofreading: the findings pane, rule names, templates and finding messages. */                       \
    X(ProofreadHeadingPosition, 388)                                                                         \
    X(ProofreadHeadingKind, 389)                                                                             \
    X(ProofreadHeadingX, 390)                                                                                \
    X(ProofreadHeadingWidth, 391)                                                                            \
    X(ProofreadHeadingMessage, 392)                                                                          \
    X(RuleNameNoteWidthRivelka, 412)                                                                         \
    X(RuleNameNoteWidth1Gen, 413)                                                                            \
    X(RuleNameOverlappedTap, 414)                                                                            \
    X(RuleNameBezierControl, 415)                                                                            \
    X(RuleNameStraightSlide, 416)                                                                            \
    X(RuleNameIkasuSlide, 417)                                                                               \
    X(RuleNameAirSlideCrushNoActHold, 418)                                                                   \
    X(RuleNameAwesomeExTap, 419)                                                                             \
    X(RuleNameNewerAwesomeExTap, 420)                                                                        \
    X(RuleNameAirDown, 421)                                                                                  \
    X(RuleNameInvertedAir, 422)                                                                              \
    X(RuleNameLongEndNoAir, 423)                                                                             \
    X(RuleNameNoteWidthAir, 501)                                                                             \
    X(RuleNameNoteWidthStar, 502)                                                                            \
    X(RuleNameNoteWidthAmazonPlus, 503)                                                                      \
    X(RuleNameDefectiveExLong, 522)                                                                          \
    X(ProofreadTemplateKirameki, 564)                                                                        \
    X(ProofreadTemplateNew, 406)                                                                             \
    X(ProofreadTemplateAmazonPlus, 499)                                                                      \
    X(ProofreadTemplateStarPlus, 500)                                                                        \
    X(ProofreadTemplateStar, 407)                                                                            \
    X(ProofreadTemplateAir, 408)                                                                             \
    X(ProofreadTemplateFirst, 410)                                                                           \
    X(ProofreadTemplateCustom, 411)                                                                          \
    X(ProofreadDialogCaption, 3360)                                                                          \
    X(ProofreadDialogIntro, 3361)                                                                            \
    X(ProofreadRegulationLabel, 3362)                                                                        \
    X(ProofreadOtherLabel, 3363)                                                                             \
    X(ProofreadRunButton, 3364)                                                                              \
    X(ProofreadCloseButton, 3365)                                                                            \
    X(FindingWidthRivelka, 394)  /* code 6 */                                                                \
    X(FindingWidth1Gen, 395)     /* code 1 */                                                                \
    X(FindingOverlapped, 396)    /* code 7 */                                                                \
    X(FindingBezier, 397)        /* code 8 */                                                                \
    X(FindingStraight, 398)      /* code 9 */                                                                \
    X(FindingIkasu, 399)         /* code 10 */                                                               \
    X(FindingAirSlideCrush, 400) /* code 11 */                                                               \
    X(FindingAwesome, 401)       /* code 12 */                                                               \
    X(FindingNewerAwesome, 402)  /* code 13 */                                                               \
    X(FindingAirDown, 403)       /* code 14 */                                                               \
    X(FindingInvertedAir, 404)   /* code 15 */                                                               \
    X(FindingEndNoAir, 405)      /* code 16 */                                                               \
    X(FindingNeedsBegin, 496)    /* code 17 */                                                               \
    X(FindingWidthAir, 504)      /* code 2 */                                                                \
    X(FindingWidthStar, 505)     /* code 3 */                                                                \
    X(FindingWidthAmazon, 506)   /* code 4 */                                                                \
    X(FindingWidthRelay, 507)    /* code 5 */                                                                \
    X(FindingDefectiveEx, 523)   /* code 18 */                                                               \
    X(FindingInvalidLong, 574)   /* code 19 */                                                               \
    X(FindingExTapEffect, 575)   /* code 20 */                                                               \
    X(FindingUnevenCrush, 576)   /* code 21 */                                                               \
    /* The convert-to-image dialog. */                                                                       \
    X(ImageDialogCaption, 9600)                                                                              \
    X(ImageDialogSave, 9601)                                                                                 \
    X(ImageDialogSongInfo, 9602)                                                                             \
    X(ImageDialogClose, 9603)                                                                                \
    X(ImageTooLarge, 9604)                                                                                   \
    /* The value, bookmark, interval, snap and time-scale dialogs. */                                        \
    X(DlgBpmCaption, 9700)                                                                                   \
    X(DlgBpmLabel, 9701)                                                                                     \
    X(DlgTimelineSpeedCaption, 9702)                                                                         \
    X(DlgSpeedRatioLabel, 9703)                                                                              \
    X(DlgNoteSpeedCaption, 9704)                                                                             \
    X(DlgBeatCaption, 9705)                                                                                  \
    X(DlgBeatLabel, 9706)                                                                                    \
    X(DlgTransScaleCaption, 9707)                                                                            \
    X(DlgTransScaleLabel, 9708)                                                                              \
    X(DlgCustomSnapCaption, 9709)                                                                            \
    X(DlgCustomSnapLabel, 9710)                                                                              \
    X(DlgAirCrushCaption, 9711)                                                                              \
    X(DlgAirCrushCustom, 9712)                                                                               \
    X(DlgAirCrushHeadOnly, 9713)                                                                             \
    X(DlgAirCrushNone, 9714)                                                                                 \
    X(DlgCurvedCaption, 9715)                                                                                \
    X(DlgCurvedPreset, 9716)                                                                                 \
    X(DlgCurvedStart, 9717)                                                                                  \
    X(DlgCurvedPointA, 9718)                                                                                 \
    X(DlgCurvedPointB, 9719)                                                                                 \
    X(DlgCurvedEnd, 9720)                                                                                    \
    X(DlgCurvedDivisions, 9721)                                                                              \
    X(DlgCurvedTimeAxis, 9722)                                                                               \
    X(DlgInsertButton, 9723)                                                                                 \
    X(DlgBookmarkCaption, 9724)                                                                              \
    X(DlgBookmarkPosition, 9725)                                                                             \
    X(DlgBookmarkName, 9726)                                                                                 \
    X(DlgBookmarkColour, 9727)                                                                               \
    X(DlgBookmarksCaption, 9728)                                                                             \
    X(DlgBookmarksInsert, 9729)                                                                              \
    X(DlgBookmarksEdit, 9730)                                                                                \
    X(DlgBookmarksDelete, 9731)                                                                              \
    X(DlgCloseButton, 9732)                                                                                  \
    X(BookmarkIdFailed, 9733)                                                                                \
    X(ExportNotesLeftOut, 10140)                                                                             \
    X(ExportNotesChanged, 10170)                                                                             \
    X(ComboCountStopped, 10171)                                                                              \
    X(PluginCommandRunning, 10190)                                                                           \
    X(PluginLoadEndedEditor, 10191)

namespace StringId {
// Turns each list entry into an enumerator with its explicit value, so X(Yes, 6) becomes "Yes =
// 6," and X(AppTitle, 57344) becomes "AppTitle = 57344,". The trailing comma after the last entry
// is allowed in an enumerator list. Listing the same name twice fails to compile as a
// redefinition. Listing the same value twice still compiles, because an enum may give two names
// one value.
#define TOV_STRING_ID_ENUM(name, id) name = id,
// The enum has no name and is not scoped, so StringId::Yes converts to uint32_t with no cast
// wherever a string id is expected. Its names still stay inside the StringId namespace, so
// StringId::No does not clash with CursorId::No or with the other ids. uint32_t easily holds the
// largest value in the list, 61728.
enum : uint32_t { TOV_STRING_IDS(TOV_STRING_ID_ENUM) };
#undef TOV_STRING_ID_ENUM

// Expands the same list again, keeping only the value of each entry, so X(Yes, 6) becomes "6,".
// kAll therefore holds the ids in list order rather than sorted by value: it starts 2, 3, 5, 6, 7,
// 800 and ends 10190, 10191. It has exactly one element per X entry. Because the array is inline
// constexpr, every translation unit that includes this header shares one definition, and code can
// read it at compile time. Code that searches kAll must not assume it is sorted.
#define TOV_STRING_ID_VALUE(name, id) id,
// Every id above, for the checks of the tables.
inline constexpr uint32_t kAll[] = {TOV_STRING_IDS(TOV_STRING_ID_VALUE)};
#undef TOV_STRING_ID_VALUE
} // namespace StringId

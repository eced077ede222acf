/*
 * Holds a chart's metadata and play settings as plain fields, with defaulted equality.
 * kHeaderTexts lists member pointers to all twenty-two text fields, so code can visit the texts in
 * a loop. The Difficulty constants name the values of the difficulty field.
 */
#pragma once

#include <cstdint>
#include <string>

// Song metadata and play settings of a chart.
struct ChuniChartHeader {
    int32_t ticksPerMeasure = 1920;
    // Above zero, judgement points are collected by the newer rules, and ExTAP notes may join HOLD
    // and SLIDE begins even when exLong is off.
    int32_t exVersion = 0;
    // Below 1, the legacy fixer rewrites uneven AIR-CRUSH lines and ExTAP notes with the removed
    // effect.
    int32_t formatVersion = 0;
    std::u16string title;
    std::u16string sortName;
    std::u16string artist;
    std::u16string genre;
    std::u16string designer;
    int32_t difficulty = 0; // 0 BASIC .. 5 ULTIMA
    std::u16string playLevel;
    std::u16string weAttribute;
    double chartConstant = 0.0;
    std::u16string songId;
    std::u16string musicFile;
    double musicOffset = 0.0;
    double previewStart = 0.0;
    double previewEnd = 0.0;
    std::u16string jacketFile;
    std::u16string backgroundFile;
    std::u16string backgroundScene;
    bool backgroundSync = true;
    std::u16string fieldColour;
    int32_t fieldColourIndex = -1;
    std::u16string fieldBackgroundFile;
    std::u16string fieldScene;
    int32_t mainTimeline = 0;
    double mainBpm = 0.0;
    // When true, HOLD and SLIDE lines whose end carries an AIR get no repeat points, and air lines
    // drop repeats where their timeline speed is zero.
    bool tutorial = false;
    bool leadInMeasure = true;
    bool clickSound = true;
    bool exLong = false;
    bool waitMusicEnd = false;
    std::u16string authors;
    std::u16string authorSites;
    std::u16string downloadUrl;
    std::u16string copyright;
    std::u16string licenseName;
    std::u16string licenseUrl;
    std::u16string comment; // lines joined with CR LF after each

    // Compares every member in declaration order. As with any double comparison, a NaN value makes
    // a header unequal to itself.
    bool operator==(const ChuniChartHeader&) const = default;
};

// Every text of the header, in declaration order.
inline constexpr std::u16string ChuniChartHeader::*kHeaderTexts[] = {
    &ChuniChartHeader::title,          &ChuniChartHeader::sortName,
    &ChuniChartHeader::artist,         &ChuniChartHeader::genre,
    &ChuniChartHeader::designer,       &ChuniChartHeader::playLevel,
    &ChuniChartHeader::weAttribute,    &ChuniChartHeader::songId,
    &ChuniChartHeader::musicFile,      &ChuniChartHeader::jacketFile,
    &ChuniChartHeader::backgroundFile, &ChuniChartHeader::backgroundScene,
    &ChuniChartHeader::fieldColour,    &ChuniChartHeader::fieldBackgroundFile,
    &ChuniChartHeader::fieldScene,     &ChuniChartHeader::authors,
    &ChuniChartHeader::authorSites,    &ChuniChartHeader::downloadUrl,
    &ChuniChartHeader::copyright,      &ChuniChartHeader::licenseName,
    &ChuniChartHeader::licenseUrl,     &ChuniChartHeader::comment,
};

namespace Difficulty {
enum : int32_t { BASIC = 0, ADVANCED = 1, EXPERT = 2, MASTER = 3, WORLDSEND = 4, ULTIMA = 5 };
}

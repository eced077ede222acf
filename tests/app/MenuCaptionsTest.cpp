// The menu bar as the user reads it: the captions, mnemonics and keys the editor's design gives its
// commands, and no two items of one menu that answer to the same mnemonic key.

#include "tests/app/AppFixture.h"

#include "app/courses/CDialogCreateCourse.h"
#include "app/sheets/CDialogSettings.h"
#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "resource/StringIds.h"
#include "view/NotePropertyMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace {

// A menu item the design names, with its caption as it stands and its key where it gives one.
struct GivenItem {
    int32_t command;
    const char16_t* caption;
    QKeySequence key;
};

const GivenItem kGivenItems[] = {
    {32776, u"譜面情報の編集(&P)", QKeySequence(Qt::Key_P)},
    {32907, u"校閲(&F)", QKeySequence(Qt::Key_F4)},
    {32775, u"現在の位置から再生(&P)", {}},
    {32831, u"始めから再生(&S)", {}},
    {33004, u"BPM 解析(&N)", {}},
    {33033, u"同期を開始(&S)", {}},
    {32860, u"曲線 SLIDE(&C)", QKeySequence(Qt::Key_R)},
    {32944, u"ギザギザ SLIDE(&Z)", QKeySequence(Qt::Key_Z)},
    {32990, u"スクリプト SLIDE(&R)", {}},
    {32790, u"ペン(&P)", {}},
    {32791, u"選択(&S)", {}},
    {32792, u"消しゴム(&E)", {}},
    {32837, u"属性編集モード(&A)", {}},
    {32841, u"制御点ノーツ表示(&C)", {}},
    {33051, u"SLIDE 判定圏表示(&D)", {}},
    {32829, u"SLIDE 始点連動無効(&S)", {}},
    {32899, u"メトロノーム(&M)", {}},
    {32940, u"カーソルを画面下部に固定(&F)", {}},
    {32933, u"左右分割表示(&L)", {}},
    {33015, u"ツール バーを固定する(&K)", {}},
    {33024, u"新規ウィンドウ(&W)", {}},
    {32782, u"他形式譜面取り込み(&I)...", {}},
    {32904, u"環境設定(&R)", {}},
    {57664, u"Tovalund について(&A)...", {}},
    {32906, u"使い方(&I)", {}},
    {32958, u"コース作成(&O)", {}},
    {33036, u"ゲーム フォルダーの場所を選択(&D)...", {}},
    {33045, u"拡張機能の管理(&M)", {}},
    {8200, u"(None)", {}},
    {8050, u"日本語", {}},
    {8051, u"English (US)", {}},
    {33058, u"曲線譜面速度変更イベント(&P)", {}},
    {32852, u"BPM 変更イベント(&B)", QKeySequence(Qt::Key_B)},
    {32856, u"譜面速度変更イベント(&S)", QKeySequence(Qt::Key_N)},
    {32999, u"ノーツ速度変更イベント(&N)", QKeySequence(Qt::Key_D)},
    {32858, u"拍子変更イベント(&T)", QKeySequence(Qt::Key_M)},
    {33011, u"栞の編集(&E)...", {}},
    {33010, u"選択位置に栞を挿入(&O)", {}},
    {32850, u"時間軸拡大 / 縮小(&L)", QKeySequence(Qt::Key_L)},
    {32843, u"左右反転(&H)", {}},
    {32844, u"前後反転(&V)", {}},
};

// The menus the design names, each with an item it holds (0: the menu holds a sub-menu of that title).
struct GivenMenu {
    const char16_t* title;
    int32_t holds;
};

const GivenMenu kGivenMenus[] = {
    {u"ツール(&T)", 32904},   {u"ヘルプ(&H)", 57664},      {u"RIVELKA(&U)", 33033},
    {u"拡張機能(&X)", 33045}, {u"言語 / &Language", 8050}, {u"ツール バーとドッキング ウィンドウ(&T)", 0},
};

// The key a caption's mnemonic answers to ("&&" is a plain ampersand); a null character for none.
QChar Mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            continue;
        }
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

// One menu with what it holds: its items and sub-menus, by the captions they show.
struct MenuEntry {
    QString title; // empty for the menu bar
    std::vector<QAction*> items;
};

// The captions of one menu, by the menu's name.
struct CaptionList {
    std::string menu;
    QStringList captions;
};

// The items of one menu that answer to the same access letter, as "menu: first / second", except pairs
// whose captions are both in `allowed`.
std::vector<std::string> SharedMnemonics(const CaptionList& menu, const std::set<QString>& allowed) {
    std::vector<std::string> shared;
    std::map<QChar, QString> seen;
    for (const QString& caption : menu.captions) {
        const QChar key = Mnemonic(caption);
        if (key.isNull()) {
            continue;
        }
        const auto [it, fresh] = seen.emplace(key, caption);
        if (!fresh && (allowed.count(it->second) == 0 || allowed.count(caption) == 0)) {
            shared.push_back(menu.menu + ": " + it->second.toStdString() + " / " + caption.toStdString());
        }
    }
    return shared;
}

// Captions whose access letter is not one of their words' letters but added to them in brackets
// ("Split SLIDE (&K)"): the underline then stands apart from the words it is to recall.
std::vector<std::string> AccessLettersApart(const CaptionList& menu) {
    std::vector<std::string> apart;
    for (const QString& caption : menu.captions) {
        if (caption.contains(QRegularExpression(QStringLiteral("\\(&[^&]\\)")))) {
            apart.push_back(menu.menu + ": " + caption.toStdString());
        }
    }
    return apart;
}

// The attribute tool's note property menus, one for every kind of menu, by the captions of their items.
std::vector<CaptionList> NotePropertyMenus(const CTovalundDoc& doc) {
    auto air = MakeNote(NoteKind::AIR, LongAttribute::N, 0);
    auto carrying = MakeNote(NoteKind::AIR, LongAttribute::N, 0);
    carrying->AddChild(MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 0));
    const struct {
        const char* name;
        ChuniNotePtr note;
    } notes[] = {
        {"AIR", air},
        {"AIR carrying an AIR-HOLD", carrying},
        {"ExTAP", MakeNote(NoteKind::ExTAP, LongAttribute::N, 0)},
        {"FLICK", MakeNote(NoteKind::FLICK, LongAttribute::N, 0)},
        {"TAP", MakeNote(NoteKind::TAP, LongAttribute::N, 0)},
        {"DAMAGE", MakeNote(NoteKind::DAMAGE, LongAttribute::N, 0)},
        {"SLIDE relay", MakeNote(NoteKind::SLIDE, LongAttribute::ST, 0)},
        {"AIR-HOLD end", MakeNote(NoteKind::AIRHOLD, LongAttribute::EN, 0)},
        {"AIR-CRUSH", MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 0)},
        {"HOLD", MakeNote(NoteKind::HOLD, LongAttribute::BG, 0)},
    };
    std::vector<CaptionList> menus;
    std::set<NotePropertyMenu::Kind> kinds;
    for (const auto& n : notes) {
        kinds.insert(NotePropertyMenu::KindOf(*n.note));
        CaptionList menu{std::string("note property menu of ") + n.name, {}};
        for (const PopupMenuItem& item : NotePropertyMenu::Build(doc, *n.note)) {
            if (item.kind == PopupMenuItem::Kind::Command) {
                menu.captions << QString::fromStdU16String(item.text);
            }
        }
        menus.push_back(std::move(menu));
    }
    EXPECT_EQ(kinds.size(), 10u) << "a kind of note property menu is not looked at";
    return menus;
}

void Collect(const QString& title, const QList<QAction*>& actions, std::vector<MenuEntry>& out) {
    MenuEntry entry{title, {}};
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        entry.items.push_back(action);
        if (QMenu* sub = action->menu()) {
            emit sub->aboutToShow(); // menus that fill themselves when they open
            Collect(action->text(), sub->actions(), out);
        }
    }
    out.push_back(std::move(entry));
}

// A caption as a message names it: without its mnemonic and its ellipsis.
QString Plain(QString caption) {
    caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (caption.endsWith(QStringLiteral("..."))) {
        caption.chop(3);
    }
    return caption.trimmed();
}

// The names a message gives in brackets ("[RIVELKA] > [...]").
QStringList Bracketed(const QString& text) {
    QStringList names;
    auto it = QRegularExpression(QStringLiteral("\\[([^\\]]*)\\]")).globalMatch(text);
    while (it.hasNext()) {
        names << it.next().captured(1);
    }
    return names;
}

class MenuCaptionsTest : public AppFixture {
protected:
    void StartIn(const char* language) {
        InstallEnglishModule();
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << language << "\n";
        ASSERT_TRUE(Start());
        menus.clear();
        Collect(QString(), Frame().menuBar()->actions(), menus);
    }
    QAction* Item(int32_t command, QString* menuTitle = nullptr) const {
        for (const MenuEntry& menu : menus) {
            for (QAction* action : menu.items) {
                if (action->menu() == nullptr && action->data().toInt() == command) {
                    if (menuTitle != nullptr) {
                        *menuTitle = menu.title;
                    }
                    return action;
                }
            }
        }
        return nullptr;
    }
    // The menu bar and its menus by their captions.
    std::vector<CaptionList> MenuCaptions() const {
        std::vector<CaptionList> lists;
        for (const MenuEntry& menu : menus) {
            CaptionList list{(menu.title.isEmpty() ? QStringLiteral("menu bar") : menu.title).toStdString(),
                             {}};
            for (const QAction* action : menu.items) {
                list.captions << action->text();
            }
            lists.push_back(std::move(list));
        }
        return lists;
    }
    // Every pair of items of one menu on one mnemonic, except pairs whose captions are both in `allowed`.
    std::vector<std::string> SharedMnemonics(const std::set<QString>& allowed) const {
        std::vector<std::string> shared;
        for (const CaptionList& menu : MenuCaptions()) {
            const std::vector<std::string> pairs = ::SharedMnemonics(menu, allowed);
            shared.insert(shared.end(), pairs.begin(), pairs.end());
        }
        return shared;
    }

    std::vector<MenuEntry> menus;
};

TEST_F(MenuCaptionsTest, TheJapaneseMenusCarryTheGivenCaptionsKeysAndMnemonics) {
    StartIn("ja_JP");
    std::set<QString> given;
    for (const GivenItem& item : kGivenItems) {
        const QString caption = QString::fromStdU16String(item.caption);
        given.insert(caption);
        SCOPED_TRACE(caption.toStdString());
        QAction* action = Item(item.command);
        ASSERT_NE(action, nullptr) << item.command;
        EXPECT_EQ(action->text().toStdString(), caption.toStdString());
        if (!item.key.isEmpty()) {
            EXPECT_EQ(action->shortcut(), item.key);
        }
    }
    for (const GivenMenu& menu : kGivenMenus) {
        const QString title = QString::fromStdU16String(menu.title);
        given.insert(title);
        SCOPED_TRACE(title.toStdString());
        if (menu.holds != 0) {
            QString holder;
            ASSERT_NE(Item(menu.holds, &holder), nullptr);
            EXPECT_EQ(holder.toStdString(), title.toStdString());
        } else {
            EXPECT_TRUE(std::any_of(menus.begin(), menus.end(),
                                    [&](const MenuEntry& m) { return m.title == title; }));
        }
    }
    // The design gives the select tool and the unlinked SLIDE start the same key; nothing else shares one.
    EXPECT_EQ(SharedMnemonics(given), std::vector<std::string>{});
    // The customise command shares its id with the chart-property sheet's caption: its tip is the
    // customise button's text.
    ASSERT_NE(Frame().Action(CommandId::Customize), nullptr);
    EXPECT_EQ(Frame().Action(CommandId::Customize)->toolTip(),
              ToQString(app->GetResString(StringId::CustomizeCaption)));
    Quit();
}

// Every English menu, the note property menus too: each access letter is one of its caption's own letters,
// and no two items of one menu answer to the same one.
TEST_F(MenuCaptionsTest, EachEnglishAccessLetterStandsInItsWordsOnceInItsMenu) {
    StartIn("en_US");
    ASSERT_EQ(app->LanguageCode(), u"en_US");
    std::vector<CaptionList> lists = MenuCaptions();
    for (CaptionList& menu : NotePropertyMenus(Doc())) {
        lists.push_back(std::move(menu));
    }
    std::vector<std::string> shared;
    std::vector<std::string> apart;
    size_t lettered = 0;
    for (const CaptionList& menu : lists) {
        for (const std::string& pair : ::SharedMnemonics(menu, {})) {
            shared.push_back(pair);
        }
        for (const std::string& caption : AccessLettersApart(menu)) {
            apart.push_back(caption);
        }
        lettered +=
            static_cast<size_t>(std::count_if(menu.captions.begin(), menu.captions.end(),
                                              [](const QString& c) { return !Mnemonic(c).isNull(); }));
    }
    EXPECT_EQ(shared, std::vector<std::string>{});
    EXPECT_EQ(apart, std::vector<std::string>{});
    EXPECT_GT(lettered, 120u); // the menus were all looked at
    Quit();
}

// Every English text of the string table, the dialogs' labels, buttons, check boxes and tabs among them,
// underlines a letter of its own words: none carries its access letter in brackets ("Music (&B):"). The
// Japanese table keeps the letters the design gives in brackets.
TEST_F(MenuCaptionsTest, NoEnglishCaptionCarriesItsAccessLetterInBrackets) {
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        CaptionList table{language, {}};
        for (const uint32_t id : StringId::kAll) {
            table.captions << ToQString(app->GetResString(id));
        }
        const std::vector<std::string> apart = AccessLettersApart(table);
        if (std::string(language) == "en_US") {
            EXPECT_EQ(apart, std::vector<std::string>{});
        } else {
            for (const char* given : {"ja_JP: 音源(&B):", "ja_JP: LIFE 減少条件(&M):", "ja_JP: 名前(&N):"}) {
                EXPECT_NE(std::find(apart.begin(), apart.end(), given), apart.end()) << given;
            }
        }
        Quit();
    }
}

// The English course dialog and the settings sheet's pages, where the bracketed letters stood: each label,
// button and check box of one of them answers to a letter of its own, as the items of one menu do.
TEST_F(MenuCaptionsTest, EachControlOfTheEnglishCourseAndSettingsDialogsAnswersToALetterOfItsOwn) {
    StartIn("en_US");
    auto captionsOf = [](const std::string& name, const QWidget& window) {
        CaptionList list{name, {}};
        for (const QWidget* child : window.findChildren<QWidget*>()) {
            if (const auto* label = qobject_cast<const QLabel*>(child)) {
                list.captions << label->text();
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(child)) {
                list.captions << button->text();
            }
        }
        return list;
    };
    {
        // The dialogs are children of the main window: they go before it does.
        CourseDialogServices services;
        services.app = app.get();
        CDialogCreateCourse course(services, &Frame());
        AppSettings settings;
        CDialogSettings sheet(&Frame(), settings);
        const struct {
            CaptionList captions;
            size_t lettered;
        } windows[] = {
            {captionsOf("course", course), 13},
            {captionsOf("settings, general", *sheet.GeneralPage()), 10},
            {captionsOf("settings, playback", *sheet.PlayPage()), 5},
        };
        for (const auto& w : windows) {
            SCOPED_TRACE(w.captions.menu);
            EXPECT_EQ(::SharedMnemonics(w.captions, {}), std::vector<std::string>{});
            EXPECT_EQ(AccessLettersApart(w.captions), std::vector<std::string>{});
            EXPECT_EQ(
                static_cast<size_t>(std::count_if(w.captions.captions.begin(), w.captions.captions.end(),
                                                  [](const QString& c) { return !Mnemonic(c).isNull(); })),
                w.lettered);
        }
    }
    Quit();
}

// The Japanese note property menus keep the design's captions, which give the AIR's directions to the
// left and to the right one letter each for up and down.
TEST_F(MenuCaptionsTest, TheJapaneseNotePropertyMenusShareOnlyTheLettersTheDesignGives) {
    StartIn("ja_JP");
    std::vector<std::string> shared;
    for (const CaptionList& menu : NotePropertyMenus(Doc())) {
        for (const std::string& pair : ::SharedMnemonics(menu, {})) {
            shared.push_back(pair);
        }
    }
    EXPECT_EQ(shared, (std::vector<std::string>{
                          "note property menu of AIR: (U&L) 左上 / (D&L) 左下",
                          "note property menu of AIR: (U&R) 右上 / (D&R) 右下",
                      }));
    Quit();
}

// An item that opens a dialog ends with an ellipsis in both languages, and one that acts at once in
// neither.
TEST_F(MenuCaptionsTest, TheEnglishItemsEndWithAnEllipsisWhereTheJapaneseOnesDo) {
    std::map<int32_t, QString> japanese;
    for (const char* language : {"ja_JP", "en_US"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        size_t compared = 0;
        for (const MenuEntry& menu : menus) {
            for (const QAction* action : menu.items) {
                const int32_t command = action->data().toInt();
                if (action->menu() != nullptr || command == 0) {
                    continue;
                }
                if (japanese.count(command) == 0) {
                    japanese[command] = action->text();
                    continue;
                }
                ++compared;
                EXPECT_EQ(action->text().endsWith(QStringLiteral("...")),
                          japanese[command].endsWith(QStringLiteral("...")))
                    << action->text().toStdString() << " / " << japanese[command].toStdString();
            }
        }
        if (std::string(language) == "en_US") {
            EXPECT_GT(compared, 40u);
        }
        Quit();
    }
}

// Messages that send the user to a menu item, a pane or a choice name it as it reads, in both languages.
TEST_F(MenuCaptionsTest, MessagesNameMenusPanesAndChoicesAsTheyRead) {
    for (const char* language : {"ja_JP", "en_US"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        const auto text = [&](uint32_t id) { return ToQString(app->GetResString(id)); };
        const struct {
            uint32_t message;
            QStringList names;
        } cases[] = {
            {StringId::SyncConnectFailed,
             {Plain(text(tov::kPopupTextBase + 13)), Plain(Item(CommandId::SimulatorFolder)->text())}},
            {StringId::ExportRuleViolation, {text(StringId::ProofreadPaneCaption)}},
            {StringId::PropLeadInMeasureHelp, {text(StringId::On)}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Bracketed(text(c.message)), c.names) << c.message;
        }
        // The chart-property sheet is titled as the command that opens it reads.
        EXPECT_EQ(text(StringId::ChartPropertyCaption).toStdString(),
                  Plain(Item(CommandId::ChartProperties)->text()).toStdString());
        Quit();
    }
}

// A menu path as a guide gives it: the English one as the English menus read, then the Japanese one.
struct GuidePath {
    std::string where; // the file and the path as written, for the failure's message
    QStringList english;
    QStringList japanese;
};

// The menu paths of the guides (the README and the developer's pages). A path names the items as messages
// do, without mnemonic or ellipsis: "Play > Metronome (再生 > メトロノーム)", or after a comma inside
// brackets, "(View > Toolbars and Docking Windows > Waveform, 表示 > ... > 音声波形)". Every path that
// begins with a menu of the menu bar must be written so: `unpaired` gets those that are not.
std::vector<GuidePath> GuidePaths(std::vector<std::string>& unpaired) {
    const QString english = QStringLiteral("(?:File|Edit|View|Insert|Transform|Play|Tools|RIVELKA|Extensions|"
                                           "Window|Help)");
    const QString japanese = QStringLiteral("(?:ファイル|編集|表示|挿入|変形|再生|ツール|RIVELKA|拡張機能|"
                                            "ウィンドウ|ヘルプ)");
    const QRegularExpression pair(QStringLiteral("\\b(%1(?: > [^()>,;]+?)+)(?: \\(|, )(%2(?: > [^()>,;]+?)+)"
                                                 "(?=[);,])")
                                      .arg(english, japanese));
    const QRegularExpression start(QStringLiteral("(?:\\b%1|%2)(?:\\(&.\\))? > ").arg(english, japanese));
    std::vector<std::filesystem::path> guides = {std::filesystem::path(TOV_SOURCE_DIR) / "README.md"};
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TOV_SOURCE_DIR) / "docs")) {
        if (entry.path().extension() == ".md") {
            guides.push_back(entry.path());
        }
    }
    std::vector<GuidePath> paths;
    for (const std::filesystem::path& guide : guides) {
        std::ifstream in(guide, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << guide;
        // A path may run over a line's end.
        const QString text = QString::fromUtf8(bytes).simplified();
        const std::string name = guide.filename().string();
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        for (auto it = pair.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            spans.emplace_back(match.capturedStart(), match.capturedEnd());
            paths.push_back({name + ": " + match.captured(0).toStdString(),
                             match.captured(1).split(QStringLiteral(" > ")),
                             match.captured(2).split(QStringLiteral(" > "))});
        }
        for (auto it = start.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const bool inPair = std::any_of(spans.begin(), spans.end(), [&](const auto& span) {
                return match.capturedStart() >= span.first && match.capturedStart() < span.second;
            });
            if (!inPair) {
                unpaired.push_back(name + ": " + text.mid(match.capturedStart(), 60).toStdString());
            }
        }
    }
    return paths;
}

// The positions of the items a path names in the menu bar, each found by its caption as a message names
// it; empty when an item is not there. Menus that fill themselves when they open are filled first.
std::vector<int> Resolve(const QList<QAction*>& bar, const QStringList& path) {
    std::vector<int> positions;
    QList<QAction*> actions = bar;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const auto found = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
            return !action->isSeparator() && Plain(action->text()) == path[i];
        });
        if (found == actions.end()) {
            return {};
        }
        positions.push_back(static_cast<int>(found - actions.begin()));
        if (i + 1 < path.size()) {
            QMenu* sub = (*found)->menu();
            if (sub == nullptr) {
                return {};
            }
            emit sub->aboutToShow();
            actions = sub->actions();
        }
    }
    return positions;
}

// Every menu path the guides give names items the menus hold, in English and then in Japanese, and both
// name the same item.
TEST_F(MenuCaptionsTest, EveryMenuPathOfTheGuidesIsAPathOfTheMenusInBothLanguages) {
    std::vector<std::string> unpaired;
    const std::vector<GuidePath> paths = GuidePaths(unpaired);
    EXPECT_EQ(unpaired, std::vector<std::string>{}) << "written otherwise than \"English (Japanese)\"";
    ASSERT_FALSE(paths.empty());
    std::map<std::string, std::vector<int>> englishPositions;
    StartIn("en_US");
    for (const GuidePath& path : paths) {
        englishPositions[path.where] = Resolve(Frame().menuBar()->actions(), path.english);
        EXPECT_FALSE(englishPositions[path.where].empty()) << "not in the English menus: " << path.where;
    }
    Quit();
    StartIn("ja_JP");
    for (const GuidePath& path : paths) {
        const std::vector<int> positions = Resolve(Frame().menuBar()->actions(), path.japanese);
        EXPECT_FALSE(positions.empty()) << "not in the Japanese menus: " << path.where;
        EXPECT_EQ(positions, englishPositions[path.where]) << "the two name other items: " << path.where;
    }
    Quit();
}

} // namespace

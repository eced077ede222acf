// The menu bar as the user reads it: the captions, mnemonics and keys the editor's design gives its
// commands, and no two items of one menu that answer to the same mnemonic key.

#include "tests/app/AppFixture.h"

#include "resource/StringIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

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
    // Every pair of items of one menu on one mnemonic, except pairs whose captions are both in `allowed`.
    std::vector<std::string> SharedMnemonics(const std::set<QString>& allowed) const {
        std::vector<std::string> shared;
        for (const MenuEntry& menu : menus) {
            std::map<QChar, QString> seen;
            for (const QAction* action : menu.items) {
                const QChar key = Mnemonic(action->text());
                if (key.isNull()) {
                    continue;
                }
                const auto [it, fresh] = seen.emplace(key, action->text());
                if (!fresh && (allowed.count(it->second) == 0 || allowed.count(action->text()) == 0)) {
                    shared.push_back(
                        (menu.title.isEmpty() ? QStringLiteral("menu bar") : menu.title).toStdString() +
                        ": " + it->second.toStdString() + " / " + action->text().toStdString());
                }
            }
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

TEST_F(MenuCaptionsTest, NoTwoEnglishItemsOfOneMenuShareAMnemonic) {
    StartIn("en_US");
    ASSERT_EQ(app->LanguageCode(), u"en_US");
    EXPECT_EQ(SharedMnemonics({}), std::vector<std::string>{});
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

} // namespace

// The extensions menu in the running editor while a plug-in's command waits in its nested event loop.

#include "tests/app/PluginMenuFixture.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// The user opens the extensions menu again while the command chosen from it waits in its nested loop:
// the menu is filled again, and the item whose command runs stays whole until the command returns and
// the menu is done with it; the idle work goes on enabling the items.
TEST_F(PluginMenuTest, TheMenuFilledAgainWhileItsCommandWaitsKeepsTheItemThatRuns) {
    Install(TOV_TREE_PLUGIN_SO, "Tree", "Tree");
    SwitchOnBeforeStart(u"Tree.so;");
    ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
    ASSERT_NE(ShowActiveView(), nullptr);
    const TreeFixtureHooks hooks = LoadedTreeFixture(Plugins() / "Tree.so");
    ASSERT_NE(hooks.tree, nullptr);
    *hooks.tree = FixtureTree{};
    const FixtureTreeStep steps[] = {{TreeLoop, 0, 0, 0, {}}};
    std::copy(std::begin(steps), std::end(steps), hooks.tree->steps);
    int refills = 0;
    nestedLoopWork = [&] {
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [&] {
            for (int i = 0; i < 3; ++i) {
                const std::vector<QAction*> items = OpenExtensionsMenu();
                refills += items.size() == 1 ? 1 : 0;
                Frame().UpdateCommandUI();
            }
            nested.quit();
        });
        QTimer::singleShot(5000, &nested, &QEventLoop::quit); // never waits for good
        nested.exec();
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Chosen in the open menu with the keyboard, as the user does.
        QMenu* menu = Frame().ExtensionsMenu();
        menu->popup(Frame().mapToGlobal(QPoint(20, 20)));
        Pump(1);
        QPointer<QAction> running = Frame().Action(CommandId::PluginFirst);
        ASSERT_FALSE(running.isNull());
        ASSERT_TRUE(menu->actions().contains(running.data()));
        menu->setActiveAction(running);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(hooks.tree->results[0], 1) << "the command ran";
        hooks.tree->results[0] = 0;
        EXPECT_EQ(refills, 3 * (round + 1));
        EXPECT_FALSE(running.isNull()) << "the item went while its command ran";
        Pump();
        const std::vector<QAction*> items = OpenExtensionsMenu();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0], running.data());
        EXPECT_TRUE(items[0]->isEnabled());
    }
    *hooks.loop = nullptr;
    nestedLoopWork = nullptr;
}

} // namespace

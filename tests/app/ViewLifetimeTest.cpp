// The views of a split chart as those who keep them see them: when the right view goes with the
// unsplit, every holder that kept it (the main frame, the sync dialog, the waveform and front-view
// panes, the bookmark list) serves the view that stays, and none reaches the one that is gone.

#include "app/CPaneFrontView.h"
#include "app/CPaneWaveform.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/sync/CDialogRivelkaSync.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QDockWidget>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

class ViewLifetimeTest : public AppFixture {
protected:
    void SetUp() override {
        sample = CopySample();
        ASSERT_TRUE(Start({Utf8ToWide(sample.string())}));
        Pump();
        Frame().Pane(PaneId::FrontView)->show();
        Pump();
    }
    void TearDown() override {
        answers = {DialogResult::No};
        Quit();
    }

    // Splits the view, gives the right one the focus and opens the chart again, so that the right view's
    // initial update comes last: the holders take it.
    CTovalundView& SplitOntoTheRight() {
        Frame().OnSplitView();
        EXPECT_TRUE(Frame().IsSplit());
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(Frame().RightViewWidget(), &focus);
        EXPECT_TRUE(Doc().OpenDocumentFile(sample));
        Pump();
        return Frame().RightViewWidget()->View();
    }
    CTovalundView& Left() { return Frame().LeftViewWidget()->View(); }
    CPaneFrontView& FrontPane() {
        return *dynamic_cast<CPaneFrontView*>(Frame().Pane(PaneId::FrontView)->widget());
    }
    // Who holds which view, in the order of the holders named above.
    std::vector<const CTovalundView*> Held() {
        return {Frame().ActiveView(), Frame().GetSyncDialog()->ServedView(), app->WaveformPane()->BoundView(),
                FrontPane().Controller().GetRenderer().GetView()};
    }

    std::filesystem::path sample;
};

TEST_F(ViewLifetimeTest, EveryHolderOfTheRightViewTakesTheViewThatStaysWhenTheSplitEnds) {
    Frame().GetSyncDialog(); // made before the split, as the document's open does
    const CTovalundView* right = &SplitOntoTheRight();
    ASSERT_EQ(Held(), std::vector<const CTovalundView*>(4, right));

    Frame().OnSplitView();
    ASSERT_FALSE(Frame().IsSplit());
    EXPECT_EQ(Held(), std::vector<const CTovalundView*>(4, &Left()));
    WaveformLayout layout;
    EXPECT_TRUE(app->WaveformPane()->ComputeLayout(layout)) << "the waveform is drawn on the view that stays";
}

TEST_F(ViewLifetimeTest, TheBookmarkListOfAViewThatGoesMovesTheCursorOfTheViewThatStays) {
    CTovalundView& right = SplitOntoTheRight();
    Doc().chart->bookmarks = {ChuniChartBookmark{}, ChuniChartBookmark{}};
    Doc().chart->bookmarks[0].id[15] = 1;
    Doc().chart->bookmarks[1].id[15] = 2;
    Doc().chart->bookmarks[1].tick = 2400;
    Left().SetCursorTick(0);

    int32_t cursor = -1;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        Frame().OnSplitView(); // the view the list was opened for goes while it is open
        const QRect row = list.List()->visualRect(list.Model()->index(1, 1));
        QTest::mouseClick(list.List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        cursor = Left().GetState()->cursorTick;
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    CDialogEditBookmarks list(*app, &Doc(), &right);
    list.DoModal();
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(Frame().IsSplit());
    EXPECT_EQ(cursor, 2400);
}

} // namespace

// Notes of the kinds a chart may hold, in the running editor on a chart file that holds each of them: what a
// plug-in may make of each kind through the host objects, and that every note, whatever its kind, is
// picked with Ctrl+click, caught by the rubber band, taken by select all (and left out while its row of
// the visible-kinds pane is off, ALL for a kind without a row), drawn, and deleted, by the delete command
// and by the eraser, one undo step each.

#include "chart/ChuniChartTvxc.h"
#include "plugin/CTovalundPluginContextImpl.h"
#include "plugin/PluginHostObject.h"
#include "plugin/PluginViewHost.h"
#include "tests/app/AppFixture.h"

#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <fstream>

namespace {

class StillView : public IPluginViewHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetCursorTick() override { return 0; }
    bool RedrawNow() override { return true; }
};

struct KindRow {
    int32_t kind;
    bool pluginMayMake;  // a plug-in may give a note this kind
    int32_t filterIndex; // the visible-kinds flag that shows it
};

constexpr KindRow kRows[] = {
    {0, true, NoteKindFilter::kAllKindsIndex},
    {NoteKind::TAP, true, NoteKind::TAP},
    {NoteKind::CLICK, true, NoteKind::CLICK},
    {NoteKind::AIRCRUSH_WITHOUT_AT, true, NoteKindFilter::kAllKindsIndex},
    {255, false, NoteKindFilter::kAllKindsIndex},
};

// The note of row i lies at lane 4, width 4, tick TickOf(i); a TAP at lane 12, tick 3360 is the plug-in's.
int32_t TickOf(size_t row) {
    return 480 * static_cast<int32_t>(row + 1);
}
constexpr int32_t kPluginTapTick = 3360;

class NoteKindTable : public AppFixture {
protected:
    void SetUp() override {
        auto chart = ChuniChart::Create();
        for (size_t i = 0; i < std::size(kRows); ++i) {
            chart->AddNote(MakeNote(kRows[i].kind, LongAttribute::N, TickOf(i), 4, 4, 80));
        }
        chart->AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, kPluginTapTick, 12, 4, 80));
        const auto path = dir / "kinds.tvxc";
        {
            std::ofstream out(path, std::ios::binary);
            ASSERT_TRUE(ChuniChartTvxcExporterV2(chart).Export(out));
        }
        ASSERT_TRUE(Start({Utf8ToWide(path.string())}));
        widget = Frame().ActiveViewWidget();
        ASSERT_NE(widget, nullptr);
        Frame().resize(1000, 800);
        Frame().show();
        Pump();
        S().scrollTick = 0;
        GetAppState().SnapTick = 240;
        ASSERT_EQ(Doc().chart->notes.size(), std::size(kRows) + 1);
    }
    void TearDown() override {
        GetAppState().NoteKindFilter = NoteKindFilter{};
        GetAppState().Tool = CommandId::ToolPen;
        if (app) {
            Doc().SetModifiedFlag(false); // nothing to save
            Quit();
        }
    }

    // The chart's note of the kind at the tick; empty when there is none.
    ChuniNotePtr NoteAt(int32_t tick) const {
        for (const auto& n : app->Document()->chart->notes) {
            if (n->tick == tick) {
                return n;
            }
        }
        return nullptr;
    }
    bool Selected(const ChuniNotePtr& note) {
        const auto& selection = S().selection;
        return std::find(selection.begin(), selection.end(), note) != selection.end();
    }
    QPoint At(double lane, int32_t tick) {
        ChartViewLayout layout;
        EXPECT_TRUE(View().ComputeLayout(layout));
        return {layout.LaneToX(lane), layout.TickToY(tick)};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers keys = {}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, keys);
        QApplication::sendEvent(widget, &event);
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = {}) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, keys);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, keys);
        Pump(1);
    }
    void Trigger(int32_t command) {
        QAction* action = Frame().Action(command);
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        Pump(1);
    }
    // The view's picture around the head of a note at lane 4..8 and the tick.
    QImage HeadPicture(int32_t tick) {
        Mouse(QEvent::MouseMove, At(15.5, tick + 720), Qt::NoButton); // the pointer away from every note
        S().cursorTick = 0;                                           // and the edit cursor
        View().Host().Invalidate();
        Pump(2);
        const QRect head(At(4.0, tick) - QPoint(4, 6), At(8.0, tick) + QPoint(4, 6));
        return widget->grab(head).toImage();
    }

    // What a plug-in's command that gives the TAP at 3360 the kind leaves: the kind the TAP has after it
    // (one undo step takes a change back).
    int32_t KindAfterPlugin(int32_t kind) {
        StillView host;
        Ref<ITovalundPluginContext> context(CTovalundPluginContextImpl::Create(Doc(), &host));
        Ref<ITovalundPluginDocument> document;
        context.object->GetDocument(document.Out());
        Ref<ITovalundPluginChart> chart;
        document.object->GetChart(chart.Out());
        Ref<ITovalundPluginUndoBuffer> undo;
        document.object->GetUndoBuffer(undo.Out());
        const auto& roots = Doc().chart->notes;
        const auto tap = std::find(roots.begin(), roots.end(), NoteAt(kPluginTapTick));
        Ref<ITovalundPluginNote> note;
        EXPECT_EQ(chart.object->GetNote(static_cast<int32_t>(tap - roots.begin()), note.Out()), 1);
        PluginNoteProperties p{};
        note.object->GetProperties(&p);
        p.kind = kind;
        undo.object->BeginGroup();
        note.object->SetProperties(&p);
        undo.object->Commit();
        return NoteAt(kPluginTapTick)->kind;
    }

    // One reference to a host object, released at the end.
    template <class T>
    struct Ref {
        Ref() = default;
        explicit Ref(T* o) : object(o) {}
        ~Ref() {
            if (object != nullptr) {
                object->Release();
            }
        }
        T** Out() { return &object; }
        T* object = nullptr;
    };

    ChartViewWidget* widget = nullptr;
};

TEST_F(NoteKindTable, EveryKindAChartHoldsCanBeSelectedAndDeleted) {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const KindRow& row = kRows[i];
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        const int32_t tick = TickOf(i);
        const ChuniNotePtr note = NoteAt(tick);
        ASSERT_NE(note, nullptr);
        ASSERT_EQ(note->kind, row.kind) << "the file holds the kind";

        // Through the plug-in host: taken, and undone in one step, or refused with the TAP unchanged and
        // nothing to undo.
        const bool couldUndo = Doc().undoBuffer->CanUndo();
        EXPECT_EQ(KindAfterPlugin(row.kind), row.pluginMayMake ? row.kind : NoteKind::TAP);
        if (row.pluginMayMake && row.kind != NoteKind::TAP) {
            ASSERT_TRUE(Doc().UndoAndRefresh());
        } else if (!row.pluginMayMake) {
            EXPECT_EQ(Doc().undoBuffer->CanUndo(), couldUndo);
        }
        ASSERT_EQ(NoteAt(kPluginTapTick)->kind, NoteKind::TAP);

        // Picked with Ctrl+click on its head, with the pen and with the range tool.
        for (int32_t tool : {CommandId::ToolPen, CommandId::ToolRangeSelect}) {
            GetAppState().Tool = tool;
            S().selection.clear();
            Click(At(6.0, tick), Qt::ControlModifier);
            EXPECT_EQ(S().selection.size(), 1u) << tool;
            EXPECT_TRUE(Selected(note)) << tool;
        }

        // Caught by the rubber band around it, and by nothing else there.
        GetAppState().Tool = CommandId::ToolRangeSelect;
        S().selection.clear();
        Mouse(QEvent::MouseButtonPress, At(3.0, tick - 240), Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(6.0, tick), Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(9.0, tick + 240), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(9.0, tick + 240), Qt::NoButton);
        EXPECT_EQ(S().selection.size(), 1u);
        EXPECT_TRUE(Selected(note));

        // Select all takes it; with its row of the visible-kinds pane off, it is left out and not picked.
        S().selection.clear();
        Trigger(CommandId::EditSelectAll);
        EXPECT_TRUE(Selected(note));
        S().selection.clear();
        const QImage shown = HeadPicture(tick);
        GetAppState().NoteKindFilter.visible[static_cast<size_t>(row.filterIndex)] = 0;
        Trigger(CommandId::EditSelectAll);
        EXPECT_FALSE(Selected(note));
        EXPECT_TRUE(Selected(NoteAt(kPluginTapTick)) || row.filterIndex == NoteKind::TAP);
        S().selection.clear();
        Click(At(6.0, tick), Qt::ControlModifier);
        EXPECT_FALSE(Selected(note));
        GetAppState().NoteKindFilter = NoteKindFilter{};

        // Deleted by the delete command, one undo step.
        Click(At(6.0, tick), Qt::ControlModifier);
        Trigger(CommandId::EditClear);
        EXPECT_EQ(NoteAt(tick), nullptr);
        EXPECT_NE(HeadPicture(tick), shown) << "the head was drawn";
        ASSERT_TRUE(Doc().UndoAndRefresh());
        EXPECT_EQ(NoteAt(tick), note);
        S().selection.clear();
        EXPECT_EQ(HeadPicture(tick), shown);

        // Deleted by an eraser click on its head.
        GetAppState().Tool = CommandId::ToolEraser;
        S().selection.clear();
        Click(At(6.0, tick));
        EXPECT_EQ(NoteAt(tick), nullptr);
        ASSERT_TRUE(Doc().UndoAndRefresh());
        EXPECT_EQ(NoteAt(tick), note);
        EXPECT_EQ(Doc().chart->notes.size(), std::size(kRows) + 1);
    }
}

} // namespace

// Where the main window and its docking panes stand: their first places, and the places kept in the
// profile from one run to the next.

#include "app/CMainFrame.h"

#include "app/AppProfile.h"
#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "app/ToolbarControls.h"
#include "app/WindowSystemWatch.h"
#include "platform/SettingsStore.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

QRect ToQRect(const ScreenRect& r) {
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

ScreenRect ToScreenRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool IsEmpty(const ScreenRect& r) {
    return WorkspacePlacement::IsEmpty(r);
}

// The available area of the screen that shows most of the rectangle (of the primary screen when none
// shows any of it).
QRect AvailableAround(const QRect& rect) {
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64{common.width()} * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best == nullptr) {
        best = QGuiApplication::primaryScreen();
    }
    return best != nullptr ? best->availableGeometry() : QRect();
}

// The rectangle moved (and, when larger, made smaller) so that the whole of it is in the area.
QRect FitInto(QRect rect, const QRect& area) {
    if (area.isEmpty()) {
        return rect;
    }
    rect.setSize(rect.size().boundedTo(area.size()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

bool Upright(Qt::DockWidgetArea area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// The screens show the whole rectangle (one screen, or several side by side).
bool WhollyOnTheScreens(const QRect& rect) {
    QRegion outside(rect);
    for (const QScreen* screen : QGuiApplication::screens()) {
        outside -= screen->geometry();
    }
    return outside.isEmpty();
}

} // namespace

int32_t CMainFrame::PaneIdOf(const QDockWidget* pane) const {
    for (const auto& [id, each] : panes_) {
        if (each == pane) {
            return id;
        }
    }
    return 0;
}

QRect CMainFrame::FloatingPlace(const QDockWidget* pane) const {
    const auto it = paneWatches_.find(PaneIdOf(pane));
    return it != paneWatches_.end() ? it->second->Place() : pane->geometry();
}

void CMainFrame::KeepFloatingPlace(QDockWidget* pane, const QRect& place) {
    pane->setGeometry(place);
    pane->raise();
    if (const auto it = paneWatches_.find(PaneIdOf(pane)); it != paneWatches_.end()) {
        it->second->Keep(place);
    }
}

bool CMainFrame::AtProgramsPlace(int32_t id, const QDockWidget* pane) const {
    const auto it = programPlaces_.find(id);
    return it != programPlaces_.end() && pane->isFloating() && FloatingPlace(pane) == it->second;
}

void CMainFrame::NotePanePlace(QDockWidget* pane, WorkspacePlacement::Pane& kept) const {
    if (pane->isFloating()) {
        kept.floating = ToScreenRect(FloatingPlace(pane));
        kept.floatingByProgram = AtProgramsPlace(PaneIdOf(pane), pane);
    } else if (const Qt::DockWidgetArea area = dockWidgetArea(pane); area != Qt::NoDockWidgetArea) {
        kept.docked = Upright(area) ? pane->width() : pane->height();
    }
}

void CMainFrame::ResizeDockedPane(QDockWidget* pane, int across) {
    const Qt::DockWidgetArea area = dockWidgetArea(pane);
    if (area != Qt::NoDockWidgetArea && across > 0) {
        resizeDocks({pane}, {across}, Upright(area) ? Qt::Horizontal : Qt::Vertical);
    }
}

std::vector<QRect> CMainFrame::CaptionAreas(const QDockWidget* except) const {
    std::vector<QRect> areas;
    if (const QWidget* caption = customFrame_ != nullptr ? customFrame_->Caption() : nullptr;
        caption != nullptr && caption->isVisible()) {
        areas.push_back(GlobalRect(caption));
    }
    if (const QMenuBar* menus = menuBar(); menus != nullptr && menus->isVisible()) {
        areas.push_back(GlobalRect(menus));
    }
    for (const auto& [id, pane] : panes_) {
        // A pane's caption is the strip above its contents (none where the window system draws it).
        if (pane == except || !pane->isVisible() || pane->widget() == nullptr || pane->widget()->y() <= 0) {
            continue;
        }
        areas.push_back(QRect(pane->mapToGlobal(QPoint(0, 0)), QSize(pane->width(), pane->widget()->y())));
    }
    return areas;
}

QRect CMainFrame::FirstFloatingPlace(QSize size) {
    // At the chart view's right edge, below the menu bar and tool bars and beside any pane docked at the
    // right.
    if (QLayout* frameLayout = layout()) {
        frameLayout->activate();
    }
    const QWidget* client = centralWidget();
    const QRect inside = client != nullptr
                             ? GlobalRect(client)
                             : QRect(mapToGlobal(contentsRect().topLeft()), contentsRect().size());
    return QRect(QPoint(inside.right() + 1 - size.width(), inside.top()), size);
}

void CMainFrame::RestoreFloatingPane(QDockWidget* pane, const WorkspacePlacement::Pane& kept) {
    const QRect place = IsEmpty(kept.floating) ? pane->geometry() : ToQRect(kept.floating);
    if (!WhollyOnTheScreens(place)) {
        // A place the screens no longer show whole (one of them went, or became smaller): the program
        // chooses, as at the pane's first show.
        PlaceFloatingPane(pane, FirstFloatingPlace(place.size()));
        return;
    }
    // Where it was left, exactly, whatever it covers: the user put it there.
    KeepFloatingPlace(pane, place);
    if (kept.floatingByProgram) {
        programPlaces_[PaneIdOf(pane)] = place;
    } else {
        programPlaces_.erase(PaneIdOf(pane));
    }
}

void CMainFrame::ReplaceProgramPlacedPanes() {
    for (const auto& [id, pane] : panes_) {
        if (!pane->isVisible() || !pane->isFloating()) {
            continue;
        }
        if (!AtProgramsPlace(id, pane)) {
            programPlaces_.erase(id); // moved or sized by the user since: the user's place
            continue;
        }
        const QRect wanted = FirstFloatingPlace(pane->size());
        if (wanted.topLeft() != FloatingPlace(pane).topLeft()) {
            PlaceFloatingPane(pane, wanted);
        }
    }
}

void CMainFrame::OnPaneLayoutChanged() {
    // Once the docking layout has taken the change.
    QTimer::singleShot(0, this, [this] { ReplaceProgramPlacedPanes(); });
}

bool CMainFrame::OnScreen() const {
    return isVisible() && !isMinimized() && windowHandle() != nullptr && windowHandle()->isExposed();
}

void CMainFrame::WatchWindowSystem() {
    // A floating pane is on the screen while the window is; when the window comes (back) on the screen,
    // so do they.
    windowWatch_ = new WindowSystemWatch(this);
    windowWatch_->onScreen = [this] {
        for (const auto& [id, watch] : paneWatches_) {
            watch->CheckShownLater();
        }
    };
    for (const auto& [id, pane] : panes_) {
        paneWatches_[id] = new WindowSystemWatch(pane, [this] { return OnScreen(); });
    }
}

void CMainFrame::PlaceFloatingPane(QDockWidget* pane, QRect wanted) {
    if (QLayout* frameLayout = layout()) {
        frameLayout->activate(); // the docked panes and bars where they stand now
    }
    const QRect available = AvailableAround(wanted);
    QRect place = FitInto(wanted, available);
    // Below every caption it would cover (each move may bring it onto one further down).
    const std::vector<QRect> captions = CaptionAreas(pane);
    for (size_t pass = 0; pass <= captions.size(); ++pass) {
        bool moved = false;
        for (const QRect& caption : captions) {
            if (place.intersects(caption)) {
                place.moveTop(caption.bottom() + 1);
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    place = FitInto(place, available);
    KeepFloatingPlace(pane, place);
    programPlaces_[PaneIdOf(pane)] = place;
}

void CMainFrame::OnPaneShown(QDockWidget* pane) {
    const int32_t id = PaneIdOf(pane);
    if (id == 0) {
        return;
    }
    // A pane docked or floated later leaves no pane the program placed over it.
    OnPaneLayoutChanged();
    WorkspacePlacement::Pane& kept = placement_.panes[id];
    if (kept.placed) {
        // Shown again after it was closed: as large as, and where, it was. A pane shown otherwise (docked
        // or floated by the user, or with the window) keeps what it has.
        if (closedPanes_.erase(id) != 0) {
            if (pane->isFloating()) {
                RestoreFloatingPane(pane, kept);
            } else {
                ResizeDockedPane(pane, kept.docked);
            }
        } else if (pane->isFloating() && isVisible()) {
            pane->raise();
        }
        return;
    }
    kept.placed = true;
    closedPanes_.erase(id);
    const QSize size = PaneSize(id);
    if (pane->isFloating()) {
        // At the chart view's right edge, on the screen and clear of every caption.
        PlaceFloatingPane(pane, FirstFloatingPlace(size));
        return;
    }
    // A docked pane takes its size across its side of the window. Along the side it spans the window, or,
    // beside other panes there, shares the side with them in proportion to their sizes.
    const Qt::DockWidgetArea area = dockWidgetArea(pane);
    const bool upright = Upright(area);
    const auto across = [upright](QSize s) { return upright ? s.width() : s.height(); };
    const auto along = [upright](QSize s) { return upright ? s.height() : s.width(); };
    resizeDocks({pane}, {across(size)}, upright ? Qt::Horizontal : Qt::Vertical);
    QList<QDockWidget*> beside;
    QList<int> lengths;
    for (const auto& [otherId, other] : panes_) {
        if ((other == pane || other->isVisible()) && !other->isFloating() && dockWidgetArea(other) == area &&
            tabifiedDockWidgets(other).isEmpty()) {
            beside.push_back(other);
            lengths.push_back(along(PaneSize(otherId)));
        }
    }
    if (beside.size() > 1) {
        resizeDocks(beside, lengths, upright ? Qt::Vertical : Qt::Horizontal);
    }
}

void CMainFrame::OnPaneHidden(QDockWidget* pane) {
    const int32_t id = PaneIdOf(pane);
    if (id == 0 || !placement_.panes[id].placed) {
        return;
    }
    NotePanePlace(pane, placement_.panes[id]);
    // A pane that is still hidden once the events of the moment are through was closed; one that is
    // only docked or floated is shown again at once.
    QTimer::singleShot(0, pane, [this, pane, id] {
        if (pane->isHidden()) {
            closedPanes_.insert(id);
        }
    });
}

void CMainFrame::SettleRestoredPanes() {
    for (const auto& [id, pane] : panes_) {
        if (!pane->isVisible()) {
            continue;
        }
        const WorkspacePlacement::Pane& kept = placement_.panes[id];
        if (pane->isFloating()) {
            RestoreFloatingPane(pane, kept);
        } else {
            ResizeDockedPane(pane, kept.docked);
        }
    }
}

void CMainFrame::KeepWindowPlace() {
    // A place the program gave (the kept one, the fitted first one, the command line's) is where the
    // window is, once the window system has it; a place the window system chooses is its own.
    if (windowWatch_ != nullptr && testAttribute(Qt::WA_Moved) && !isMaximized() && !isFullScreen()) {
        windowWatch_->Keep(geometry());
    }
}

void CMainFrame::FitFirstPlace() {
    // The first size where the screen's work area holds it (the window system places the window);
    // otherwise the window is made as large as the work area allows, at its top-left corner.
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect available = shown != nullptr ? shown->availableGeometry() : QRect();
    if (available.isEmpty() || (width() <= available.width() && height() <= available.height())) {
        return;
    }
    setGeometry(FitInto(QRect(available.topLeft(), size()), available));
}

void CMainFrame::SaveWorkspace(tov::ISettingsStore& store) const {
    store.WriteString(ProfileSection::Workspace, u"Toolbars", layout_.Encode());
    if (rateAction_ != nullptr) {
        store.WriteBinary(ProfileSection::Workspace, u"PlaybackRateSlider", rateAction_->Settings().Save());
    }
    WorkspacePlacement placement = placement_;
    placement.maximized = isMaximized();
    placement.window = ToScreenRect(isMaximized() || isFullScreen() ? normalGeometry()
                                    : windowWatch_ != nullptr       ? windowWatch_->Place()
                                                                    : geometry());
    for (const auto& [id, pane] : panes_) {
        if (pane->isVisible()) {
            NotePanePlace(pane, placement.panes[id]);
        }
    }
    placement.Save(store);
    // The toolkit's own record of the window's place is no longer kept (it put the window below where it
    // was).
    store.Remove(ProfileSection::Workspace, u"Geometry");
    const QByteArray state = saveState();
    store.WriteBinary(ProfileSection::Workspace, u"Layout", std::vector<uint8_t>(state.begin(), state.end()));
}

void CMainFrame::LoadWorkspace(const tov::ISettingsStore& store, bool restoreLayout) {
    // The buttons first, so that user tool bars exist when the docking layout places them.
    if (const auto text = store.ReadString(ProfileSection::Workspace, u"Toolbars")) {
        ToolbarLayout stored;
        if (stored.Decode(*text)) {
            layout_ = std::move(stored);
            RebuildAllToolbars();
        }
    }
    if (const auto block = store.ReadBinary(ProfileSection::Workspace, u"PlaybackRateSlider");
        block && rateAction_ != nullptr) {
        SliderButtonSettings settings = rateAction_->Settings();
        if (settings.Load(*block)) {
            // The rate's own range and value stay the program's; the look of the control is the user's.
            const SliderButtonSettings fixed = rateAction_->Settings();
            settings.rangeMin = fixed.rangeMin;
            settings.rangeMax = fixed.rangeMax;
            settings.pos = GetAppState().PlaybackRate;
            settings.width = std::clamp(settings.width, 40, 400);
            rateAction_->SetSettings(settings);
        }
    }
    std::vector<int32_t> paneIds;
    for (const auto& [id, pane] : panes_) {
        paneIds.push_back(id);
    }
    const WorkspacePlacement kept = WorkspacePlacement::Load(store, paneIds);
    // The window where it was and as large, all of it on a screen.
    if (!IsEmpty(kept.window)) {
        const QRect window = ToQRect(kept.window);
        setGeometry(FitInto(window, AvailableAround(window)));
        if (kept.maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
    } else if (const auto geometry = store.ReadBinary(ProfileSection::Workspace, u"Geometry")) {
        restoreGeometry(QByteArray(reinterpret_cast<const char*>(geometry->data()),
                                   static_cast<qsizetype>(geometry->size())));
    } else {
        FitFirstPlace();
    }
    if (!restoreLayout) {
        return;
    }
    placement_.panes = kept.panes;
    if (const auto state = store.ReadBinary(ProfileSection::Workspace, u"Layout")) {
        const bool restored = restoreState(
            QByteArray(reinterpret_cast<const char*>(state->data()), static_cast<qsizetype>(state->size())));
        for (const auto& [id, pane] : panes_) {
            WorkspacePlacement::Pane& paneKept = placement_.panes[id];
            if (restored && !pane->isHidden()) {
                // Back shown: it keeps the size and place it had.
                paneKept.placed = true;
            } else if (paneKept.placed) {
                // Back closed: shown again, it takes the size and place it had.
                closedPanes_.insert(id);
            }
        }
    }
    ApplyToolbarLock();
}

// The recycling list: row measuring, the alive range, parking and reuse, and scrolling.
#include "platform/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace pg {

// Shows a long list with few views: only rows within a margin of the viewport are alive, and views
// that leave are parked for reuse. Measuring turns the source's heights into row offsets; a
// refresh compares them with the window at the axis position, parks the rows that left and asks
// the source to fill those that came in. Drags, scroll calls and the late update move the axis
// first and then refresh. A refresh or reload requested while a refresh is running is noted and
// handled by a further pass.
float ListViewDataSource::rowHeight(ListView& list, int) { return list.rowHeight(); }

// A source that is a component is also tracked by reference, so dataSource() turns null once it is
// destroyed; any other source is a plain pointer and must be cleared here before it dies. Setting
// a source loads nothing: the first load comes from ensureLoaded(), and a later swap needs
// reloadData().
void ListView::setDataSource(ListViewDataSource* source) {
    source_ = source;
    auto* c = dynamic_cast<Component*>(source);
    sourceIsComponent_ = c != nullptr;
    sourceOwner_.reset(c);
}

ListViewDataSource* ListView::dataSource() const {
    if (!source_) return nullptr;
    if (sourceIsComponent_ && !sourceOwner_.get()) return nullptr;  // its object is gone
    return source_;
}

// Created on first use and pinned to the viewport's top. A scroll position of 120 lifts it by 120
// units, which brings the row at offset 120 to the top edge.
RectTransform& ListView::content() {
    if (GameObject* c = content_.get()) return RectTransform::of(*c);
    GameObject* c = GameObject::create("Content", &gameObject());
    content_ = c;
    RectTransform& rt = RectTransform::of(*c);
    rt.setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, contentHeight_}, {0, axis_.position()});
    return rt;
}

void ListView::awake() {
    if (!gameObject().getComponent<RectMask>()) gameObject().addComponent<RectMask>();
    content();
}

float ListView::viewportHeight() const { return RectTransform::of(gameObject()).rect().height; }

float ListView::maxScrollPosition() const { return std::max(0.0f, contentHeight_ - viewportHeight()); }

// A row out of range is clamped to the first or last one.
float ListView::rowOffset(int row) const {
    if (offsets_.empty()) return 0;
    return offsets_[static_cast<std::size_t>(std::clamp(row, 0, rowCount() - 1))];
}

void ListView::measureRows() {
    ListViewDataSource* src = dataSource();
    const int n = src ? std::max(0, src->rowCount(*this)) : 0;
    offsets_.assign(static_cast<std::size_t>(n), 0);
    heights_.assign(static_cast<std::size_t>(n), 0);
    float y = 0;
    for (int i = 0; i < n; ++i) {
        float h = src->rowHeight(*this, i);
        // The negated test also catches NaN. Positive heights keep the offsets ascending, as the
        // binary searches in refreshOnce() need.
        if (!(h > 0) || std::isinf(h)) h = rowHeight_;
        offsets_[static_cast<std::size_t>(i)] = y;
        heights_[static_cast<std::size_t>(i)] = h;
        // No spacing follows the last row: heights 40, 60, 40 with spacing 10 give offsets 0, 50,
        // 120 and a content height of 160.
        y += h + (i + 1 < n ? spacing_ : 0);
    }
    contentHeight_ = y;
}

void ListView::placeContent() {
    const float view = viewportHeight();
    axis_.setView(view);
    axis_.setMax(contentHeight_ - view);
    content().setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, contentHeight_}, {0, axis_.position()});
}

// The row must be one that was measured, since the arrays are indexed unchecked.
void ListView::placeRow(GameObject& view, int row) {
    RectTransform& c = content();
    if (view.parent() != &c.gameObject()) view.transform().setParent(&c.transform(), false);
    const auto i = static_cast<std::size_t>(row);
    RectTransform::of(view).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, heights_[i]}, {0, -offsets_[i]});
}

void ListView::park(GameObject& view) {
    // Above the content's top by more than the view and the row: no overscroll reaches it.
    RectTransform& rt = RectTransform::of(view);
    const float h = rt.rect().height;
    rt.setAnchoredPosition({0, 2 * viewportHeight() + h + 1});
    // A parked view keeps no row, though its object stays active.
    if (auto* lr = view.getComponent<ListRow>()) lr->id_.row = -1;
    parked_.emplace_back(&view);
}

// Parks even rows that remain in view, so that each is filled again from the source. Callers
// follow it with refresh(), which brings the rows back.
void ListView::doReload() {
    ListViewDataSource* src = dataSource();
    auto leaving = std::move(alive_);
    alive_.clear();
    for (auto& a : leaving)
        if (GameObject* v = a.view.get()) {
            if (src) src->rowHidden(*this, a.row, v);
            park(*v);
        }
    measureRows();
    loaded_ = true;
    placeContent();
    // The new content may be shorter than the old scroll position.
    if (axis_.position() > axis_.max() || axis_.position() < 0) axis_.clampNow();
}

void ListView::ensureLoaded() {
    if (!loaded_ && dataSource()) reloadData();
}

void ListView::reloadData() {
    if (refreshing_) {
        reloadPending_ = true;
        again_ = true;
        return;
    }
    doReload();
    refresh();
}

void ListView::refresh() {
    if (refreshing_) {
        again_ = true;
        return;
    }
    refreshing_ = true;
    // The limit stops a source that requests a reload from every notice from looping forever; a
    // reload still pending then waits for the next refresh.
    for (int pass = 0; pass < 8; ++pass) {
        again_ = false;
        if (reloadPending_) {
            reloadPending_ = false;
            doReload();
        }
        refreshOnce();
        if (!again_) break;
    }
    refreshing_ = false;
}

void ListView::refreshOnce() {
    ListViewDataSource* src = dataSource();
    placeContent();
    const int n = rowCount();
    const float view = viewportHeight();
    const float top = axis_.position() - margin_;
    const float bottom = axis_.position() + view + margin_;

    // First row whose bottom is below the window's top, last whose top is above its bottom.
    int first = 0, last = -1;
    if (n > 0 && src) {
        // With offsets 0, 50, 120, heights 40, 60, 40 and a window from 45 to 110, the search
        // lands on row 0, whose bottom at 40 is above the window, so first becomes 1. Row 2 starts
        // past 110, so last is 1.
        auto it = std::upper_bound(offsets_.begin(), offsets_.end(), top);
        first = std::max(0, static_cast<int>(it - offsets_.begin()) - 1);
        while (first < n && offsets_[static_cast<std::size_t>(first)] + heights_[static_cast<std::size_t>(first)] <= top)
            ++first;
        auto jt = std::lower_bound(offsets_.begin(), offsets_.end(), bottom);
        last = static_cast<int>(jt - offsets_.begin()) - 1;
    }

    // Kept lists: a drag refreshes every frame. Swapped out while notices run, since a data source
    // may reload (which runs another pass) from inside one.
    std::vector<Alive> keep = std::move(keepScratch_), leaving = std::move(leavingScratch_);
    keep.clear();
    leaving.clear();
    for (auto& a : alive_) {
        if (!a.view.get()) continue;
        (a.row >= first && a.row <= last && a.row < n ? keep : leaving).push_back(a);
    }
    // The kept rows become the alive list before any notice runs, so a source asking from
    // rowHidden no longer finds the leaving ones.
    std::swap(alive_, keep);
    for (auto& a : leaving)
        if (GameObject* v = a.view.get()) {
            if (src) src->rowHidden(*this, a.row, v);
            park(*v);
        }
    keepScratch_ = std::move(keep);
    leavingScratch_ = std::move(leaving);
    for (auto& a : alive_)
        if (GameObject* v = a.view.get()) placeRow(*v, a.row);

    for (int r = first; r <= last && src; ++r) {
        auto pos = std::lower_bound(alive_.begin(), alive_.end(), r, [](const Alive& a, int row) { return a.row < row; });
        if (pos != alive_.end() && pos->row == r) continue;
        GameObject* reused = nullptr;
        // Views destroyed while parked are dropped here.
        while (!parked_.empty() && !reused) {
            reused = parked_.back().get();
            parked_.pop_back();
        }
        if (reused) src->rowRecycled(*this, reused);
        GameObject* v = src->rowView(*this, r, reused);
        // The source may answer with another view; the one it was offered goes back to the pool.
        if (reused && v != reused) parked_.emplace_back(reused);
        // A row without a view stays out of the alive list, so the next refresh asks for it again.
        if (!v) continue;
        placeRow(*v, r);
        ListRow* lr = v->getComponent<ListRow>();
        if (!lr) lr = &v->addComponent<ListRow>();
        // The serial tells two uses of one view apart, even when both show the same row.
        lr->id_ = {r, ++serial_};
        lr->list_ = this;
        pos = std::lower_bound(alive_.begin(), alive_.end(), r, [](const Alive& a, int row) { return a.row < row; });
        alive_.insert(pos, Alive{r, ObjectRef(v)});
        src->rowVisible(*this, r, v);
    }
    // Reported once the rows are in place. A listener that scrolls again from here only causes
    // another pass.
    const float p = axis_.position();
    if (p != lastReported_) {
        lastReported_ = p;
        onScrolled_.invoke(p);
    }
}

void ListView::setScrollPosition(float units) {
    ensureLoaded();
    axis_.setMax(contentHeight_ - viewportHeight());
    axis_.setPosition(units);
    refresh();
}

float ListView::normalizedScrollPosition() const {
    const float m = maxScrollPosition();
    return m > 0 ? mathf::clamp01(axis_.position() / m) : 0;
}

void ListView::setNormalizedScrollPosition(float p) {
    ensureLoaded();
    if (std::isnan(p)) p = 0;
    setScrollPosition(mathf::clamp01(p) * maxScrollPosition());
}

// Puts the row's top offset units below the viewport's top: a row at 120 with offset 20 scrolls to
// 100.
void ListView::scrollToRow(int row, float offset) {
    ensureLoaded();
    setScrollPosition(rowOffset(row) - offset);
}

std::vector<std::pair<int, GameObject*>> ListView::aliveRows() const {
    std::vector<std::pair<int, GameObject*>> out;
    for (auto& a : alive_)
        if (GameObject* v = a.view.get()) out.emplace_back(a.row, v);
    return out;
}

GameObject* ListView::viewForRow(int row) const {
    for (auto& a : alive_)
        if (a.row == row) return a.view.get();
    return nullptr;
}

int ListView::rowOf(const GameObject* view) const { return identityOf(view).row; }

ListRowId ListView::identityOf(const GameObject* view) const {
    if (!view) return {};
    for (auto& a : alive_)
        if (a.view.id() == view->id() && a.view.get())
            if (auto* lr = view->getComponent<ListRow>()) return lr->id_;
    return {};
}

// Lets work that finishes late check that the view still has the binding it started with; an id
// with a negative row never matches.
bool ListView::isCurrent(const GameObject* view, ListRowId id) const {
    return id.row >= 0 && identityOf(view) == id;
}

// Destroyed views may linger in the pool until a refresh pops them, so they are not counted.
int ListView::parkedCount() const {
    int n = 0;
    for (auto& p : parked_)
        if (p.get()) ++n;
    return n;
}

void ListView::onInitializePotentialDrag(UiPointerEvent&) { axis_.stop(); }

void ListView::onBeginDrag(UiPointerEvent& e) {
    ensureLoaded();
    axis_.beginDrag();
    drag_.begin(e.position, transform().lossyScale());
}

void ListView::onDrag(UiPointerEvent& e) {
    if (!axis_.dragging()) return;
    axis_.drag(drag_.offset(e.position, transform().lossyScale()));
    refresh();
}

void ListView::onEndDrag(UiPointerEvent&) { axis_.endDrag(); }

void ListView::lateUpdate() {
    ensureLoaded();
    const float view = viewportHeight();
    axis_.setView(view);
    axis_.setMax(contentHeight_ - view);
    // Unscaled time keeps the scroll moving while game time is paused or slowed.
    const bool moved = axis_.step(Engine::current().time().unscaledDeltaTime);
    // A resized viewport needs other rows even when nothing scrolled.
    if (moved || view != lastViewport_) {
        lastViewport_ = view;
        refresh();
    }
}

}  // namespace pg

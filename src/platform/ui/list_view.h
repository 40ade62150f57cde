// A recycling vertical list: only the rows in view (plus a margin) exist, and row views are reused.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_physics.h"
#include "platform/ui/ui_event.h"

namespace pg {

class ListView;

// Which row a row view shows, and which showing: serial grows every time a view is given a row, so a
// late answer (an image load started for an earlier showing) can tell that the view moved on.
struct ListRowId {
    int row = -1;
    std::uint64_t serial = 0;
    constexpr bool operator==(const ListRowId&) const = default;
};

// Put on every row view by the list.
class ListRow : public Component {
public:
    int row() const { return id_.row; }  // -1 while parked for reuse
    ListRowId id() const { return id_; }
    ListView* list() const { return list_; }

private:
    friend class ListView;
    ListRowId id_;
    ListView* list_ = nullptr;
};

// Answers the list's questions. Heights are in canvas units.
class ListViewDataSource {
public:
    virtual ~ListViewDataSource() = default;
    virtual int rowCount(ListView& list) = 0;
    // Defaults to the list's fixed rowHeight.
    virtual float rowHeight(ListView& list, int row);
    // The view for a row: reuse `reused` when given (a view that showed another row), else make one.
    // The list places it under its content and sizes it; returning null leaves the row empty.
    virtual GameObject* rowView(ListView& list, int row, GameObject* reused) = 0;
    // The view came into the alive range (in view or within the margin), after rowView.
    virtual void rowVisible(ListView&, int, GameObject*) {}
    // The view left the alive range; it is parked for reuse.
    virtual void rowHidden(ListView&, int, GameObject*) {}
    // The parked view is about to be given another row.
    virtual void rowRecycled(ListView&, GameObject*) {}
};

// The list sits on the viewport object (which gets a RectMask) and makes a child "Content" that holds
// the rows. Scroll positions are canvas units from the top: 0 shows row 0 at the top edge. Rows are
// placed edge to edge (plus spacing) across the content's full width. Parked views stay active (so
// their running loads go on) but sit outside the content, where the mask hides them and touches miss.
//
// Notices go out in row order; a data source may reload or scroll from inside one (the list finishes
// its pass and then runs again).
class ListView : public Component, public UiDragHandler {
public:
    void setDataSource(ListViewDataSource* source);
    ListViewDataSource* dataSource() const;

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float h) { rowHeight_ = h > 0 ? h : 1; }
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s > 0 ? s : 0; }
    // Extra distance above and below the view in which rows are kept alive.
    float margin() const { return margin_; }
    void setMargin(float m) { margin_ = m > 0 ? m : 0; }

    // Ask the data source again for the count, the heights and every alive row. The scroll position
    // stays (pulled in when the list got shorter); set another one afterwards if wanted.
    void reloadData();

    float scrollPosition() const { return axis_.position(); }
    void setScrollPosition(float units);
    // 0 top, 1 bottom.
    float normalizedScrollPosition() const;
    void setNormalizedScrollPosition(float p);
    // Row's top edge offset units below the view's top (clamped to the scroll range).
    void scrollToRow(int row, float offset = 0);
    float maxScrollPosition() const;
    float contentHeight() const { return contentHeight_; }
    float viewportHeight() const;

    int rowCount() const { return static_cast<int>(offsets_.size()); }
    float rowOffset(int row) const;  // top of the row from the content's top
    // Alive rows in order, with their views.
    std::vector<std::pair<int, GameObject*>> aliveRows() const;
    GameObject* viewForRow(int row) const;
    // The row a view shows now, or -1.
    int rowOf(const GameObject* view) const;
    ListRowId identityOf(const GameObject* view) const;
    // The view still shows that row and that showing.
    bool isCurrent(const GameObject* view, ListRowId id) const;
    int parkedCount() const;

    RectTransform& content();
    ScrollAxis& physics() { return axis_; }
    UiEvent<float>& onScrolled() { return onScrolled_; }  // scroll position

    void onInitializePotentialDrag(UiPointerEvent& e) override;
    void onBeginDrag(UiPointerEvent& e) override;
    void onDrag(UiPointerEvent& e) override;
    void onEndDrag(UiPointerEvent& e) override;
    void awake() override;
    void lateUpdate() override;

private:
    struct Alive {
        int row;
        ObjectRef view;
    };
    void measureRows();
    void doReload();
    void ensureLoaded();
    void refresh();
    void refreshOnce();
    void placeContent();
    void placeRow(GameObject& view, int row);
    void park(GameObject& view);

    ComponentRef<Component> sourceOwner_;
    ListViewDataSource* source_ = nullptr;
    bool sourceIsComponent_ = false;
    bool reloadPending_ = false;
    ObjectRef content_;
    float rowHeight_ = 100;
    float spacing_ = 0;
    float margin_ = 0;
    std::vector<float> offsets_;
    std::vector<float> heights_;
    float contentHeight_ = 0;
    std::vector<Alive> alive_;  // sorted by row
    std::vector<Alive> keepScratch_, leavingScratch_;
    std::vector<ObjectRef> parked_;
    mutable ScrollAxis axis_;
    ScrollDrag drag_{.vertical = true};
    float lastViewport_ = -1;
    float lastReported_ = -1;
    bool loaded_ = false;
    bool refreshing_ = false;
    bool again_ = false;
    std::uint64_t serial_ = 0;
    UiEvent<float> onScrolled_;
};

}  // namespace pg

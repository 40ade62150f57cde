// The library grid's data source: rows of cells over the tab's display order or the My Work list.
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"

class SimpleDemo : public pg::Component, public pg::ListViewDataSource {
public:
    static constexpr float kRowHeight = 155;

    // The recycling list; its content units are what kRowHeight counts in.
    pg::ListView* scroller = nullptr;
    // One row: numberofCellsPerRow cells under an object carrying a CellView.
    pg::Template cellViewPrefab;
    // Shown over an empty My Work list (or filter), saying how to start a picture; may be absent.
    pg::Text* emptyMessage = nullptr;

    // What the empty line says for each My Work filter (All, In Progress, Completed).
    static const char* emptyLine(int myWorkOption);

    // Sizes the grid for what it is about to show and reloads it at its top. The list asks nothing
    // before the first call, so a screen that is still starting never draws stale rows.
    void loadData();

    float scrollPosition() const;
    void setScrollPosition(float position);

    int rowCount(pg::ListView& list) override;
    float rowHeight(pg::ListView& list, int row) override;
    pg::GameObject* rowView(pg::ListView& list, int row, pg::GameObject* reused) override;
    void rowVisible(pg::ListView& list, int row, pg::GameObject* view) override;
    void rowHidden(pg::ListView& list, int row, pg::GameObject* view) override;
    void rowRecycled(pg::ListView& list, pg::GameObject* view) override;
};

// Grid rows: made from the row template, filled when they come into view, emptied when they leave.
#include "home/simple_demo.h"

#include <string>

#include "core/global_values.h"
#include "home/cell_view.h"

// Feeds a recycling list with rows of picture cells. loadData sizes the grid, registers this
// object as the data source, reloads and returns to the top; the list then calls back for the row
// count, the row views and their filling and emptying. The row count and the choice between
// library and My Work cells both come from GlobalValues, so those must be set before loadData
// runs.
void SimpleDemo::loadData() {
    // Has to precede the reload, because rowCount only hands back the stored numberofRows.
    GlobalValues::requiredNumberofRow();
    if (!scroller) return;
    if (scroller->dataSource() != this) scroller->setDataSource(this);
    scroller->reloadData();
    scroller->setScrollPosition(0);
    if (emptyMessage) {
        const bool empty = GlobalValues::myWork && GlobalValues::totalIcons <= 0;
        emptyMessage->gameObject().setActive(empty);
        if (empty) emptyMessage->setText(emptyLine(GlobalValues::myWorkOption));
    }
}

const char* SimpleDemo::emptyLine(int myWorkOption) {
    switch (myWorkOption) {
    case 1: return "Nothing in progress. Open a picture in the Library and colour a few cells.";
    case 2: return "Nothing finished yet. Colour every cell of a picture to see it here.";
    default: return "Your pictures appear here. Tap a picture in the Library to start colouring.";
    }
}

float SimpleDemo::scrollPosition() const { return scroller ? scroller->scrollPosition() : 0; }

void SimpleDemo::setScrollPosition(float position) {
    if (scroller) scroller->setScrollPosition(position);
}

int SimpleDemo::rowCount(pg::ListView&) { return GlobalValues::numberofRows; }

float SimpleDemo::rowHeight(pg::ListView&, int) { return kRowHeight; }

// Makes a row from the template only when the list offers none to reuse, and leaves its cells to
// rowVisible. The name is written on both paths, since rowHidden renames a view to "parked".
pg::GameObject* SimpleDemo::rowView(pg::ListView& list, int row, pg::GameObject* reused) {
    pg::GameObject* view = reused;
    if (!view) {
        if (!cellViewPrefab) return nullptr;
        view = pg::instantiate(cellViewPrefab, &list.gameObject());
    }
    if (view) view->setName(std::to_string(row));
    return view;
}

void SimpleDemo::rowVisible(pg::ListView&, int row, pg::GameObject* view) {
    auto* cells = view->getComponent<CellView>();
    if (!cells) return;
    if (GlobalValues::myWork)
        cells->myWork(row);
    else
        cells->SetData(row);
}

void SimpleDemo::rowHidden(pg::ListView&, int, pg::GameObject* view) {
    if (auto* cells = view->getComponent<CellView>()) cells->ClearImage();
    // A parked view shows no row; its old number would make two rows of the same name.
    view->setName("parked");
}

void SimpleDemo::rowRecycled(pg::ListView&, pg::GameObject* view) {
    if (auto* cells = view->getComponent<CellView>()) cells->WillRecycle();
}

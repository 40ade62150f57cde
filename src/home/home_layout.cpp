// The home screen in code: canvas, top bar, banner strip, tabs and filters, grid, mode bar, the
// special event panel and the pop-up panels, with their controllers wired.
#include "home/home_layout.h"

#include <memory>
#include <string>

#include "core/category_so.h"
#include "core/daily_picture.h"
#include "core/global_values.h"
#include "core/image_catalogue.h"
#include "game/language.h"
#include "game/layout_kit.h"
#include "game/music_manager.h"
#include "game/page_dots.h"
#include "game/toast.h"
#include "home/animation_manager.h"
#include "home/backup_flow.h"
#include "home/cell_view.h"
#include "home/continue.h"
#include "home/list_manager.h"
#include "home/simple_demo.h"
#include "home/special_event.h"
#include "home/title_animation.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/assets.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "promotion/ads.h"
#include "promotion/custom_ads.h"

namespace {

using pg::Color;
using pg::GameObject;
using pg::Vec2;

// ---- palette ----
const Color kBackground = Color::bytes(252, 246, 236);
// The accent and muted colours also serve as the selected and unselected tab colours, which
// buildHomeScene hands to ListManager before any tab is built.
const Color kInk = Color::bytes(58, 56, 80);
const Color kMuted = Color::bytes(150, 146, 160);
const Color kAccent = Color::bytes(255, 128, 64);
const Color kBlue = Color::bytes(72, 132, 230);
const Color kCard = Color::bytes(255, 255, 255);
const Color kShade = Color(0.08f, 0.07f, 0.12f, 0.6f);

// These heights stack the screen: 150 + 330 + 120 puts the tabs' lower edge at 600 from the top,
// and the mode bar takes 190 at the bottom. The strips and the grid work out their offsets from
// them, so one change moves everything below it.
constexpr float kTopBar = 150;
constexpr float kBannerHeight = 330;
constexpr float kTabBar = 120;
constexpr float kModeBar = 190;

// ---- building blocks ----
using kit::button;
using kit::captionButton;
using kit::image;
using kit::label;
using kit::rect;
using kit::stretched;
using kit::textChild;

// Read at the moment of the tap instead of being captured while building; the click handlers that
// use it test for null first, so a tap without a manager does nothing.
ListManager* lm() { return ListManager::instance; }

// Keeps the object's rect at its parent's size divided by its own scale, so scaled content still
// fills the parent exactly (the grid counts in its own units).
class FitScaled : public pg::Component {
public:
    void awake() override { fit(); }
    // Checked again each frame because the parent's size or this object's scale may change after
    // the first fit.
    void lateUpdate() override { fit(); }
    void fit() {
        auto& rt = pg::RectTransform::of(gameObject());
        auto* parent = rt.parentRect();
        const pg::Vec3 s = transform().localScale();
        // A zero scale cannot be divided by, so the rect keeps its last size until the scale is
        // usable again.
        if (!parent || s.x == 0 || s.y == 0) return;
        const Vec2 size = parent->size();
        // A parent 1000 wide at scale 2 gives a width of 500 units, which is drawn as 1000 again.
        const Vec2 want{size.x / s.x, size.y / s.y};
        // Written only when it differs, so a settled layout is not touched every frame.
        if (rt.sizeDelta() != want) rt.setSizeDelta(want);
    }
};

// ---- pieces ----

// The packaged catalogue, built from the counts the first time a run loads it.
CategorySO* loadCatalogue() {
    // The static owns the catalogue for the rest of the run, since callers get a plain pointer.
    // Once GlobalValues::categorySO is set that one is returned, and nothing is built a second
    // time.
    static std::unique_ptr<CategorySO> so;
    if (GlobalValues::categorySO) return GlobalValues::categorySO;
    so = std::make_unique<CategorySO>();
    so->build();
    return so.get();
}

// Tab and filter tab: a button with its underline as child 0 and its label as child 1, in the
// unselected look.
GameObject* makeTab(GameObject* parent, const std::string& name, const std::string& caption, float width,
                    ListManager& m) {
    GameObject* tab = GameObject::create(name, parent);
    auto& rt = pg::RectTransform::of(*tab);
    rt.place({0, 0.5f}, {width, 96});
    // Fully clear, but it gives the button an area to be touched; the only thing drawn on a tab
    // besides its caption is the underline.
    image(tab, Color(1, 1, 1, 0));
    tab->addComponent<pg::Button>();
    // Made before the label so that it is child 0; buildTabs reaches the underline and the label
    // by position. A tab 270 wide gets an underline of 210.
    auto* underline = rect("underline", tab, {0.5f, 0}, {width - 60, 10}, {0, 6});
    image(underline, kAccent, "UI/RoundedRect");
    underline->setActive(false);
    auto& t = textChild("text", tab, caption, 44, m.unHighlightedColor);
    t.setBestFit(true);
    t.setBestFitRange(24, 44);
    // Unselected tabs sit at 0.95; the selected look is scale 1 with the underline on and the
    // highlight colour, as buildTabs sets it for the first filter.
    tab->transform().setLocalScale({0.95f, 0.95f, 1});
    return tab;
}

// One grid row: three cells, each a button with its picture, a hidden overlay, the new badge, the
// model badge and My Work's progress mark.
GameObject* makeGridRow(GameObject* parent) {
    GameObject* row = GameObject::create("row", parent);
    pg::RectTransform::of(*row).place({0.5f, 1}, {kGridUnitsWide, SimpleDemo::kRowHeight});
    auto& cells = row->addComponent<CellView>();
    const int per = GlobalValues::numberofCellsPerRow;
    for (int j = 0; j < per; ++j) {
        GameObject* cell = GameObject::create("cell", row);
        // Each cell is anchored to its share of the row's width: with three columns, cell 1 runs
        // from 1/3 to 2/3. The size of -6 then leaves 3 units free on each side, so neighbours are
        // 6 apart.
        const float a = static_cast<float>(j) / per, b = static_cast<float>(j + 1) / per;
        pg::RectTransform::of(*cell).setLayout({a, 0}, {b, 1}, {0.5f, 0.5f}, {-6, -6}, {0, 0});
        image(cell, kCard, "UI/RoundedRect");
        // The handler carries no picture number. CellView writes that into the cell's name and the
        // kind into its tag each time the cell is filled.
        button(cell, [] {
            if (lm()) lm()->selection();
        });
        cell->addComponent<CellPress>();
        // The order of creation from here on is the contract with CellView: picture 0, overlay 1,
        // new badge 2, model badge 3, progress mark 4, today badge 5.
        auto& picture = image(stretched("image", cell, 10, 10, 10, 10));
        picture.setPreserveAspect(true);
        // The parts on top of a cell take no touches, so a tap anywhere on it reaches the cell's
        // own button.
        picture.setRaycastTarget(false);
        auto* overlay = stretched("overlay", cell);
        image(overlay, Color(0, 0, 0, 0.35f)).setRaycastTarget(false);
        overlay->setActive(false);
        auto* badge = rect("newBadge", cell, {0, 1}, {52, 26}, {30, -17});
        image(badge, Color::white(), "UI/Library/NewBadge").setRaycastTarget(false);
        badge->setActive(false);
        auto* model = rect("modelBadge", cell, {1, 0}, {38, 38}, {-23, 23});
        image(model, Color::white(), "UI/Library/ModelBadge").setRaycastTarget(false);
        model->setActive(false);
        // My Work's progress: a bar along the bottom while under way, a check badge once done.
        auto* mark = stretched("progressMark", cell);
        // (Grid units: a cell is about 160 wide.)
        auto* bar = kit::uiObject("bar", mark);
        // Anchored along the cell's lower edge and 36 narrower than the cell, which leaves 18
        // units at each side.
        pg::RectTransform::of(*bar).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {-36, 9}, {0, 10});
        image(bar, Color::bytes(225, 225, 232), "UI/RoundedRect").setRaycastTarget(false);
        auto& fill = image(stretched("fill", bar), Color::bytes(90, 200, 120), "UI/RoundedRect");
        // The fill amount that showProgress sets takes effect only on a Filled image; from the
        // left it grows as a bar.
        fill.setType(pg::ImageType::Filled);
        fill.setFillMethod(pg::FillMethod::Horizontal);
        fill.setFillOrigin(pg::fill_origin::Left);
        fill.setRaycastTarget(false);
        // Must stay the mark's second child: showProgress takes child 0 as the bar and child 1 as
        // the check, and leaves both alone when there are fewer than two.
        auto* done = rect("done", mark, {1, 1}, {30, 30}, {-18, -18}, {0.5f, 0.5f});
        image(done, Color::bytes(90, 200, 120), "UI/Circle").setRaycastTarget(false);
        kit::line(stretched("check", done), "\xEF\x80\x8C", 16, Color::white(), pg::Text::kIconFont);
        mark->setActive(false);
        // The picture of the day, first in the library.
        auto* today = rect("todayBadge", cell, {0, 1}, {72, 26}, {44, -19});
        image(today, kAccent, "UI/RoundedRect").setRaycastTarget(false);
        label(stretched("text", today), "Today", 17, Color::white()).setRaycastTarget(false);
        today->setActive(false);
        // Added in column order, because CellView looks up an image by its column number.
        cells.cellViewImages.push_back(&picture);
    }
    // The first two entries only hold the places, as CellView reads the cover from entry 2. If the
    // cover cannot be loaded, that entry is null and the usual grey tile is shown.
    cells.sprites = {nullptr, nullptr, pg::Assets::sprite("UI/Library/Cover")};
    return row;
}

// One row of the special event grid: cells with the picture (child 0) and an overlay (child 1).
GameObject* makeEventRow(GameObject* parent) {
    GameObject* row = GameObject::create("row", parent);
    pg::RectTransform::of(*row).place({0.5f, 1}, {1020, 330});
    const int per = GlobalValues::specialEventCellPerRow;
    for (int j = 0; j < per; ++j) {
        GameObject* cell = GameObject::create("cell", row);
        const float a = static_cast<float>(j) / per, b = static_cast<float>(j + 1) / per;
        // The same split into equal columns as in the library row, with 9 units free on each side
        // of a cell.
        pg::RectTransform::of(*cell).setLayout({a, 0}, {b, 1}, {0.5f, 0.5f}, {-18, -18}, {0, 0});
        image(cell, kCard, "UI/RoundedRect");
        button(cell, nullptr);
        auto& picture = image(stretched("image", cell, 22, 22, 22, 22));
        picture.setPreserveAspect(true);
        picture.setRaycastTarget(false);
        auto* overlay = stretched("overlay", cell);
        image(overlay, Color(0, 0, 0, 0.35f)).setRaycastTarget(false);
        overlay->setActive(false);
    }
    return row;
}

// A panel in the middle of its full-screen backdrop, both hidden; the panel's child 0 is its heading
// (the resume panel relies on its picture frame coming next, as child 1).
GameObject* makePanel(GameObject* canvas, const std::string& name, Vec2 size, const std::string& heading) {
    GameObject* panel = kit::panelOnBackdrop(canvas, name + "Backdrop", name, size, kShade);
    image(panel, kCard, "UI/Panel");
    auto* h = rect("heading", panel, {0.5f, 1}, {size.x - 80, 120}, {0, -90});
    label(h, heading, 64, kInk);
    // Switching off the backdrop hides the panel with it. The panel itself is returned, so whoever
    // shows it has to switch its parent on.
    panel->parent()->setActive(false);
    return panel;
}

void buildTopBar(GameObject* canvas, ListManager& m) {
    GameObject* bar = GameObject::create("topBar", canvas);
    pg::RectTransform::of(*bar).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, kTopBar}, {0, 0});

    // The title: three strokes of paint fill in under the name, then the icon bounces in.
    GameObject* title = rect("title", bar, {0.5f, 0.5f}, {540, 120});
    const Color strokes[] = {Color::bytes(255, 196, 61), Color::bytes(255, 128, 64), Color::bytes(120, 200, 120)};
    for (int i = 0; i < 3; ++i) {
        // The strokes are 136 wide and start 140 apart, at 112, 252 and 392, so a gap of 4 stays
        // between them.
        auto* s = rect("fill" + std::to_string(i), title, {0, 0}, {136, 18}, {112 + 140.0f * i, 6});
        auto& img = image(s, strokes[i], "UI/RoundedRect");
        img.setType(pg::ImageType::Filled);
        img.setFillMethod(pg::FillMethod::Horizontal);
        img.setFillOrigin(pg::fill_origin::Left);
        // They start empty because AnimationManager grows them by 1.9 a second, one after another:
        // a stroke takes about 0.53 seconds and all three about 1.6.
        img.setFillAmount(0);
        img.setRaycastTarget(false);
    }
    // Must be created after the strokes, as AnimationManager takes the last child for the icon and
    // all those before it for fills.
    auto* icon = rect("icon", title, {0, 0.5f}, {96, 96}, {0, 0});
    image(icon, Color::white(), "UI/AppIcon").setRaycastTarget(false);
    // Starts at no size, so nothing is seen of it until the bounce brings it to scale 1.
    icon->transform().setLocalScale({0, 0, 1});
    title->addComponent<AnimationManager>().title = title;

    // The label is the title's neighbour: the title's children are its fills and, last, the icon.
    auto* name = rect("titleText", bar, {0.5f, 0.5f}, {430, 100}, {55, 8});
    auto& t = label(name, "Paint Garage", 64, kInk);
    t.setBestFit(true);
    t.setBestFitRange(36, 64);
    auto& fade = name->addComponent<TitleAnimation>();
    fade.text = &t;
    // The first colour is the one the label already has, so the list begins with what is on the
    // screen.
    fade.colorList = {kInk, Color::bytes(232, 84, 60), Color::bytes(72, 132, 230), Color::bytes(60, 160, 90)};

    auto& event = captionButton("eventButton", bar, {0, 0.5f}, {150, 96}, {30, 0}, "Event", kAccent,
                                [] {
                                    if (lm()) lm()->ToggleEventPanel(true);
                                },
                                40);
    event.gameObject().addComponent<Continue>();
    captionButton("OpenTutorial", bar, {1, 0.5f}, {96, 96}, {-140, 0}, "?", kBlue, [] {
        if (lm()) lm()->OpenTutorial();
    });
    auto& gear = captionButton("setting", bar, {1, 0.5f}, {96, 96}, {-30, 0}, "\xEF\x80\x93", kInk, [] {
        if (lm()) lm()->setting();
    });
    // The caption is a glyph of the icon font, so the label that captionButton made has to be
    // switched to that font.
    gear.gameObject().getComponentInChildren<pg::Text>(true)->setFont(pg::Text::kIconFont);
    (void)m;
}

void buildBannerStrip(GameObject* canvas, ListManager& m) {
    GameObject* strip = GameObject::create("HSN", canvas);
    // The size of -40 leaves 20 free at each side, and the offset puts the strip right under the
    // top bar.
    pg::RectTransform::of(*strip).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {-40, kBannerHeight}, {0, -kTopBar});
    auto& pager = strip->addComponent<pg::PagingView>();
    GameObject* content = stretched("Content", strip);
    struct Card {
        const char* heading;
        const char* line;
        Color color;
        std::function<void()> tap;
    };
    // Indexed by page number: entries 0 and 4 stay blank because those pages carry a banner, and
    // the loop moves on before reading them. The taps look up miniGameObject and myWorkObject when
    // they run, since buildModeBar sets both only later.
    const Card cards[] = {
        {},
        {"Special Event", "32 winter pictures to colour", Color::bytes(92, 120, 220), [] { if (lm()) lm()->ToggleEventPanel(true); }},
        {"Car Sort", "Park every car by colour", Color::bytes(60, 170, 120), [] { if (lm()) lm()->MiniGame(lm()->miniGameObject); }},
        {"My Work", "Finish what you started", Color::bytes(240, 150, 60), [] { if (lm()) lm()->myWork(lm()->myWorkObject); }},
        {},
        {"How to play", "Tap a number, then tap its cells", Color::bytes(200, 90, 140), [] { if (lm()) lm()->OpenTutorial(); }},
    };
    for (int p = 0; p < 6; ++p) {
        GameObject* page = stretched(std::to_string(p), content);
        if (p == 0 || p == 4) {
            // Banner slot s lives on page 0 (s = 0) or page 4 (the others), named after its slot.
            const int s = p == 0 ? 0 : 1;
            GameObject* b = stretched(std::to_string(s), page, 10, 10, 10, 10);
            // The image gets no sprite here, only its place; its button leads to customAdselection
            // whichever banner it turns out to be.
            auto& img = image(b, Color::white());
            img.setPreserveAspect(true);
            button(b, [] {
                if (lm()) lm()->customAdselection();
            });
            continue;
        }
        const Card& c = cards[p];
        GameObject* card = stretched("card", page, 10, 10, 10, 10);
        image(card, c.color, "UI/RoundedRect");
        button(card, c.tap);
        label(rect("heading", card, {0.5f, 0.5f}, {900, 110}, {0, 50}), c.heading, 76, Color::white());
        label(rect("line", card, {0.5f, 0.5f}, {900, 80}, {0, -50}), c.line, 44, Color(1, 1, 1, 0.9f));
    }
    m.HSN = &pager;
    // One record for each of the two banner slots, both starting at 0.
    m.adsCellRecord.assign(2, 0);
}

void buildTabs(GameObject* canvas, ListManager& m) {
    GameObject* bar = GameObject::create("tabBar", canvas);
    // Starts 480 below the top, which is the top bar's 150 plus the banner strip's 330.
    pg::RectTransform::of(*bar).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, kTabBar}, {0, -kTopBar - kBannerHeight});

    GameObject* strip = stretched("scrollRect", bar);
    auto& scroll = strip->addComponent<pg::ScrollView>();
    GameObject* list = GameObject::create("categoryList", strip);
    // Fixed to the left edge, so the list grows to the right as tabs are added. The width of 100
    // is only a start: fitting to the content replaces it.
    pg::RectTransform::of(*list).setLayout({0, 0}, {0, 1}, {0, 0.5f}, {100, 0}, {0, 0});
    auto& row = list->addComponent<pg::LinearLayout>();
    row.setFitContent(true);
    row.setSpacing(6);
    row.setPadding(20, 0, 20, 0);
    scroll.setContent(&pg::RectTransform::of(*list));
    // The strip fades out at its right edge, so a tab cut by the edge reads as "more this way".
    auto& fade = image(rect("moreTabs", strip, {1, 0.5f}, {140, kTabBar}, {0, 0}, {1, 0.5f}), kBackground, "UI/EdgeFade");
    // Without this the fade would catch the touches meant for the tab that lies under it.
    fade.setRaycastTarget(false);
    if (fade.sprite()) fade.sprite()->texture()->setWrapMode(pg::WrapMode::Clamp);  // no seam from the far end

    // Shares the bar with the category strip. Three filters of 330, two gaps of 10 and 30 of
    // padding at each end make 1070, which just fits a width of 1080, so this row needs no
    // scrolling.
    GameObject* filters = stretched("myWorkList", bar);
    auto& frow = filters->addComponent<pg::LinearLayout>();
    frow.setSpacing(10);
    frow.setPadding(30, 0, 30, 0);
    const char* names[] = {"All", "In Progress", "Completed"};
    for (int i = 0; i < 3; ++i) {
        GameObject* tab = makeTab(filters, names[i], names[i], 330, m);
        tab->getComponent<pg::Button>()->onClick().addListener([] {
            if (lm()) lm()->myWorkOptionSelection();
        });
        // The first filter starts out as the chosen one; makeTab builds them all in the unselected
        // look.
        if (i == 0) {
            tab->transform().setLocalScale({1, 1, 1});
            tab->child(0)->setActive(true);
            tab->child(1)->getComponent<pg::Text>()->setColor(m.highightedColor);
        }
    }
    filters->setActive(false);

    m.categoryList = list;
    m.scrollRect = &scroll;
    m.myWorkList = filters;
    // The template is stored in the manager and run after this function has ended, so it holds a
    // pointer to the manager itself. The tab colours are read when a tab is made, which means they
    // must be set before that.
    ListManager* owner = &m;
    m.tabTemplate = pg::Template{"tab", [owner](GameObject* parent) { return makeTab(parent, "tab", "", 270, *owner); }};
}

void buildGrid(GameObject* canvas, ListManager& m) {
    // The insets are left, bottom, right, top: 12, 200, 12 and 610, so the grid keeps 10 clear of
    // the mode bar and of the tabs.
    GameObject* area = stretched("gridArea", canvas, 12, kModeBar + 10, 12, kTopBar + kBannerHeight + kTabBar + 10);
    auto& fade = area->addComponent<pg::OpacityGroup>();
    // The "category" state: the grid fades in as a tab is chosen.
    auto& animator = area->addComponent<pg::Animator>();
    pg::OpacityGroup* group = &fade;
    // The opacity starts at 0.35 rather than 0, so the grid never blinks out completely; halfway
    // through it is 0.675.
    animator.addState({"category", 0.25f, false, [group](float t) { group->setAlpha(0.35f + 0.65f * t); }, ""});
    // Runs on real time, so the fade also finishes while game time is slowed or stopped.
    animator.setUseUnscaledTime(true);
    m.UIAnimator = &animator;

    GameObject* grid = GameObject::create("simpleDemo", area);
    auto& rt = pg::RectTransform::of(*grid);
    // The height of 400 only holds until FitScaled sizes the rect to its parent.
    rt.setLayout({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kGridUnitsWide, 400}, {0, 0});
    // 1080 less the two side insets of 12 leaves 1056, and dividing by kGridUnitsWide makes the
    // row's units span exactly that. A change to the insets above has to be repeated here.
    const float scale = (1080.0f - 24.0f) / kGridUnitsWide;
    grid->transform().setLocalScale({scale, scale, 1});
    // Added after the scale is set, because its first fit divides the parent's size by that scale.
    grid->addComponent<FitScaled>();
    // A clear image catches touches between the cells, so a drag can start anywhere on the grid.
    image(grid, Color(1, 1, 1, 0));
    auto& list = grid->addComponent<pg::ListView>();
    list.setRowHeight(SimpleDemo::kRowHeight);
    list.setMargin(SimpleDemo::kRowHeight);
    auto& demo = grid->addComponent<SimpleDemo>();
    demo.scroller = &list;
    // Rows are made by the template when they are asked for, so no row exists yet when this
    // function returns.
    demo.cellViewPrefab = pg::Template{"CellView", [](GameObject* parent) { return makeGridRow(parent); }};
    // Placed under the area and not under the grid, so its size and font are in canvas units and
    // are not enlarged by the grid's scale.
    auto& empty = label(rect("emptyMessage", area, {0.5f, 1}, {860, 260}, {0, -120}), "", 50, kMuted);
    empty.setWrap(true);
    empty.gameObject().setActive(false);
    demo.emptyMessage = &empty;
    m.simpleDemo = &demo;
}

void buildModeBar(GameObject* canvas, ListManager& m) {
    GameObject* bar = GameObject::create("modeBar", canvas);
    pg::RectTransform::of(*bar).setLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, kModeBar}, {0, 0});
    image(bar, kCard);
    struct Mode {
        const char* name;
        const char* caption;
        const char* glyph;
        // The address of the manager's own pointer, so that one loop can fill three different
        // members.
        pg::Button** field;
    };
    const Mode modes[] = {{"libraryObject", "Library", "\xEF\x80\x8A", &m.libraryObject},
                          {"myWorkObject", "My Work", "\xEF\x80\x84", &m.myWorkObject},
                          {"MiniGame", "Car Sort", "\xEF\x86\xB9", &m.miniGameObject}};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = GameObject::create(modes[i].name, bar);
        // Each button takes a third of the bar, with 10 free on every side.
        pg::RectTransform::of(*b).setLayout({i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
        image(b, Color(1, 1, 1, 0));
        // The caption is the first child, as the mode switches expect.
        auto* caption = rect("text", b, {0.5f, 0}, {330, 64}, {0, 14});
        label(caption, modes[i].caption, 44, m.unHighlightedColor);
        auto* glyph = rect("icon", b, {0.5f, 1}, {330, 76}, {0, -14});
        label(glyph, modes[i].glyph, 60, m.unHighlightedColor).setFont(pg::Text::kIconFont);
        auto& btn = b->addComponent<pg::Button>();
        // Captured by value, so each handler can pass its own button to the mode switch long after
        // the loop has ended.
        pg::Button* self = &btn;
        if (i == 0) btn.onClick().addListener([self] { if (lm()) lm()->Library(self); });
        if (i == 1) btn.onClick().addListener([self] { if (lm()) lm()->myWork(self); });
        if (i == 2) btn.onClick().addListener([self] { if (lm()) lm()->MiniGame(self); });
        *modes[i].field = &btn;
    }
}

void buildSpecialEvent(GameObject* canvas, SpecialEvent& se) {
    GameObject* panel = stretched("specialEventPanel", canvas);
    image(panel, Color::bytes(232, 240, 255));
    auto* header = GameObject::create("header", panel);
    // The header is 300 tall and the scroll area below keeps 310 clear at the top, which leaves a
    // gap of 10 between them.
    pg::RectTransform::of(*header).setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 300}, {0, 0});
    image(header, Color::bytes(92, 120, 220));
    label(rect("heading", header, {0.5f, 1}, {800, 110}, {0, -60}), "Special Event", 72, Color::white());
    auto* total = rect("totalText", header, {0.5f, 0}, {440, 70}, {-230, 30});
    auto& tt = label(total, "", 46, Color::white());
    auto* done = rect("compeletedText", header, {0.5f, 0}, {440, 70}, {230, 30});
    auto& dt = label(done, "", 46, Color::white());
    captionButton("CloseEventPanel", header, {0, 1}, {110, 96}, {40, -66}, "\xEF\x81\x93", Color(1, 1, 1, 0.25f), [] {
        if (lm()) lm()->ToggleEventPanel(false);
    }).gameObject().getComponentInChildren<pg::Text>(true)->setFont(pg::Text::kIconFont);

    auto* view = stretched("eventScroll", panel, 0, 0, 0, 310);
    // Clear but touchable, so a drag may also begin in the space around the cells.
    image(view, Color(1, 1, 1, 0));
    auto& scroller = view->addComponent<pg::ScrollView>();
    auto* content = GameObject::create("eventContent", view);
    auto& crt = pg::RectTransform::of(*content);
    // The content hangs from the top edge and starts 100 tall; the fitted column then grows
    // downwards with the rows added to it.
    crt.setLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0});
    auto& col = content->addComponent<pg::LinearLayout>();
    col.setAxis(pg::LinearLayout::Axis::Vertical);
    col.setFitContent(true);
    col.setPadding(0, 30, 0, 20);
    scroller.setAxis(pg::ScrollView::Axis::Vertical);
    scroller.setContent(&crt);

    // Begins both moved aside to kHiddenX and switched off, so showing it takes two steps:
    // switching it on and bringing it back into place.
    panel->transform().setLocalPosition({SpecialEvent::kHiddenX, 0, 0});
    panel->setActive(false);
    se.specialEventPanel = panel;
    se.eventContent = content;
    se.rowTemplate = pg::Template{"eventRow", [](GameObject* parent) { return makeEventRow(parent); }};
    se.totalText = &tt;
    se.compeletedText = &dt;
}

// The image is handed back through image_, which refers to a member of the manager. That member
// must be set, since the manager swaps the on and off sprites through it.
pg::Button& switchRow(GameObject* panel, const std::string& name, const std::string& caption, float y,
                      pg::UiImage*& image_, std::function<void()> fn) {
    label(rect(name + "Label", panel, {0.5f, 1}, {400, 100}, {-160, y}), caption, 52, kInk, pg::TextAnchor::MiddleLeft);
    GameObject* sw = rect(name, panel, {0.5f, 1}, {150, 100}, {220, y});
    auto& img = image(sw, Color::white());
    img.setPreserveAspect(true);
    image_ = &img;
    return button(sw, std::move(fn));
}

void buildPanels(GameObject* canvas, ListManager& m) {
    // Settings: music, sound, the track chooser and the social controls.
    GameObject* settings = makePanel(canvas, "settingPanel", {900, 1540}, "Settings");
    // Rows are 100 tall and 110 apart, at -240, -350 and then -460 for the language; a further row
    // would have to push down everything from there on.
    switchRow(settings, "musicImage", "Music", -240, m.musicImage, [] { if (lm()) lm()->musicController(); });
    switchRow(settings, "soundImage", "Sound", -350, m.soundImage, [] { if (lm()) lm()->soundController(); });
    // The language: its own name on a button that steps to the next one.
    label(rect("languageLabel", settings, {0.5f, 1}, {330, 100}, {-195, -460}), "Language", 52, kInk, pg::TextAnchor::MiddleLeft);
    GameObject* languageButton = rect("language", settings, {0.5f, 1}, {360, 96}, {180, -460});
    image(languageButton, Color::bytes(244, 240, 250), "UI/RoundedRect");
    m.languageText = &label(stretched("text", languageButton, 20, 0, 20, 0), "", 44, kInk);
    m.languageText->setTranslated(language::name());
    m.languageText->setBestFit(true);
    // The insets leave 320 of the button's 360 for the name, so a long one shrinks as far as size
    // 30 to fit.
    m.languageText->setBestFitRange(30, 44);
    button(languageButton, [] { if (lm()) lm()->languageController(); });
    label(rect("tracksLabel", settings, {0.5f, 1}, {720, 80}, {0, -570}), "Music track", 46, kMuted);
    GameObject* chooser = rect("MusicCollection", settings, {0.5f, 1}, {720, 330}, {0, -660});
    for (int i = 0; i < 3; ++i) {
        // The options are 110 apart, so three of them take 320 of the chooser's 330. Names count
        // from 0 while the caption counts from 1: option "0" reads "Track 1".
        GameObject* option = rect(std::to_string(i), chooser, {0.5f, 1}, {720, 100}, {0, -110.0f * i});
        image(option, Color::bytes(244, 240, 250), "UI/RoundedRect");
        label(stretched("text", option, 40, 0, 120, 0), "", 46, kInk, pg::TextAnchor::MiddleLeft)
            .setText("Track {0}", {std::to_string(i + 1)});
        auto* box = rect("box", option, {1, 0.5f}, {70, 70}, {-60, 0});
        image(box, Color::white(), "UI/RoundedRect").setRaycastTarget(false);
        auto* tick = stretched("tick", box);
        label(tick, "\xEF\x80\x8C", 48, kAccent).setFont(pg::Text::kIconFont);
        // All ticks start hidden, so none is marked until the manager shows the one that is
        // chosen.
        tick->setActive(false);
        button(option, [] { if (lm()) lm()->BGMusicSelection(); });
    }
    m.MusicCollection = chooser;
    // The player's work kept in one file, and taken back from one.
    captionButton("backUp", settings, {0.5f, 0}, {405, 110}, {-210, 400}, "Back up", kBlue, [] { home_backup::backUp(); }, 40);
    // The returned text is dropped on purpose: whatever there was to tell has already been posted
    // as a toast. The two buttons, 405 wide and centred at -210 and 210, leave 15 between them and
    // end level with the row below.
    captionButton("restore", settings, {0.5f, 0}, {405, 110}, {210, 400}, "Restore", kBlue, [] { home_backup::restoreFromAlbum(); }, 40);
    // The three social controls, and the rating panel (rate, or write to us).
    // One size for the row, the one that fits its longest caption.
    constexpr int kSocialFont = 36;
    // Four buttons 195 wide and centred 210 apart leave gaps of 15 and span 825 of the panel's
    // 900, so a fifth would not fit in this row.
    captionButton("rateUs", settings, {0.5f, 0}, {195, 110}, {-315, 250}, "Rate", kBlue, [] { if (lm()) lm()->rateUs(); }, kSocialFont);
    captionButton("likeUs", settings, {0.5f, 0}, {195, 110}, {-105, 250}, "Like", kBlue, [] { if (lm()) lm()->likeUs(); }, kSocialFont);
    captionButton("shareUs", settings, {0.5f, 0}, {195, 110}, {105, 250}, "Share", kBlue, [] { if (lm()) lm()->shareUs(); }, kSocialFont);
    captionButton("openRatingPanel", settings, {0.5f, 0}, {195, 110}, {315, 250}, "Feedback", kBlue,
                  [] { if (lm()) lm()->openRatingPanel(); }, kSocialFont);
    captionButton("closeSetting", settings, {0.5f, 0}, {420, 120}, {0, 100}, "Done", kAccent, [] {
        if (lm()) lm()->closepanel(lm()->settingPanel);
    });
    m.settingPanel = settings;

    // How to play: the tutorial pages in a pager.
    GameObject* tutorial = makePanel(canvas, "TutorialPanel", {920, 1200}, "How to play");
    GameObject* pagerObject = rect("pager", tutorial, {0.5f, 0.5f}, {820, 640}, {0, 30});
    auto& tutorialPager = pagerObject->addComponent<pg::PagingView>();
    GameObject* pages = stretched("Content", pagerObject);
    // The number of pages has to match the 4 given to createPageDots, and pictures "UI/Tutorial/0"
    // to "UI/Tutorial/3" have to exist for them.
    for (int i = 0; i < 4; ++i) {
        auto& img = image(stretched(std::to_string(i), pages), Color::white(), ("UI/Tutorial/" + std::to_string(i)).c_str());
        img.setPreserveAspect(true);
    }
    createPageDots(tutorial, tutorialPager, 4, {0.5f, 0.5f}, {0, -330}, kAccent);
    captionButton("closeTutorial", tutorial, {0.5f, 0}, {420, 120}, {0, 110}, "Got it", kAccent, [] {
        if (lm()) lm()->closepanel(lm()->TutorialPanel);
    });
    m.TutorialPanel = tutorial;

    GameObject* rating = makePanel(canvas, "ratingPanel", {880, 700}, "Enjoying Paint Garage?");
    label(rect("line", rating, {0.5f, 0.5f}, {760, 160}, {0, 40}), "Tell us what you think!", 48, kMuted);
    captionButton("yesRating", rating, {0.5f, 0}, {340, 120}, {-190, 110}, "Rate us", kAccent, [] { if (lm()) lm()->yesRating(); });
    captionButton("noRating", rating, {0.5f, 0}, {340, 120}, {190, 110}, "Feedback", kBlue, [] { if (lm()) lm()->noRating(); });
    m.ratingPanel = rating;

    GameObject* exit = makePanel(canvas, "exitPanel", {820, 560}, "Leave the garage?");
    captionButton("yes", exit, {0.5f, 0}, {300, 120}, {-170, 100}, "Quit", kMuted, [] { if (lm()) lm()->yes(); });
    captionButton("no", exit, {0.5f, 0}, {300, 120}, {170, 100}, "Stay", kAccent, [] { if (lm()) lm()->no(); });
    m.exitPanel = exit;

    // Resume: child 1's child 0 shows the picture. Heading, picture and buttons stack from the top
    // down with a gap between each, so the picture never runs under a button.
    GameObject* resume = makePanel(canvas, "resumePanel", {900, 1160}, "Your picture");
    // Created straight after makePanel so that it becomes child 1, and its first child must stay
    // the picture: the resume panel finds both by position.
    GameObject* frame = rect("preview", resume, {0.5f, 1}, {580, 580}, {0, -230});
    image(frame, Color::bytes(244, 240, 250), "UI/RoundedRect");
    auto& shown = image(stretched("image", frame, 30, 30, 30, 30));
    shown.setPreserveAspect(true);
    captionButton("continueColoring", resume, {0.5f, 0}, {640, 120}, {0, 190}, "Continue", kAccent, [] { if (lm()) lm()->continueColoring(); });
    // A finished picture is looked at or replayed, not continued: these two take the top row then.
    auto& view = captionButton("viewColoring", resume, {0.5f, 0}, {310, 120}, {-165, 190}, "View", kAccent, [] { if (lm()) lm()->continueColoring(); });
    auto& replay = captionButton("replayColoring", resume, {0.5f, 0}, {310, 120}, {165, 190}, "Replay", kAccent, [] { if (lm()) lm()->replayColoring(); });
    // Two buttons of 310 centred at -165 and 165 reach from -320 to 320, the same 640 as
    // "Continue", so the row is switched between one wide button and two halves. "View" runs
    // continueColoring too; only "Replay" goes another way.
    view.gameObject().setActive(false);
    replay.gameObject().setActive(false);
    captionButton("restartColoring", resume, {0.5f, 0}, {310, 110}, {-165, 50}, "Restart", kBlue, [] { if (lm()) lm()->restartColoring(); });
    captionButton("deleteImage", resume, {0.5f, 0}, {310, 110}, {165, 50}, "Delete", Color::bytes(225, 80, 80), [] { if (lm()) lm()->deleteImage(); });
    captionButton("closeResume", resume, {1, 1}, {90, 90}, {-70, -70}, "\xEF\x80\x8D", kMuted, [] {
        if (lm()) lm()->closepanel(lm()->resumePanel);
    }).gameObject().getComponentInChildren<pg::Text>(true)->setFont(pg::Text::kIconFont);
    m.resumePanel = resume;
}

}  // namespace

void buildHomeScene(pg::Scene&) {
    // The day's picture is made behind the loader, once a day (then read from the data folder).
    daily::showToday();
    auto* cameraObject = GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto& camera = cameraObject->addComponent<pg::Camera>();
    camera.setOrthographic(true);
    camera.setBackgroundColor(kBackground);

    // Cells turn list positions into picture numbers through this component's instance; without
    // one they use the position itself as the number.
    GameObject::create("ImageTrackList")->addComponent<ImageTrackList>();
    // The run's persistent ad object comes from the first screen that starts.
    promotion::addMyAds(GameObject::create("MyAds"));

    auto* controller = GameObject::create("ListManager");
    auto& m = controller->addComponent<ListManager>();
    // The catalogue and colours are set before the build functions run, because makeTab and
    // buildModeBar read the manager's colours while they build.
    m.categorySO = loadCatalogue();
    m.highightedColor = kAccent;
    m.unHighlightedColor = kMuted;
    // Off comes first and on second, so a setting of 0 or 1 can serve as the index; the sound
    // sprites below keep the same order.
    m.musicSprites = {pg::Assets::sprite("UI/Switch/MusicOff"), pg::Assets::sprite("UI/Switch/MusicOn")};
    m.soundSprites = {pg::Assets::sprite("UI/Switch/SoundOff"), pg::Assets::sprite("UI/Switch/SoundOn")};
    m.musicTemplate = pg::Template{"Music", [](GameObject* parent) { return createMusicObject(parent); }};
    // The parent is ignored, because the object is kept when the scene changes and must not hang
    // from something that goes away with this one.
    m.analyticsTemplate = pg::Template{"Analytics", [](GameObject*) {
                                           auto* o = GameObject::create("Analytics");
                                           pg::Engine::current().keepAcrossScenes(o);
                                           return o;
                                       }};

    auto* canvasObject = GameObject::create("Canvas");
    canvasObject->addComponent<pg::Canvas>();
    // Built first, so that everything added to the canvas later lies over it.
    image(stretched("Background", canvasObject), kBackground);
    buildTopBar(canvasObject, m);
    buildBannerStrip(canvasObject, m);
    buildTabs(canvasObject, m);
    buildGrid(canvasObject, m);
    buildModeBar(canvasObject, m);

    auto& se = GameObject::create("SpecialEvent")->addComponent<SpecialEvent>();
    buildSpecialEvent(canvasObject, se);
    // Comes after the special event, so that the pop-up panels lie over its full-screen panel.
    buildPanels(canvasObject, m);
    if (auto* icon = GameObject::create("Appicon", canvasObject)) {
        pg::RectTransform::of(*icon).place({0.5f, 0.5f}, {10, 10});
        // Clear and switched off as well: the object is never seen and serves to hold the app
        // icon's sprite for the manager.
        auto& img = image(icon, Color(1, 1, 1, 0), "UI/AppIcon");
        img.setRaycastTarget(false);
        icon->setActive(false);
        m.Appicon = &img;
    }
    // The house tiles of this screen stay hidden; the banner strip carries the promotion here.
    auto& ourAds = GameObject::create("OurAds")->addComponent<OurAds>();
    // Both tiles need an object even though neither is shown, as OurAds is given them by pointer.
    ourAds.Home_ad = rect("Home_ad", canvasObject, {0.5f, 0.5f}, {400, 400});
    ourAds.Screen_ad = rect("Screen_ad", canvasObject, {0.5f, 0.5f}, {400, 400});
    // Over the title, between the event button and the help button: the one strip with no control.
    createToast(canvasObject, {0.5f, 1}, {600, 110}, {0, -20});
}

// One row of the library grid: its cells show pictures and voxel models of the tab, or My Work entries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/event_system.h"
#include "platform/ui/list_view.h"

namespace pg {
class Sprite;
class UiImage;
}  // namespace pg

// A picture not yet started shows the tile of its grey sprite (home/library_tile.h), a little cool
// so it reads as waiting for colour. Every other image is untinted.
inline constexpr pg::Color kGreyPictureTint{0.92f, 0.94f, 1, 1};

// The row's children are its cells, one per column. A cell is a button whose children are
// 0 the picture image, 1 an overlay kept hidden, 2 the new badge, 3 the model badge, 4 My Work's
// progress mark (a bar while under way, a check once done); its name is the
// picture or model number (its list index in My Work) and its tag "Untagged" or "Voxel".
class CellView : public pg::Component {
public:
    // The picture image of each column (child 0 of each cell).
    std::vector<pg::UiImage*> cellViewImages;
    // Configured sprites; entry 2 is the cover shown on some pictures not yet started.
    std::vector<std::shared_ptr<pg::Sprite>> sprites;
    // The running image load of each column (a sequence handle), 0 when none.
    std::vector<std::uint64_t> coroutine;

    void awake() override;

    // Library row: entries numberofCellsPerRow x row + j of the shown tab's display order.
    void SetData(int row);
    void SetImage(pg::GameObject* go, int imageIndex, int category, int subIndex);
    void SetVoxel(pg::GameObject* go, int imageIndex, int category, int subIndex);
    // My Work row, newest entry first.
    void myWork(int index);
    void ClearImage();
    // The row view is about to show another row: its loads must not land there.
    void WillRecycle();
    // Reads a file image in a later frame; when it arrives it fills the cache slot (cat != -1) and,
    // if the row still shows what it showed when asked, the image.
    pg::Sequence LoadSprite(std::string path, pg::UiImage* requiredImage, int cat, int index);
    // Waits for the day's picture (made a few steps a frame) and then fills the cell, if the row
    // still shows it.
    pg::Sequence WaitForDay(int day, pg::GameObject* go, int column, int subIndex);
    // Makes a catalogue tile once the frame's image budget allows (the image shows its placeholder
    // until then), then lands it as LoadSprite does, tinted.
    pg::Sequence MakeSprite(std::function<std::shared_ptr<pg::Sprite>()> make, pg::UiImage* requiredImage, int cat,
                            int index, pg::Color tint);
    void ScaleReset(pg::GameObject* Cell);

    // The library cache slot loadedSprites[c][i]; null when the cache or the slot does not exist.
    static std::shared_ptr<pg::Sprite>* cacheSlot(int category, int index);
    // Whether the plain grey sprite "List/c/Grey/m" exists (a replaced picture has only the "n" one).
    // Asked once per picture and run; forgetAssetProbes starts over.
    static bool hasPlainGreySprite(int category, int model);
    static void forgetAssetProbes();
    // The grey, colour and voxel catalogue sprites, pixel-crisp.
    static std::shared_ptr<pg::Sprite> greySprite(int category, int model);
    static std::shared_ptr<pg::Sprite> colorSprite(int category, int model);
    static std::shared_ptr<pg::Sprite> voxelSprite(int category, int voxelModel);

private:
    pg::GameObject* cell(int column) const;
    void startLoad(int column, std::string url, int cat, int index);
    // shows: the tile lands on the column's image (else only in the cache slot).
    void startMake(int column, std::function<std::shared_ptr<pg::Sprite>()> make, int cat, int index, pg::Color tint,
                   bool shows = true);
    void landSprite(const std::shared_ptr<pg::Sprite>& sprite, pg::UiImage* requiredImage, int cat, int index,
                    pg::ListRowId asked, pg::Color tint);
    void stopLoad(int column);
};

// Tapping a cell shrinks it a little; letting go springs it back (CellView::ScaleReset).
class CellPress : public pg::Component, public pg::UiPointerDownHandler, public pg::UiPointerUpHandler {
public:
    void onPointerDown(pg::UiPointerEvent& e) override;
    void onPointerUp(pg::UiPointerEvent& e) override;
};

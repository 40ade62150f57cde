// The special event: a panel of 32 pictures of their own category that slides in over the library.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"

namespace pg {
class Text;
class UiImage;
}  // namespace pg
class ImageRequest;

class SpecialEvent : public pg::Component {
public:
    static inline SpecialEvent* instance = nullptr;

    // Local x 0 when shown, kHiddenX when slid away.
    static constexpr float kHiddenX = 1200;

    pg::GameObject* specialEventPanel = nullptr;
    pg::GameObject* eventContent = nullptr;  // its children are the rows
    pg::Template rowTemplate;                // specialEventCellPerRow cells; cell child 0 image, 1 overlay
    pg::Text* totalText = nullptr;
    pg::Text* compeletedText = nullptr;

    // A second controller removes itself. The first installs the scene loader's panel opener and the
    // artwork layer's cell refresh, and removes them when it goes.
    void awake() override;
    void start() override;
    void onDestroy() override;

    void InitSpecialEventScroller();
    void UpdateImages(int totalCells);
    void UpdateImage(int cellName);
    pg::Sequence loadingSprite(std::shared_ptr<ImageRequest> request, pg::UiImage* requiredImage);
    void SpecialEventImageSelection();
    void OpenEventPanel(bool withAnimation);
    void CloseEventPanel();
    // The panel is up, or coming in (not on its way out).
    bool shown() const;
    void CloseEventGoMain();

    // The cell of picture m, or null.
    pg::GameObject* cellOf(int m) const;

private:
    pg::Sequence waitForHome();
    void counters();
    void setCellImage(int m);

    bool closing_ = false;  // sliding out

    // One running preview load per picture: a newer image of the cell wins over an older load.
    std::unordered_map<int, std::uint64_t> loads_;
    bool installed_ = false;
};

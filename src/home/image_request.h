// Image files asked for now and read in a later frame, a few per frame, for previews and thumbnails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image/image.h"

namespace pg {
class Sprite;
}

// One request for a "file://" URL (or a plain absolute path). It is read when polled in a frame after
// the one that asked, within the frame's budget: a screen full of previews spreads its reads over
// frames instead of stalling one. A missing, unreadable or undecodable file finishes as failed.
class ImageRequest {
public:
    // Reads per frame, across all requests and the library tiles made through takeTurn.
    static constexpr int kReadsPerFrame = 3;

    static std::shared_ptr<ImageRequest> get(std::string url);
    // Takes one of this frame's reads for other image work (a catalogue tile decoded and made);
    // false once the frame's budget is spent.
    static bool takeTurn();

    const std::string& url() const { return url_; }
    // True once the file has been read (or failed). Polling does the read when its turn has come.
    bool isDone();
    bool succeeded() const { return image_.has_value(); }
    // The decoded image; empty before done and after a failure.
    const std::optional<pg::Image>& image() const { return image_; }
    // A sprite of the whole image with nearest-neighbour filtering, named after the URL; null on failure.
    std::shared_ptr<pg::Sprite> makeSprite();

    // The local file a "file://" URL names ("file:///a/b" gives "/a/b"); other text is taken as a path.
    static std::string pathOf(std::string_view url);

private:
    explicit ImageRequest(std::string url);
    void read();

    std::string url_;
    std::uint64_t askedFrame_ = 0;
    bool done_ = false;
    std::optional<pg::Image> image_;
};

// "file://" + the data folder's absolute path + "/" + relative.
std::string dataFileUrl(std::string_view relative);

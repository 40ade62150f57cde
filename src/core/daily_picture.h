// The picture of the day: a new vehicle picture every calendar day, drawn from the date alone and kept in the data folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/resources.h"
#include "platform/image/image.h"
#include "platform/services/clock.h"

namespace daily {

// Daily pictures are the pictures of this category, numbered by their day (days since
// 1970-01-01); the pixel-art screen, progress files and records treat them as catalogue pictures.
inline constexpr int kDailyCategory = 31;
inline constexpr int kDaysShown = 30;
// The library tab listing the last kDaysShown days, newest first; it follows "All" in the tab table.
inline constexpr int kDailyTab = 8;
inline constexpr const char* kDailyTabName = "Daily";

int dayNumber(pg::LocalSeconds localTime);
// The day the clock service reads.
int today();

// Cached files, relative to the data folder.
std::string colourFile(int day);  // "Daily/Color/d.png"
std::string greyFile(int day);    // "Daily/Grey/d.png"

// Draws the day's picture spread over steps: one drawing or one comparison with a shipped picture
// of the same size a step, drawing again while the silhouette repeats a shipped one (the shipped
// pictures are read through pg::Resources, as the library reads them).
class Maker {
public:
    explicit Maker(int day);
    ~Maker();
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;
    // True once finished; then picture() holds the colour picture.
    bool step();
    const pg::Image& picture() const;
    int drawings() const { return static_cast<int>(salt_); }

private:
    int day_;
    std::uint64_t salt_ = 0;
    std::optional<pg::Image> candidate_;
    int category_ = 0, model_ = 0;  // the next shipped picture to compare with
    bool done_ = false;
};

// The day's picture is in the data folder: read from the cache, or made at once and stored (both
// files whole and atomically). False (logged) when it could not be stored.
bool ensure(int day);

// Whether the day's picture is in the data folder already.
bool cached(int day);
// The Daily tab's cells ask for their days' pictures here; the pictures are made one at a time, a
// few steps a frame (makeQueued), so scrolling the tab never stalls a frame.
void request(int day);
// Advances the picture being made by at most `steps` steps, once per frame whoever calls; stores
// it when done. The days of the queue stay waiting while none is made.
void makeQueued(int steps);
// Days asked for and not yet made.
int queued();

// The day the library shows as "Today": set when the home screen is built, with that day's picture
// made or read then, so a day that turns while the library runs never points at a picture not yet
// made. Before the first, today().
int shownDay();
// Makes (or finds) today's picture and shows that day from now on; the library's first cell drops
// what it showed before.
void showToday();

// A resource loader that serves "List/31/Color/d" and "List/31/Grey/d" from the cached files (made
// first when missing) and everything else from base.
pg::Resources::FileLoader servingDaily(pg::Resources::FileLoader base);

}  // namespace daily

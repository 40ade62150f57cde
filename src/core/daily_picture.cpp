// The picture of the day: the content generator's drawing, checked against the shipped pictures, cached.
#include "core/daily_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "pictures/pictures.h"
#include "platform/core/engine.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"

namespace daily {

int dayNumber(pg::LocalSeconds localTime) {
    return static_cast<int>(localTime >= 0 ? localTime / pg::kSecondsPerDay : -((-localTime + pg::kSecondsPerDay - 1) / pg::kSecondsPerDay));
}

int today() { return dayNumber(pg::Services::clock().now()); }

std::string colourFile(int day) { return "Daily/Color/" + std::to_string(day) + ".png"; }
std::string greyFile(int day) { return "Daily/Grey/" + std::to_string(day) + ".png"; }

namespace {

constexpr int kLibraryCategories = 7;
// A drawing that still repeats a shape after this many is kept: the generator's own limit.
constexpr std::uint64_t kTries = 64;

}  // namespace

Maker::Maker(int day) : day_(day) {}
Maker::~Maker() = default;

bool Maker::step() {
    if (done_) return true;
    if (!candidate_) {
        candidate_ = assetgen::pics::dailyPicture(day_, salt_++);
        category_ = model_ = 0;
        return false;
    }
    // The next shipped picture of the candidate's size.
    while (category_ < kLibraryCategories) {
        if (model_ >= GlobalValues::totalModels[static_cast<std::size_t>(category_)]) {
            ++category_;
            model_ = 0;
            continue;
        }
        const std::string path = "List/" + std::to_string(category_) + "/Color/" + std::to_string(model_++);
        const auto bytes = pg::Resources::instance().loadBytes(path, {".png"});
        if (!bytes) continue;
        const auto size = pg::readPngSize(*bytes);
        if (!size || size->width != candidate_->width() || size->height != candidate_->height()) continue;
        const auto shipped = pg::decodePng(*bytes);
        if (shipped && assetgen::pics::sameShape(*shipped, *candidate_) && salt_ < kTries) candidate_.reset();
        return false;
    }
    done_ = true;
    return true;
}

const pg::Image& Maker::picture() const { return *candidate_; }

namespace {

// Both files whole and atomically, the grey first: the colour file is what makes the cache count as there.
bool store(int day, const Maker& maker) {
    auto& data = dataFolder();
    const auto colour = pg::encodePng(maker.picture());
    const auto grey = pg::encodePng(assetgen::pics::greyPicture(maker.picture()));
    if (colour.empty() || grey.empty() || !data.writeFileAtomic(greyFile(day), grey) || !data.writeFileAtomic(colourFile(day), colour)) {
        pg::log::error("the picture of day " + std::to_string(day) + " could not be stored");
        return false;
    }
    pg::log::info("picture of day " + std::to_string(day) + " made in " + std::to_string(maker.drawings()) + " drawings");
    return true;
}

struct Queue {
    std::vector<int> days;  // oldest request first
    std::unique_ptr<Maker> maker;
    int making = 0;
    std::uint64_t frame = ~std::uint64_t{0};
};
Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

// Days seen made since the home screen was built: a cell shown again asks the folder nothing (and
// allocates nothing), and a cache cleared under a running library is found again on the next visit.
namespace {
bool inFolder(int day) {
    auto& data = dataFolder();
    return data.exists(colourFile(day)) && data.exists(greyFile(day));
}
struct Made {
    const void* folder = nullptr;
    std::vector<int> days;
};
Made& madeDays() {
    static Made made;
    return made;
}
}  // namespace

bool cached(int day) {
    auto& made = madeDays();
    if (made.folder != &dataFolder()) {
        made.folder = &dataFolder();
        made.days.clear();
    }
    if (std::find(made.days.begin(), made.days.end(), day) != made.days.end()) return true;
    if (!inFolder(day)) return false;
    made.days.push_back(day);
    return true;
}

bool ensure(int day) {
    if (inFolder(day)) return true;
    Maker maker(day);
    while (!maker.step()) {
    }
    return store(day, maker);
}

void request(int day) {
    auto& q = queue();
    if ((q.maker && q.making == day) || std::find(q.days.begin(), q.days.end(), day) != q.days.end()) return;
    q.days.push_back(day);
}

int queued() {
    const auto& q = queue();
    return static_cast<int>(q.days.size()) + (q.maker ? 1 : 0);
}

void makeQueued(int steps) {
    auto& q = queue();
    const std::uint64_t frame = pg::Engine::current().time().frameCount;
    if (q.frame == frame) return;
    q.frame = frame;
    for (int s = 0; s < steps; ++s) {
        if (!q.maker) {
            // A day made meanwhile (its cell opened it) needs nothing more.
            while (!q.days.empty() && cached(q.days.front())) q.days.erase(q.days.begin());
            if (q.days.empty()) return;
            q.making = q.days.front();
            q.days.erase(q.days.begin());
            q.maker = std::make_unique<Maker>(q.making);
        }
        if (q.maker->step()) {
            store(q.making, *q.maker);
            q.maker.reset();
        }
    }
}

namespace {
std::optional<int> gShownDay;
}  // namespace

int shownDay() { return gShownDay.value_or(today()); }

void showToday() {
    madeDays().days.clear();
    const int day = today();
    ensure(day);
    // The cells hold positions (days ago): a new day moves every picture one along, and a day set
    // back or forward by more, all of them.
    const bool moved = day != shownDay();
    gShownDay = day;
    for (int i = 0; i < (moved ? kDaysShown : 1); ++i) artwork::clearLibraryCacheSlot(kDailyCategory, i);
}

pg::Resources::FileLoader servingDaily(pg::Resources::FileLoader base) {
    return [base = std::move(base)](std::string_view path, const std::vector<std::string>& exts) -> std::optional<std::vector<std::uint8_t>> {
        const std::string prefix = "List/" + std::to_string(kDailyCategory) + "/";
        if (path.starts_with(prefix)) {
            const std::string_view rest = path.substr(prefix.size());
            const bool colour = rest.starts_with("Color/"), grey = rest.starts_with("Grey/");
            const std::string_view digits = rest.substr(colour ? 6 : grey ? 5 : 0);
            int day = 0;
            bool ok = (colour || grey) && !digits.empty() && digits.size() <= 6;
            for (char c : digits) {
                ok = ok && c >= '0' && c <= '9';
                day = day * 10 + (c - '0');
            }
            // A started picture of a day whose cache is gone (a restored backup, a cleared folder) is
            // drawn again: the date alone gives the same picture.
            if (ok && !dataFolder().exists(colourFile(day))) ensure(day);
            if (ok) return dataFolder().readFile(colour ? colourFile(day) : greyFile(day), artwork::kStoredImageByteLimit);
        }
        return base ? base(path, exts) : std::nullopt;
    };
}

}  // namespace daily

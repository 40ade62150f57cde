// Backups: the zip written through minizip in memory, every entry checked before anything is merged.
#include "core/backup.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/artwork_files.h"
#include "core/colouring_order.h"
#include "core/picture_import.h"
#include "core/preference_keys.h"
#include "core/progress_entry.h"
#include "core/save_transaction.h"
#include "platform/core/journal.h"
#include "platform/image/png_codec.h"
#include "platform/services/services.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/json_reader.h"

namespace backup {

namespace {

// ---- what each stored file and record belongs to ----

// A picture (voxel false) or a voxel model; imported pictures are pictures of their category.
struct WorkId {
    bool voxel = false;
    int category = 0;
    int number = 0;
    auto operator<=>(const WorkId&) const = default;
};
enum class FileRole { Colour, Preview, Order, Thumbnail, ImportColour, ImportGrey };
enum class KeyRole { Percent, State, Material, Colour, Opened };

// The way back from classifyFile: work and role give the stored name. restore() changes the number
// in a WorkId and calls this, which is how a renumbered picture's files land under their new
// names. The import roles use the number alone, as those files have no category in their path.
std::string fileFor(const WorkId& w, FileRole role) {
    switch (role) {
        case FileRole::Colour: return artwork::colorProgressFile(w.category, w.number);
        case FileRole::Preview: return artwork::previewFile(w.category, w.number);
        case FileRole::Order: return colouring_order::orderFile(w.category, w.number);
        case FileRole::Thumbnail: return artwork::voxelThumbnailFile(w.category, w.number);
        case FileRole::ImportColour: return picture_import::colourFile(w.number);
        case FileRole::ImportGrey: return picture_import::greyFile(w.number);
    }
    return {};
}

struct KeyOf {
    WorkId work;
    KeyRole role = KeyRole::Percent;
    int colour = 0;       // KeyRole::Colour
    std::string version;  // KeyRole::Opened
};

KeyOf keyOf(WorkId work, KeyRole role, int colour = 0, std::string version = {}) {
    KeyOf k;
    k.work = work;
    k.role = role;
    k.colour = colour;
    k.version = std::move(version);
    return k;
}

std::string keyFor(const KeyOf& k) {
    const auto& w = k.work;
    switch (k.role) {
        case KeyRole::Percent: return w.voxel ? keys::voxelProgress(w.category, w.number) : keys::progress(w.category, w.number);
        case KeyRole::State: return keys::voxelState(w.category, w.number);
        case KeyRole::Material: return keys::voxelMaterial(w.category, w.number);
        case KeyRole::Colour: return keys::voxelColor(w.category, w.number, k.colour);
        case KeyRole::Opened: return keys::openedUnderVersion(k.version, w.category, w.number);
    }
    return {};
}

// Strict decimal numbers, as the game writes them: no sign, no leading zero, six digits at most.
std::optional<int> number(std::string_view s) {
    // Six digits at most keeps the result at 999999 or less, so the sum below cannot overflow. "0"
    // and "42" pass; "", "042", "+4" and "1234567" do not.
    if (s.empty() || s.size() > 6 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Gives at least one part and keeps empty ones: "a//b" becomes "a", "" and "b", and "" becomes one
// empty part. The parts are views into s, so its characters must outlive them.
std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t i = s.find(at, start);
        parts.push_back(s.substr(start, i == std::string_view::npos ? std::string_view::npos : i - start));
        if (i == std::string_view::npos) return parts;
        start = i + 1;
    }
}

// Every candidate is checked by naming it again: only the game's own spelling of a name is taken.
std::optional<std::pair<WorkId, FileRole>> classifyFile(std::string_view name) {
    const auto parts = split(name, '/');
    std::optional<std::pair<WorkId, FileRole>> found;
    auto stem = [](std::string_view file, std::string_view ext) -> std::string_view {
        return file.ends_with(ext) ? file.substr(0, file.size() - ext.size()) : std::string_view();
    };
    if (parts.size() == 3 && parts[0] == "List") {
        const auto c = number(parts[1]);
        const std::string_view s = stem(parts[2], ".png");
        // The trailing c tells the colour layer from the preview: "List/3/12c.png" is the colour
        // layer of picture 12 in category 3, "List/3/12.png" its preview. A stem of just "c"
        // leaves "", which number() refuses.
        if (c && s.ends_with('c')) {
            if (auto m = number(s.substr(0, s.size() - 1))) found = {{{false, *c, *m}, FileRole::Colour}};
        } else if (c) {
            if (auto m = number(s)) found = {{{false, *c, *m}, FileRole::Preview}};
        }
    } else if (parts.size() == 4 && parts[0] == "List" && parts[2] == "Voxel") {
        if (auto c = number(parts[1]), v = number(stem(parts[3], ".png")); c && v) found = {{{true, *c, *v}, FileRole::Thumbnail}};
    } else if (parts.size() == 3 && parts[0] == "Order") {
        if (auto c = number(parts[1]), m = number(stem(parts[2], ".order")); c && m) found = {{{false, *c, *m}, FileRole::Order}};
    } else if (parts.size() == 3 && parts[0] == "Import" && (parts[1] == "Color" || parts[1] == "Grey")) {
        if (auto m = number(stem(parts[2], ".png")))
            found = {{{false, picture_import::kImportedCategory, *m}, parts[1] == "Color" ? FileRole::ImportColour : FileRole::ImportGrey}};
    }
    if (found && fileFor(found->first, found->second) != name) return std::nullopt;
    return found;
}

// "c-m" (and "c-v-k" for a colour) after a one-letter prefix.
std::optional<KeyOf> classifyKey(std::string_view key) {
    std::optional<KeyOf> found;
    auto numbers = [](std::string_view s, std::size_t count) -> std::optional<std::vector<int>> {
        const auto parts = split(s, '-');
        if (parts.size() != count) return std::nullopt;
        std::vector<int> out;
        for (auto p : parts) {
            auto n = number(p);
            if (!n) return std::nullopt;
            out.push_back(*n);
        }
        return out;
    };
    // The shortest key known here has four characters, as in "P1-2". The test also keeps key[0]
    // from being read on an empty key.
    if (key.size() < 4) return std::nullopt;
    const std::string_view rest = key.substr(1);
    // The first letter alone does not decide. "CompletedImages" starts with C, but its rest is not
    // three numbers, so found stays empty and restore() counts the key among the general records.
    switch (key[0]) {
        case 'P': if (auto n = numbers(rest, 2)) found = keyOf(WorkId{false, (*n)[0], (*n)[1]}, KeyRole::Percent); break;
        case 'V': if (auto n = numbers(rest, 2)) found = keyOf(WorkId{true, (*n)[0], (*n)[1]}, KeyRole::Percent); break;
        case 'S': if (auto n = numbers(rest, 2)) found = keyOf(WorkId{true, (*n)[0], (*n)[1]}, KeyRole::State); break;
        case 'M': if (auto n = numbers(rest, 2)) found = keyOf(WorkId{true, (*n)[0], (*n)[1]}, KeyRole::Material); break;
        case 'C': if (auto n = numbers(rest, 3)) found = keyOf(WorkId{true, (*n)[0], (*n)[1]}, KeyRole::Colour, (*n)[2]); break;
        default: break;
    }
    if (!found) {
        // "<version>N<c>-<m>": the picture was opened under that version.
        const std::size_t n = key.rfind('N');
        // For "1.2N3-45" the version is "1.2", the category 3 and the number 45. Without an N, or
        // with the N at the front, version is empty and the key is not recognised.
        const std::string_view version = key.substr(0, n == std::string_view::npos ? 0 : n);
        if (n != std::string_view::npos && !version.empty() &&
            std::all_of(version.begin(), version.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
            if (auto nums = numbers(key.substr(n + 1), 2))
                found = keyOf(WorkId{false, (*nums)[0], (*nums)[1]}, KeyRole::Opened, 0, std::string(version));
    }
    if (found && keyFor(*found) != key) return std::nullopt;
    return found;
}

// ---- zip in memory ----

struct MemoryFile {
    const std::uint8_t* data = nullptr;  // reading
    std::vector<std::uint8_t>* out = nullptr;  // writing
    std::size_t size = 0;
    std::size_t pos = 0;
    bool failed = false;
};

// Nothing is opened: opaque is the MemoryFile set in memoryFunctions, and returning it makes it
// the stream handed to the other callbacks.
voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    const std::size_t n = f->pos >= f->size ? 0 : std::min<std::size_t>(size, f->size - f->pos);
    if (n) std::memcpy(buf, (f->out ? f->out->data() : f->data) + f->pos, n);
    f->pos += n;
    return static_cast<uLong>(n);
}
uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    if (!f->out) return 0;
    // Grows only past the end. A write before the end replaces bytes in place, which minizip needs
    // when it goes back to an entry's header to fill in the checksum and sizes.
    if (f->pos + size > f->out->size()) f->out->resize(f->pos + size);
    std::memcpy(f->out->data() + f->pos, buf, size);
    f->pos += size;
    f->size = f->out->size();
    return size;
}
ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->pos; }
long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = f->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = f->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    // offset is tested alone first: base and offset are then both at most size, so their sum
    // cannot wrap. Seeking exactly to the end is allowed, one byte beyond is not. offset is
    // unsigned, so a step backwards arrives as a huge value and is refused.
    if (offset > f->size || base + offset > f->size) return -1;
    f->pos = static_cast<std::size_t>(base + offset);
    return 0;
}
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->failed ? 1 : 0; }

// Only the address of file goes into the table, so file must live until the zip handle is closed.
zlib_filefunc64_def memoryFunctions(MemoryFile& file) {
    zlib_filefunc64_def def{};
    def.zopen64_file = memOpen;
    def.zread_file = memRead;
    def.zwrite_file = memWrite;
    def.ztell64_file = memTell;
    def.zseek64_file = memSeek;
    def.zclose_file = memClose;
    def.zerror_file = memError;
    def.opaque = &file;
    return def;
}

bool addEntry(zipFile zf, const std::string& name, std::span<const std::uint8_t> bytes, bool compress) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2000;  // a fixed date: the same work gives the same archive
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, compress ? Z_DEFLATED : 0,
                              compress ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK)
        return false;
    const bool written = bytes.empty() || zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The close stands first in the && so that it runs even after a failed write; the entry would
    // otherwise stay open.
    return zipCloseFileInZip(zf) == ZIP_OK && written;
}

// ---- records as JSON ----

std::string recordsJson(const std::vector<Record>& records) {
    nlohmann::json list = nlohmann::json::array();
    for (const Record& r : records) {
        // Each record becomes two members, the key and the value under the name of its kind, such
        // as {"key": "P3-12", "float": 25.0}. parseRecords insists on that count, and the member's
        // name carries the kind, so an int 5 and a float 5 stay distinct.
        nlohmann::json j{{"key", r.key}};
        if (r.kind == pg::PreferenceKind::Int) j["int"] = r.intValue;
        else if (r.kind == pg::PreferenceKind::Float) j["float"] = r.floatValue;
        else j["string"] = r.stringValue;
        list.push_back(std::move(j));
    }
    return list.dump();
}

// All or nothing: one bad record gives nullopt and read() then refuses the backup, so restore()
// never works from a partial list.
std::optional<std::vector<Record>> parseRecords(const std::vector<std::uint8_t>& bytes) {
    auto doc = pg::parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!doc || !doc->is_array()) return std::nullopt;
    std::vector<Record> out;
    std::set<std::string, std::less<>> seen;
    for (const auto& j : *doc) {
        if (!j.is_object() || j.size() != 2 || !j.contains("key") || !j["key"].is_string()) return std::nullopt;
        Record r;
        r.key = j["key"].get<std::string>();
        // insert().second is false for a key seen before. Two values under one key leave no rule
        // for choosing between them, so a duplicate refuses the whole list.
        if (r.key.empty() || r.key.size() > 256 || !seen.insert(r.key).second) return std::nullopt;
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative
        // and look like a control character.
        if (std::any_of(r.key.begin(), r.key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return std::nullopt;
        if (j.contains("int")) {
            if (!pg::json_detail::assignInteger(j["int"], r.intValue)) return std::nullopt;
            r.kind = pg::PreferenceKind::Int;
        } else if (j.contains("float") && j["float"].is_number()) {
            // Read as a double and bounded before the cast: a value beyond float's range, about
            // 3.4e38, has no defined conversion, and 3.0e38 stays below that.
            const double d = j["float"].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return std::nullopt;
            r.kind = pg::PreferenceKind::Float;
            r.floatValue = static_cast<float>(d);
        } else if (j.contains("string") && j["string"].is_string()) {
            r.kind = pg::PreferenceKind::String;
            r.stringValue = j["string"].get<std::string>();
        } else {
            return std::nullopt;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// ---- reading: safety first, then the layout ----

// A name that stays inside the archive's own tree: relative, no "." or ".." segment, no empty one,
// plain characters (no backslash, colon or control character that another system reads as a path).
bool plainEntryName(std::string_view name) {
    if (name.empty() || name.size() > 512) return false;
    // Splitting also catches slashes at either end: "/a" and "a/" both give an empty part, so
    // absolute names and directory entries are refused.
    for (const auto part : split(name, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                            c == '-' || c == '_';
            if (!ok) return false;
        }
    }
    return true;
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Read refused(const std::string& why, const char* message = kRefused) {
    pg::log::error("backup refused: " + why);
    return {std::nullopt, message};
}

int colouredCells(const pg::Image& layer) {
    int n = 0;
    // The threshold is the one combineRows uses for the preview, so a cell counts here when its
    // colour shows there.
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) n += layer.getPixel(x, y).a > 0.5f ? 1 : 0;
    return n;
}

std::optional<int> colouredCells(std::span<const std::uint8_t> png) {
    const auto size = pg::readPngSize(png);
    // The header's size is tested before decodePng, so a small file cannot claim a huge image.
    // Nullopt means the layer cannot be used, while a readable layer with nothing coloured gives
    // 0; the callers treat the two differently.
    if (!size || size->width > artwork::kStoredImageSideLimit || size->height > artwork::kStoredImageSideLimit) return std::nullopt;
    auto image = pg::decodePng(png);
    if (!image) return std::nullopt;
    return colouredCells(*image);
}

}  // namespace

Contents collect() {
    Contents c;
    c.gameVersion = pg::Services::app().version();
    for (const std::string& name : dataFolder().findFiles("")) {
        // Files not named by the game's patterns are left out, because read() refuses a whole
        // archive over a single unknown name.
        if (!classifyFile(name)) continue;
        if (auto bytes = dataFolder().readFile(name, kMaxEntryBytes)) c.files.emplace(name, std::move(*bytes));
    }
    auto& store = pg::PreferenceStore::current();
    for (const std::string& key : store.keys()) {
        const auto kind = store.kindOf(key);
        if (!kind) continue;
        Record r;
        r.key = key;
        r.kind = *kind;
        if (*kind == pg::PreferenceKind::Int) r.intValue = store.getInt(key);
        else if (*kind == pg::PreferenceKind::Float) r.floatValue = store.getFloat(key);
        else r.stringValue = store.getString(key);
        c.records.push_back(std::move(r));
    }
    return c;
}

std::vector<std::uint8_t> write(const Contents& contents) {
    std::vector<std::uint8_t> out;
    MemoryFile file;
    file.out = &out;
    auto def = memoryFunctions(file);
    zipFile zf = zipOpen2_64("backup", APPEND_STATUS_CREATE, nullptr, &def);
    if (!zf) return {};
    const nlohmann::json manifest{{"format", contents.format}, {"game", contents.gameVersion},
                                  {"files", contents.files.size()}, {"records", contents.records.size()}};
    const std::string m = manifest.dump(), r = recordsJson(contents.records);
    auto text = [](const std::string& s) { return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
    bool ok = addEntry(zf, kManifestEntry, text(m), true) && addEntry(zf, kRecordsEntry, text(r), true);
    // Pictures are PNGs already: deflating them again buys nothing.
    for (const auto& [name, bytes] : contents.files)
        ok = ok && addEntry(zf, kFilesPrefix + name, bytes, !name.ends_with(".png"));
    // zipClose writes the central directory through memWrite, so out is a complete archive only
    // after it. It runs after a failed entry too, to release the handle, and its own failure makes
    // the result empty.
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    if (!ok) {
        pg::log::error("backup: the archive could not be made");
        return {};
    }
    return out;
}

// Works in three passes: the entries are checked and inflated in memory, then the manifest and
// records are parsed, then the file entries are matched to known names and their pictures checked.
// A failure returns through refused() without contents, and nothing stored on the device is
// changed here.
Read read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxArchiveBytes) return refused("the file is too large");
    MemoryFile file;
    file.data = bytes.data();
    file.size = bytes.size();
    auto def = memoryFunctions(file);
    unzFile uf = unzOpen2_64("backup", &def);
    if (!uf) return refused("not a zip archive, or a damaged one");
    // Closes the archive on each return below. def and file are declared earlier, so they are
    // destroyed after closer and still exist when unzClose runs.
    struct Closer {
        unzFile f;
        ~Closer() { unzClose(f); }
    } closer{uf};
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) return refused("damaged archive directory");
    // This is the count the archive states. The loop counts the entries it really walks and
    // applies the same limit, so a wrong count here does not lift it.
    if (global.number_entry > kMaxEntries) return refused("too many entries (" + std::to_string(global.number_entry) + ")");

    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::set<std::string> foldedNames;
    std::uint64_t total = 0;
    std::size_t count = 0;
    for (int rc = unzGoToFirstFile(uf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(uf)) {
        if (rc != UNZ_OK) return refused("damaged archive directory");
        if (++count > kMaxEntries) return refused("too many entries");
        unz_file_info64 info{};
        char nameBuf[600];
        if (unzGetCurrentFileInfo64(uf, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof nameBuf)
            return refused("damaged or overlong entry name");
        const std::string name(nameBuf, info.size_filename);
        // The name was taken by its stated length. A zero byte inside makes strlen shorter than
        // that, and such a name is refused because C code would see only its first part.
        if (std::strlen(nameBuf) != name.size() || !plainEntryName(name)) return refused("entry name \"" + name + "\" leaves the backup");
        // Made on a system that keeps file modes (the high byte of "made by"): a link is refused.
        const unsigned mode = static_cast<unsigned>(info.external_fa >> 16) & 0170000u;
        // A "made by" of 3 stands for Unix, where the upper half of external_fa holds the mode and
        // the mask keeps its file type. 0100000 is a regular file, 0120000 a symbolic link; zero
        // means no type was recorded, and passes.
        if ((info.version >> 8) == 3 && mode != 0 && mode != 0100000u) return refused("entry \"" + name + "\" is a link or device");
        if (!foldedNames.insert(folded(name)).second) return refused("entry \"" + name + "\" twice");
        if (info.flag & 1) return refused("encrypted entry \"" + name + "\"");
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return refused("unknown packing of \"" + name + "\"");
        // These sizes come from the directory, so they are tested before a buffer is allocated.
        // The limit for one entry comes first and keeps total + size from wrapping. The extra 4096
        // leaves room for tiny entries, whose ratio says little.
        if (info.uncompressed_size > kMaxEntryBytes || total + info.uncompressed_size > kMaxTotalBytes ||
            info.uncompressed_size > info.compressed_size * kMaxInflation + 4096)
            return refused("entry \"" + name + "\" would inflate to " + std::to_string(info.uncompressed_size) + " bytes");
        total += info.uncompressed_size;
        // Never more than the directory promised is read: a lying size is damage, not a bigger buffer.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(info.uncompressed_size) + 1);
        if (unzOpenCurrentFile(uf) != UNZ_OK) return refused("entry \"" + name + "\" cannot be opened");
        // The buffer has one byte more than the directory promised. For a promise of 10 it holds
        // 11: a longer entry fills all 11, got becomes 11 and the size test below fails without
        // reading further.
        std::size_t got = 0;
        int n = 0;
        while (got < data.size() &&
               (n = unzReadCurrentFile(uf, data.data() + got, static_cast<unsigned>(std::min<std::size_t>(data.size() - got, 1 << 20)))) > 0)
            got += static_cast<std::size_t>(n);
        // Closing is also the checksum test: minizip reports a CRC mismatch here once the entry
        // has been read to its end.
        const int closed = unzCloseCurrentFile(uf);
        if (n < 0 || got != info.uncompressed_size || closed != UNZ_OK)
            return refused("entry \"" + name + "\" is damaged (size or checksum)");
        data.resize(got);
        entries.emplace(name, std::move(data));
    }

    Read result;
    Contents c;
    const auto manifestAt = entries.find(kManifestEntry);
    if (manifestAt == entries.end()) return refused("no manifest");
    const auto& mb = manifestAt->second;
    auto manifest = pg::parseJson(std::string_view(reinterpret_cast<const char*>(mb.data()), mb.size()));
    if (!manifest || !manifest->is_object() || !manifest->contains("format") ||
        !pg::json_detail::assignInteger((*manifest)["format"], c.format) || c.format < 1)
        return refused("damaged manifest");
    if (c.format > kFormat) return refused("format " + std::to_string(c.format) + " is newer than this game's", kNewer);
    if (manifest->contains("game") && (*manifest)["game"].is_string()) c.gameVersion = (*manifest)["game"].get<std::string>();

    const auto recordsAt = entries.find(kRecordsEntry);
    if (recordsAt == entries.end()) return refused("no records");
    auto records = parseRecords(recordsAt->second);
    if (!records) return refused("damaged records");
    c.records = std::move(*records);
    for (auto& [name, data] : entries) {
        if (name == kManifestEntry || name == kRecordsEntry) continue;
        const std::string_view inner = std::string_view(name).substr(std::strlen(kFilesPrefix));
        const auto kind = name.starts_with(kFilesPrefix) ? classifyFile(inner) : std::nullopt;
        if (!kind) return refused("unknown entry \"" + name + "\"");
        // Every picture this game writes is a PNG of a sensible size; the colour layers are decoded,
        // as restoring compares them cell by cell.
        if (kind->second != FileRole::Order) {
            const auto size = pg::readPngSize(data);
            if (!size || size->width > artwork::kStoredImageSideLimit || size->height > artwork::kStoredImageSideLimit)
                return refused("\"" + name + "\" is not a picture of this game");
        }
        // The test is on the optional, not on the count: a layer with 0 coloured cells passes, and
        // only one that does not decode is refused. restore() relies on this when it dereferences
        // the count without a test.
        if (kind->second == FileRole::Colour && !colouredCells(data)) return refused("\"" + name + "\" does not decode");
        c.files.emplace(std::string(inner), std::move(data));
    }
    result.contents = std::move(c);
    return result;
}

namespace {

// One side's picture or model, as restoring weighs it.
struct Work {
    // Both members point into the Contents that read() returned, so that must stay alive and
    // unchanged while a Work is in use.
    std::map<FileRole, const std::vector<std::uint8_t>*> files;
    std::vector<std::pair<KeyOf, const Record*>> records;
};

float percentOf(const Work& w) {
    for (const auto& [k, r] : w.records)
        if (k.role == KeyRole::Percent && r->kind == pg::PreferenceKind::Float) return r->floatValue;
    return -1;
}

// (coloured cells, percent) here, -1 for what is missing or unreadable.
std::pair<int, float> localWeight(const WorkId& id, bool& unreadable) {
    auto& store = pg::PreferenceStore::current();
    const std::string pkey = keyFor(keyOf(id, KeyRole::Percent));
    const float percent = store.kindOf(pkey) == pg::PreferenceKind::Float ? store.getFloat(pkey) : -1;
    // Voxel models have no colour layer, so both sides weigh -1 cells and the percent alone
    // decides.
    if (id.voxel) return {-1, percent};
    const std::string file = fileFor(id, FileRole::Colour);
    auto bytes = dataFolder().readFile(file, kMaxEntryBytes);
    if (!bytes) {
        // A failed read of a file that exists marks it unreadable, and restore() then keeps it
        // aside before replacing it. A file that is just absent leaves the flag false.
        unreadable = dataFolder().exists(file);
        return {-1, percent};
    }
    const auto cells = colouredCells(*bytes);
    unreadable = !cells;
    return {cells.value_or(-1), percent};
}

// Imported pictures are numbered on each device: one that meets another picture under its number
// here gets a free number, with every file and record of it. Key -1 holds the next free number, for
// the import's number file, when any was renumbered.
std::map<int, int> importNumbers(const Contents& backup, int& renumbered) {
    auto& data = dataFolder();
    std::map<int, int> importNumber;
    // Starting above both sides' numbers keeps a new number from meeting a picture here or another
    // one in the backup. If nextNumber() is 5 and the backup holds 3 and 7, next is 8; a clash on
    // 3 moves that picture to 8 and leaves 9 as the next free number.
    int next = picture_import::nextNumber();
    for (const auto& [name, bytes] : backup.files)
        if (auto k = classifyFile(name); k && k->second == FileRole::ImportColour) next = std::max(next, k->first.number + 1);
    for (const auto& [name, bytes] : backup.files) {
        auto k = classifyFile(name);
        if (!k || k->second != FileRole::ImportColour) continue;
        const int m = k->first.number;
        auto here = data.readFile(name, kMaxEntryBytes);
        // The same number with the same bytes is the same picture and keeps its number, as does a
        // picture whose number has no file here. Only differing bytes count as a clash.
        if (here && *here != bytes) {
            importNumber[m] = next++;
            ++renumbered;
        }
    }
    if (renumbered) importNumber[-1] = next;  // the next free number, for the import's number file
    return importNumber;
}

// Counters take the larger; a record only the backup has joins; any other record here stays.
void mergeGeneral(artwork::SaveTransaction& save, const std::vector<const Record*>& general) {
    auto& store = pg::PreferenceStore::current();
    for (const Record* rec : general) {
        // A counter of 4 here and 7 in the backup becomes 7, while 9 here stays 9. A string that
        // exists here stays, and so does a record whose kind differs from the backup's.
        const auto kind = store.kindOf(rec->key);
        if (!kind) {
            if (rec->kind == pg::PreferenceKind::Int) save.setInt(rec->key, rec->intValue);
            else if (rec->kind == pg::PreferenceKind::Float) save.setFloat(rec->key, rec->floatValue);
            else save.setString(rec->key, rec->stringValue);
        } else if (*kind == rec->kind && rec->kind == pg::PreferenceKind::Int && rec->intValue > store.getInt(rec->key)) {
            save.setInt(rec->key, rec->intValue);
        } else if (*kind == rec->kind && rec->kind == pg::PreferenceKind::Float && rec->floatValue > store.getFloat(rec->key)) {
            save.setFloat(rec->key, rec->floatValue);
        }
    }
}

}  // namespace

// Sorts the backup's files and records by the work they belong to, weighs each work against this
// side's, and queues the changes on one SaveTransaction that is committed at the end. read() runs
// first, so a refused archive returns before anything is queued.
Restored restore(std::span<const std::uint8_t> bytes) {
    Restored out;
    Read r = read(bytes);
    if (!r.contents) {
        out.message = r.message;
        return out;
    }
    Contents& backup = *r.contents;
    auto& store = pg::PreferenceStore::current();
    auto& data = dataFolder();

    std::map<int, int> importNumber = importNumbers(backup, out.renumbered);
    // The same mapping must reach files, records and list entries, or a renumbered picture would
    // be split between two numbers.
    auto renumber = [&](WorkId id) {
        if (!id.voxel && id.category == picture_import::kImportedCategory)
            if (auto it = importNumber.find(id.number); it != importNumber.end()) id.number = it->second;
        return id;
    };

    std::map<WorkId, Work> works;
    for (const auto& [name, bytes] : backup.files) {
        const auto k = classifyFile(name);
        works[renumber(k->first)].files[k->second] = &bytes;
    }
    std::vector<const Record*> general;
    const Record* list = nullptr;
    for (const Record& rec : backup.records) {
        // The list is set aside from the general records: mergeGeneral would keep a string that
        // exists here and drop the backup's list.
        if (rec.key == keys::Progress) list = &rec;
        else if (auto k = classifyKey(rec.key)) {
            k->work = renumber(k->work);
            works[k->work].records.push_back({*k, &rec});
        } else general.push_back(&rec);
    }

    artwork::SaveTransaction save;
    for (const auto& [id, work] : works) {
        bool unreadable = false;
        const auto here = localWeight(id, unreadable);
        const std::pair<int, float> there{work.files.contains(FileRole::Colour) ? *colouredCells(*work.files.at(FileRole::Colour)) : -1,
                                          percentOf(work)};
        // Pairs compare by cells first and by percent only on a tie: (120, 40) there beats (100,
        // 90) here, and so does (100, 95). Equal pairs keep this side.
        const bool take = there > here;
        // An imported picture's own files come along whenever they are missing here.
        for (FileRole role : {FileRole::ImportColour, FileRole::ImportGrey})
            if (auto it = work.files.find(role); it != work.files.end() && (take || !data.exists(fileFor(id, role))))
                save.writeFile(fileFor(id, role), *it->second);
        if (!take) {
            if (!work.files.empty() || !work.records.empty()) ++out.picturesKept;
            continue;
        }
        ++out.picturesTaken;
        // The colour file here could not be read and may still hold the player's work, so it is
        // kept aside before another takes its name.
        if (unreadable) save.keepAsideFirst(fileFor(id, FileRole::Colour));
        const auto roles = id.voxel ? std::vector{FileRole::Thumbnail} : std::vector{FileRole::Colour, FileRole::Preview, FileRole::Order};
        for (FileRole role : roles) {
            if (auto it = work.files.find(role); it != work.files.end()) save.writeFile(fileFor(id, role), *it->second);
            else save.removeFile(fileFor(id, role));  // this side's file belongs to the colouring given up
        }
        for (const auto& [k, rec] : work.records) {
            // Built from the parts and not copied from rec->key, because the number may have
            // changed.
            const std::string key = keyFor(k);
            if (rec->kind == pg::PreferenceKind::Int) save.setInt(key, rec->intValue);
            else if (rec->kind == pg::PreferenceKind::Float) save.setFloat(key, rec->floatValue);
            else save.setString(key, rec->stringValue);
        }
        // The progress and state of the colouring given up go with it; own colours stay.
        for (KeyRole role : {KeyRole::Percent, KeyRole::State}) {
            if (role == KeyRole::State && !id.voxel) continue;
            const KeyOf k = keyOf(id, role);
            // Matters when the backup has the work's files but not this record: the value here
            // would otherwise describe a colouring that is being replaced.
            const bool inBackup = std::any_of(work.records.begin(), work.records.end(), [&](const auto& p) { return p.first.role == role; });
            if (!inBackup && store.hasKey(keyFor(k))) save.erase(keyFor(k));
        }
    }
    // The entry under -1 exists only when a picture was renumbered. number() yields no negative
    // value, so it cannot be mistaken for a picture. The file gets the number as plain decimal
    // text.
    if (auto it = importNumber.find(-1); it != importNumber.end()) {
        const std::string next = std::to_string(it->second);
        save.writeFile(picture_import::kNextNumberFile, std::vector<std::uint8_t>(next.begin(), next.end()));
    }

    mergeGeneral(save, general);
    // The player's work list: what the backup lists and this side does not joins at the end, in its order.
    if (list && list->kind == pg::PreferenceKind::String) {
        const auto here = artwork::currentProgressList();
        for (const auto piece : split(list->stringValue, ',')) {
            // A piece that does not parse is skipped and not refused, so one odd entry does not
            // lose the rest of the list.
            auto entry = ProgressEntry::parse(piece);
            if (!entry) continue;
            // Follows renumber() and comes before the search, so that the entry is compared under
            // the number it will have here.
            if (!entry->voxel && entry->category == picture_import::kImportedCategory)
                if (auto it = importNumber.find(entry->number); it != importNumber.end()) entry->number = it->second;
            if (std::find(here.begin(), here.end(), entry->text()) == here.end()) save.listAtEnd(*entry);
        }
    }
    // The counts in out were raised while queuing, so they are to be read only when ok is true.
    if (!save.commit()) {
        out.message = artwork::kCouldNotSave;
        return out;
    }
    out.ok = true;
    out.message = kRestored;
    pg::log::info("backup restored: " + std::to_string(out.picturesTaken) + " taken, " + std::to_string(out.picturesKept) +
                  " kept, " + std::to_string(out.renumbered) + " imported pictures renumbered");
    return out;
}

bool writeFile(const std::filesystem::path& file, std::string& message) {
    const auto bytes = write(collect());
    // write() gives an empty vector when the archive could not be made. That is tested first, so
    // an existing backup file is not replaced by an empty one.
    if (bytes.empty() || !pg::DataFolder::writeFileAtomicAbsolute(file, bytes)) {
        message = artwork::kCouldNotSave;
        return false;
    }
    message = kBackedUp;
    return true;
}

Restored restoreFile(const std::filesystem::path& file) {
    auto bytes = pg::DataFolder::readFileAbsolute(file, kMaxArchiveBytes);
    if (!bytes) {
        pg::log::error("backup: cannot read " + file.string() + " (missing, unreadable or too large)");
        return {false, kRefused};
    }
    return restore(*bytes);
}

// The name holds the day but no time, so two backups made on one day get the same name.
std::string fileName(std::int64_t localSeconds) {
    return kFileNamePrefix + pg::formatLocal(localSeconds, "yyyy-MM-dd") + ".zip";
}

}  // namespace backup

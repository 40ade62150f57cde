// PNG reading and writing with libpng; every libpng call that can fail runs under its own setjmp.
#include "platform/image/png_codec.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

namespace pg {
namespace {

// libpng reports errors by longjmp, which skips C++ destructors. So the functions that call
// setjmp hold only plain values, and everything with a destructor (the png structs' owner, the
// pixel buffers) lives in their callers, outside the jump.

// Shared with libpng's callbacks; trivially destructible on purpose.
struct PngContext {
    // A fixed array, so storing an error allocates nothing and the jump has nothing to destroy.
    // snprintf cuts longer text at 255 characters and still ends it with a zero.
    char message[256] = {};
    const std::uint8_t* data = nullptr;  // reading
    std::size_t size = 0;
    // Stays at or below size, which keeps the subtraction in readFromMemory from wrapping.
    std::size_t pos = 0;
    std::vector<std::uint8_t>* out = nullptr;  // writing
};

void setMessage(PngContext& ctx, const char* text) {
    std::snprintf(ctx.message, sizeof ctx.message, "%s", text ? text : "unknown error");
}

// libpng requires that this does not return. The text is copied into the context first, because it
// may sit in a stack frame that the jump discards. The jump lands in the setjmp of the wrapper now
// running, which then returns false, and its caller reads ctx.message.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    if (auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png))) setMessage(*ctx, message);
    png_longjmp(png, 1);
}

// Warnings concern chunks we do not use (text, colour profiles); the game must not print them.
void onPngWarning(png_structp, png_const_charp) {}

// libpng's own buffers come from operator new, so the heap counter sees them with the game's.
png_voidp pngAllocate(png_structp, png_alloc_size_t size) { return ::operator new(size, std::nothrow); }
void pngRelease(png_structp, png_voidp block) { ::operator delete(block); }

// Compares the request with what is left instead of adding it to pos, so a huge length cannot
// overflow. With size 100 and pos 90, a request for 12 bytes exceeds the 10 left and raises an
// error before anything is copied.
void readFromMemory(png_structp png, png_bytep dest, png_size_t length) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (length > ctx->size - ctx->pos) png_error(png, "unexpected end of data (truncated file)");
    std::memcpy(dest, ctx->data + ctx->pos, length);
    ctx->pos += length;
}

// Appends to the encoder's output vector. An allocation failure must be caught here, since a C++
// exception may not travel through libpng's C frames, and is turned into a libpng error instead.
void writeToMemory(png_structp png, png_bytep src, png_size_t length) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        ctx->out->insert(ctx->out->end(), src, src + length);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Raised only after the try block is gone, so nothing with a destructor is jumped over.
    if (!ok) png_error(png, "out of memory while encoding");
}

// Must exist: without it libpng would treat our io pointer as a FILE* when flushing.
void flushMemory(png_structp) {}

void failWith(std::string* error, const std::string& text) {
    if (error) *error = text;
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() {
        // One call releases both structs. The info pointer is passed only if it was created, as
        // construction can fail between the two.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Describes the rows after the transforms, not as the file stores them: a palette file with a tRNS
// chunk has 4 channels here although it stores one index per pixel.
struct DecodedLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    std::size_t rowBytes = 0;
    bool alpha = false;
};

// Reads up to the first image data and sets up the transforms to 8-bit RGB or RGBA.
bool readHeader(png_structp png, png_infop info, DecodedLayout* layout) {
    // setjmp gives 0 when called and nonzero when onPngError jumps back. A jump is valid only
    // while the frame that called setjmp is alive, so each wrapper sets its own target and cannot
    // rely on an earlier one.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Depth and colour type are taken before png_read_update_info, which rewrites info to describe
    // the transformed output. The choices below depend on what the file stores.
    const int depth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Together these requests bring the colour types down to two layouts. A 2-bit grey sample of 3
    // expands to 255 and is then repeated into three channels; a palette index becomes its RGB
    // entry, with alpha added if tRNS is present.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    // Rescales 16-bit samples to 8 bits with rounding, where png_set_strip_16 would just drop the
    // low byte.
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Must be requested before the info update. It makes png_read_row take the full set of rows in
    // each pass and fill in that pass's pixels; the constructor works out the number of passes for
    // itself.
    png_set_interlace_handling(png);
    // Has to follow the last transform request and come before the channel and row size queries,
    // which would otherwise report the untransformed layout.
    png_read_update_info(png, info);

    layout->width = width;
    layout->height = height;
    layout->channels = png_get_channels(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    layout->alpha = trns || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    return true;
}

// Row calls [from, to) of the whole read: with interlacing each of the passes runs over every row.
bool readRowCalls(png_structp png, png_bytepp rows, png_uint_32 height, png_uint_32 from, png_uint_32 to) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The remainder turns a running call number into a row. With 10 rows and 7 passes there are 70
    // calls, and k = 23 is row 3 of the third pass. nextRow passes a height of 1, so its calls all
    // use rows[0].
    for (png_uint_32 k = from; k < to; ++k) png_read_row(png, rows[k % height], nullptr);
    return true;
}

// Reads on to IEND so that a file cut after its pixel data still counts as broken.
bool readEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

bool writeHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int colorType,
                 const PngWriteSettings& settings) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The filter and the level have to be chosen before the first row is compressed. Adaptive
    // leaves libpng's own choice in place, a negative level does the same for compression, and
    // levels above 9 are cut to 9.
    if (settings.filters == PngWriteSettings::Filters::None) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (settings.level >= 0) png_set_compression_level(png, std::min(settings.level, 9));
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool writeRows(png_structp png, png_bytepp rows, png_uint_32 from, png_uint_32 to) {
    if (setjmp(png_jmpbuf(png))) return false;
    // No remainder is needed as in readRowCalls: files are written without interlacing, so each
    // row goes out once, in file order.
    for (png_uint_32 k = from; k < to; ++k) png_write_row(png, rows[k]);
    return true;
}

bool writeEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Completes the compressed stream and writes the closing chunk, so the output is not a whole
    // file until this succeeds.
    png_write_end(png, nullptr);
    return true;
}

// Whole rows of about maxPixels pixels, at least one.
png_uint_32 rowsFor(std::size_t maxPixels, png_uint_32 width) {
    // For 10000 pixels and a width of 300 this gives 33 rows; for 100 pixels it gives 0, raised to
    // 1 so that a step makes progress. A zero width avoids the division. The upper bound keeps a
    // budget of SIZE_MAX within 32 bits when cast.
    const std::size_t rows = width ? maxPixels / width : maxPixels;
    return static_cast<png_uint_32>(std::clamp<std::size_t>(rows, 1, 0x7fffffff));
}

// PNG rows run top-down, ours bottom-up: row i of the file is row (height - 1 - i) of the image.
std::vector<png_bytep> flippedRows(std::uint8_t* pixels, std::size_t height, std::size_t stride) {
    std::vector<png_bytep> rows(height);
    // With 3 rows of 12 bytes, rows[0] points at offset 24 and rows[2] at offset 0. The pointers
    // borrow the pixel buffer, so it must not be reallocated while they are in use.
    for (std::size_t i = 0; i < height; ++i) rows[i] = pixels + (height - 1 - i) * stride;
    return rows;
}

}  // namespace

std::optional<PngSize> readPngSize(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 24 bytes are the 16 compared here plus the two four-byte numbers read below at offsets 16
    // and 20. The length test comes first, so the comparison cannot run past a short span.
    if (data.size() < 24 || !std::equal(std::begin(kStart), std::end(kStart), data.begin())) return std::nullopt;
    // PNG numbers are stored most significant byte first: 0, 0, 1, 44 gives 256 + 44 = 300. Each
    // byte is widened to unsigned before shifting, because a shift of a promoted int could reach
    // its sign bit.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
               std::uint32_t{data[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The format allows up to 2^31 - 1; anything beyond is not a PNG.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

// Lives on the heap so that its address stays the same when the decoder is moved. libpng keeps a
// pointer to ctx, and rows holds pointers into pixels.
struct PngDecoder::State {
    PngContext ctx;
    ReadStructs structs;
    DecodedLayout layout;
    PixelFormat format = PixelFormat::RGBA32;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 calls = 0, done = 0;  // row calls of the whole read, and made so far
    bool oneRow = false;
    bool interlaced = false;
    bool finished = false;
    std::string error;
    std::optional<PngSize> size;

    // Marking the decoder finished makes step() return true, which ends the caller's loop. The
    // non-empty error text is what take() uses to tell a failure from a picture, so why must not
    // be empty.
    void fail(const std::string& why) {
        error = why;
        finished = true;
        pixels.clear();
    }
};

PngDecoder::PngDecoder(std::span<const std::uint8_t> data, Keep keep) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.oneRow = keep == Keep::OneRow;
    // Read straight from the bytes before libpng starts, so size() can still report the stated
    // dimensions when the picture is later refused as too large.
    s.size = readPngSize(data);
    // The length test guards the comparison, which looks at 8 bytes. ctx.pos is left at 0, so
    // libpng reads the signature again itself.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        s.fail("not a PNG file (bad signature)");
        return;
    }
    s.ctx.data = data.data();
    s.ctx.size = data.size();
    s.structs.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &s.ctx, onPngError, onPngWarning, nullptr,
                                             pngAllocate, pngRelease);
    // The info struct can only be made from a png struct, so it is skipped if the first creation
    // failed; the test below covers both.
    if (s.structs.png) s.structs.info = png_create_info_struct(s.structs.png);
    if (!s.structs.png || !s.structs.info) {
        s.fail("PNG decoder could not start (out of memory)");
        return;
    }
    png_set_read_fn(s.structs.png, &s.ctx, readFromMemory);
    // Makes libpng refuse an oversized side while it reads the header, so that case surfaces as a
    // readHeader failure. It limits the sides separately; their product is checked by
    // imageSizeAllowed below.
    png_set_user_limits(s.structs.png, kMaxImageDimension, kMaxImageDimension);
    // Text, colour profiles and the other extra chunks are never used: skipped unread, since libpng
    // would otherwise allocate whatever length a damaged file claims for one before finding it short.
    png_set_keep_unknown_chunks(s.structs.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (!readHeader(s.structs.png, s.structs.info, &s.layout)) {
        s.fail(std::string("corrupt PNG: ") + s.ctx.message);
        return;
    }
    const DecodedLayout& layout = s.layout;
    s.format = layout.alpha ? PixelFormat::RGBA32 : PixelFormat::RGB24;
    // The sides are compared first, which keeps the casts to int in range for imageSizeAllowed.
    // All of this runs before the pixel buffer is allocated.
    if (layout.width > static_cast<png_uint_32>(kMaxImageDimension) ||
        layout.height > static_cast<png_uint_32>(kMaxImageDimension) ||
        !imageSizeAllowed(static_cast<int>(layout.width), static_cast<int>(layout.height), s.format)) {
        s.fail("PNG too large: " + std::to_string(layout.width) + " x " + std::to_string(layout.height));
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(layout.width) * bytesPerPixel(s.format);
    // libpng writes rowBytes into each row, while the buffer is laid out in steps of stride. If
    // the two differed, rows would overlap or the last one written would run past the end.
    if (layout.channels != bytesPerPixel(s.format) || layout.rowBytes != stride) {
        s.fail("PNG decoder produced an unexpected pixel layout");
        return;
    }
    s.interlaced = png_get_interlace_type(s.structs.png, s.structs.info) == PNG_INTERLACE_ADAM7;
    // Adam7 has 7 passes, so a 10-row interlaced file takes 70 row calls and a plain one takes 10.
    s.calls = layout.height * static_cast<png_uint_32>(s.interlaced ? 7 : 1);
    if (s.oneRow) {
        // An interlaced row is complete only after the last pass, so all rows would have to be
        // kept between passes, which a single row buffer cannot do.
        if (s.interlaced) {
            s.fail("an interlaced PNG cannot be read a row at a time");
            return;
        }
        // The buffer is sized once, before its address is stored in rows; resizing it later would
        // leave that pointer dangling.
        s.pixels.assign(stride, 0);
        s.rows = {s.pixels.data()};
        return;
    }
    s.pixels.assign(stride * layout.height, 0);
    s.rows = flippedRows(s.pixels.data(), layout.height, stride);
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it. A
// move passes on only the pointer and leaves the source without state, fit only to be destroyed or
// assigned to.
PngDecoder::~PngDecoder() = default;
PngDecoder::PngDecoder(PngDecoder&&) noexcept = default;
PngDecoder& PngDecoder::operator=(PngDecoder&&) noexcept = default;

std::optional<PngSize> PngDecoder::size() const { return s_->size; }
bool PngDecoder::finished() const { return s_->finished; }
int PngDecoder::rowsLeft() const { return s_->finished ? 0 : static_cast<int>(s_->calls - s_->done); }

bool PngDecoder::step(std::size_t maxPixels) {
    State& s = *s_;
    if (s.finished) return true;
    // Counts row calls, not picture rows, so one batch may cross from one pass into the next. At
    // width 200, a budget of 10000 pixels makes 50 calls, and an interlaced picture of 100 rows
    // takes 14 steps.
    const png_uint_32 to = std::min(s.calls, s.done + rowsFor(maxPixels, s.layout.width));
    if (!readRowCalls(s.structs.png, s.rows.data(), s.layout.height, s.done, to)) {
        s.fail(std::string("corrupt PNG: ") + s.ctx.message);
        return true;
    }
    s.done = to;
    // The step that reads the last row also reads the end of the file, so true is not returned for
    // a picture whose tail is still unchecked.
    if (s.done < s.calls) return false;
    if (!readEnd(s.structs.png)) {
        s.fail(std::string("corrupt PNG: ") + s.ctx.message);
        return true;
    }
    s.finished = true;
    return true;
}

const std::uint8_t* PngDecoder::nextRow() {
    State& s = *s_;
    if (s.finished || !s.oneRow) return nullptr;
    // The end is checked one call after the last row was handed out. A reader must therefore go on
    // until nullptr and then look at error() to know whether the file was complete.
    if (s.done == s.calls) {
        if (!readEnd(s.structs.png)) s.fail(std::string("corrupt PNG: ") + s.ctx.message);
        s.finished = true;
        return nullptr;
    }
    if (!readRowCalls(s.structs.png, s.rows.data(), 1, s.done, s.done + 1)) {
        s.fail(std::string("corrupt PNG: ") + s.ctx.message);
        return nullptr;
    }
    ++s.done;
    // The same buffer is returned each time and the next call overwrites it, so the caller has to
    // use or copy the row first.
    return s.pixels.data();
}

PixelFormat PngDecoder::format() const { return s_->format; }
bool PngDecoder::interlaced() const { return s_->interlaced; }
const std::string& PngDecoder::error() const { return s_->error; }

std::optional<Image> PngDecoder::take(std::string* error) {
    State& s = *s_;
    if (!s.finished || !s.error.empty()) {
        failWith(error, s.finished ? s.error : "PNG decoding not finished");
        return std::nullopt;
    }
    // Moves the pixels out instead of copying them, so the picture can be taken once.
    return Image::fromBytes(static_cast<int>(s.layout.width), static_cast<int>(s.layout.height), s.format,
                            std::move(s.pixels));
}

std::optional<Image> decodePng(std::span<const std::uint8_t> data, std::string* error) {
    PngDecoder decoder(data);
    // Ends even if the constructor failed, because fail() has already set finished and step() then
    // returns true without touching libpng.
    while (!decoder.step(SIZE_MAX)) {
    }
    return decoder.take(error);
}

// Held at a fixed heap address like the decoder's state: libpng keeps a pointer to ctx, and
// ctx.out points at the out vector beside it.
struct PngEncoder::State {
    PngContext ctx;
    WriteStructs structs;
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0, done = 0;
    bool finished = false;
    std::string error;

    // Drops the bytes written so far, so a partial file cannot be taken for a whole one.
    void fail(const std::string& why) {
        error = why;
        finished = true;
        out.clear();
    }
};

PngEncoder::PngEncoder(const Image& image, const PngWriteSettings& settings) : s_(std::make_unique<State>()) {
    State& s = *s_;
    if (image.empty()) {
        s.fail("cannot encode an empty image as PNG");
        return;
    }
    // Must be set before writeHeader, which already sends the first bytes through writeToMemory.
    s.ctx.out = &s.out;
    s.structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.ctx, onPngError, onPngWarning);
    if (s.structs.png) s.structs.info = png_create_info_struct(s.structs.png);
    if (!s.structs.png || !s.structs.info) {
        s.fail("PNG encoder could not start (out of memory)");
        return;
    }
    png_set_write_fn(s.structs.png, &s.ctx, writeToMemory, flushMemory);
    s.width = static_cast<png_uint_32>(image.width());
    s.height = static_cast<png_uint_32>(image.height());
    const std::size_t stride = static_cast<std::size_t>(image.width()) * image.bytesPerPixel();
    // libpng takes non-const rows but only reads them when writing.
    s.rows = flippedRows(const_cast<std::uint8_t*>(image.bytes().data()), s.height, stride);
    const int colorType = image.format() == PixelFormat::RGBA32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    if (!writeHeader(s.structs.png, s.structs.info, s.width, s.height, colorType, settings))
        s.fail(std::string("PNG encoding failed: ") + s.ctx.message);
}

PngEncoder::~PngEncoder() = default;
PngEncoder::PngEncoder(PngEncoder&&) noexcept = default;
PngEncoder& PngEncoder::operator=(PngEncoder&&) noexcept = default;

bool PngEncoder::finished() const { return s_->finished; }
int PngEncoder::rowsLeft() const { return s_->finished ? 0 : static_cast<int>(s_->height - s_->done); }

bool PngEncoder::step(std::size_t maxPixels) {
    State& s = *s_;
    if (s.finished) return true;
    // A picture of 100 rows and width 200 with a budget of 6000 pixels goes out as 30, 30, 30 and
    // 10 rows.
    const png_uint_32 to = std::min(s.height, s.done + rowsFor(maxPixels, s.width));
    if (!writeRows(s.structs.png, s.rows.data(), s.done, to)) {
        s.fail(std::string("PNG encoding failed: ") + s.ctx.message);
        return true;
    }
    s.done = to;
    if (s.done < s.height) return false;
    if (!writeEnd(s.structs.png)) {
        s.fail(std::string("PNG encoding failed: ") + s.ctx.message);
        return true;
    }
    s.finished = true;
    return true;
}

std::vector<std::uint8_t> PngEncoder::take(std::string* error) {
    State& s = *s_;
    if (!s.finished || !s.error.empty()) {
        failWith(error, s.finished ? s.error : "PNG encoding not finished");
        return {};
    }
    // The explicit move is needed because a member, unlike a local variable, would be copied on
    // return.
    return std::move(s.out);
}

std::vector<std::uint8_t> encodePng(const Image& image, std::string* error, const PngWriteSettings& settings) {
    PngEncoder encoder(image, settings);
    while (!encoder.step(SIZE_MAX)) {
    }
    return encoder.take(error);
}

std::optional<Image> loadPngFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable path through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        failWith(error, path.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so the size of a file on disk cannot demand
    // arbitrary memory.
    if (size > kMaxImageBytes) {
        failWith(error, path.string() + ": file too large for a picture");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    // A read that yields fewer bytes than asked sets the fail state, so a file that shrank after
    // its size was taken is reported here. An empty file passes and is then turned down by the
    // decoder's signature check.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
        failWith(error, path.string() + ": cannot read file");
        return std::nullopt;
    }
    std::string reason;
    std::optional<Image> image = decodePng(data, &reason);
    if (!image) failWith(error, path.string() + ": " + reason);
    return image;
}

namespace {

// write() may accept only part of the data: if 4096 of 10000 bytes are taken, the loop goes on
// with the remaining 5904. A call interrupted by a signal before writing anything is repeated.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool savePngFile(const std::filesystem::path& path, const Image& image, std::string* error) {
    std::string reason;
    // Encoding finishes in memory before the disk is touched, so a failure here leaves an existing
    // file as it was.
    const std::vector<std::uint8_t> encoded = encodePng(image, &reason);
    if (encoded.empty()) {
        failWith(error, path.string() + ": " + reason);
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // The temporary file sits in the target's folder because rename cannot cross file systems. For
    // save/a.png the template is save/.a.png.tmp-XXXXXX, and mkstemp writes the chosen letters
    // into this string, which is then the name to rename or remove.
    std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        failWith(error, path.string() + ": cannot create temporary file: " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);  // mkstemp makes it private; pictures are ordinary files
    // The data is synced before the rename. In the other order, a crash could leave the new name
    // pointing at contents that had not reached the disk.
    bool ok = writeAll(fd, encoded.data(), encoded.size()) && ::fsync(fd) == 0;
    // Kept at once, since the close and unlink calls below may change errno. A later failure
    // replaces it only while ok still holds, so the first cause is the one reported.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        failWith(error, path.string() + ": cannot write file: " + std::strerror(savedErrno));
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace pg

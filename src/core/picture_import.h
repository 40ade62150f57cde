// The player's own pictures: a PNG or JPEG made into a puzzle, stored in the data folder, served like a catalogue picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/image/image.h"

namespace picture_import {

// Imported pictures are the pictures of this category, numbered from 0; the pixel-art screen,
// the progress files and records treat them as any catalogue picture.
inline constexpr int kImportedCategory = 30;
inline constexpr int kLongSide = 96;      // cells on the long side, at most
inline constexpr int kMaxColours = 20;
// Bounds on what is read and decoded, checked before any pixel is.
inline constexpr std::size_t kFileByteLimit = std::size_t{64} << 20;
inline constexpr long long kPixelLimit = 25'000'000;

struct Puzzle {
    pg::Image colour;  // RGBA, opaque cells in palette colours that keep apart at the puzzle's 0.1 steps
    pg::Image grey;    // the grey rendition shown under the numbers
};
struct Made {
    std::optional<Puzzle> puzzle;
    std::string message;  // for the player when there is no puzzle
};

// Decodes PNG or JPEG bytes, scales to at most kLongSide cells, reduces the colours to at most
// kMaxColours in a perceptual space (the same bytes give the same puzzle), and makes the grey.
Made makePuzzle(std::span<const std::uint8_t> bytes);

// The grey rendition of a picture, as the shipped pictures have it: luma mapped into 0.65..0.95.
pg::Image greyRendition(const pg::Image& colour);

// Stored files, relative to the data folder.
std::string colourFile(int model);  // "Import/Color/m.png"
std::string greyFile(int model);    // "Import/Grey/m.png"
// Numbers of the stored imported pictures, ascending.
std::vector<int> storedPictures();
// The number the next imported picture gets: past every stored one and every one ever given.
int nextNumber();
// Where the next number is kept ("Import/next.txt"), so a deleted picture's number is never given again.
inline constexpr const char* kNextNumberFile = "Import/next.txt";

struct Imported {
    std::optional<int> model;  // the new picture's number
    std::string message;       // what the player is told
};
// Makes a puzzle of the file, stores it and lists it in the player's work. Nothing is stored when
// the file gives no puzzle.
Imported importFile(const std::filesystem::path& file);
Imported importBytes(std::span<const std::uint8_t> bytes);
// Deletes an imported picture: its records, progress files and its own two files, in one step.
void deleteStoredPicture(int model);

// A resource loader that serves "List/30/Color/m" and "List/30/Grey/m" from the stored files and
// everything else from base.
pg::Resources::FileLoader servingImports(pg::Resources::FileLoader base);

}  // namespace picture_import

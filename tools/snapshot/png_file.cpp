/*
 * Converts a bottom-up RGBA picture into top-down RGB rows and has libpng write them to a file.
 * The size is checked first, then the pixels are converted, and only then is the file created, so
 * bad input touches nothing on disk. The file and libpng's structures are held by owning objects,
 * which release them on each way out, including libpng's jump on errors.
 */
#include "tools/snapshot/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace zenlith {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns libpng's write and info structures.
class PngWriteStruct {
  public:
    // No error handlers are given, so libpng uses its own, which jump to the point set in
    // writePng. The info structure needs the write structure, so png_ must stay declared before
    // info_.
    PngWriteStruct()
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    bool valid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_;
    png_infop info_;
};

}  // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgbaBottomUp, std::string& error) {
    // Exactly four bytes per pixel are required. The signs are tested first, because a negative
    // size would turn into a huge one in the cast.
    if (width <= 0 || height <= 0 ||
        rgbaBottomUp.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no picture to write";
        return false;
    }
    // PNG rows run top-down and without alpha.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Row 0 of the PNG is the last row stored: with a height of 480, y = 0 reads row 479 and y
        // = 479 reads row 0.
        const std::uint8_t* source =
            &rgbaBottomUp[static_cast<std::size_t>(height - 1 - y) * width * 4];
        std::uint8_t* target = &rgb[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            target[3 * x] = source[4 * x];
            target[3 * x + 1] = source[4 * x + 1];
            target[3 * x + 2] = source[4 * x + 2];
        }
        rows[static_cast<std::size_t>(y)] = target;
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    // Constructed before the jump point is set, like the file and the pixel buffers, so a jump
    // skips no destructor and the return after it releases them all.
    PngWriteStruct writer;
    if (!writer.valid()) {
        error = "out of memory";
        return false;
    }
    // libpng reports its errors by a long jump back here.
    if (setjmp(png_jmpbuf(writer.png())) != 0) {
        error = "cannot write " + path;
        return false;
    }
    png_init_io(writer.png(), file.get());
    png_set_IHDR(writer.png(), writer.info(), static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png(), writer.info());
    // The rows point into rgb, which must stay alive and unresized until this is done.
    png_write_image(writer.png(), rows.data());
    png_write_end(writer.png(), nullptr);
    // Data may still sit in the stream's buffer, and FileCloser drops the result of fclose, so a
    // full disk is caught here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace zenlith

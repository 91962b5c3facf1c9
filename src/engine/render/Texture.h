// An RGBA8 texture, or a white one with one byte of coverage a pixel (glyph pages: a quarter
// of the memory, in our copy and in the driver's). The pixels always live in memory (headless
// too); the GL texture is made and refreshed lazily when a renderer exists and someone asks
// for glId().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };
// Rgba8: four bytes a pixel. Alpha8: one byte, the alpha of a white pixel (samples as
// (1, 1, 1, a), as the RGBA texture with white pixels would).
enum class TextureFormat { Rgba8, Alpha8 };

class Texture2D {
  public:
    Texture2D(int width, int height);                        // transparent black
    Texture2D(int width, int height, TextureFormat format);  // Alpha8: transparent white
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }

    // width*height*bytesPerPixel() bytes, rows TOP-DOWN (the first row is the top of the image), as
    // image files and video decoders deliver them. The GL texture is oriented conventionally:
    // texture coordinate (0, 0) is the bottom-left corner of the image, (1, 1) the top-right.
    void SetPixels(const uint8_t* rgba);
    // Replaces size and pixels at once (rows top-down).
    void Resize(int width, int height, const uint8_t* rgba = nullptr);
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The pixels to change in place (rows top-down); marks the texture for upload.
    uint8_t* EditPixels();
    // x from the left, y from the BOTTOM (texture coordinates).
    Color GetPixel(int x, int y) const;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // The GL texture name, uploading pending pixels first. 0 without a renderer. Valid in the
    // renderer's context until the renderer is destroyed.
    unsigned int glId() const;

    // Reads an 8-bit (or palette/grey, converted) PNG; nullptr with `error` filled on failure.
    static std::shared_ptr<Texture2D> LoadPNG(const std::string& path,
                                              std::string* error = nullptr);

    // Internal: the renderer drops every GL texture when its context goes away.
    static void ReleaseAllGL();

  private:
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    std::vector<uint8_t> pixels_;
    mutable unsigned int gl_ = 0;
    mutable bool dirty_ = true;
    mutable FilterMode uploadedFilter_ = FilterMode::Bilinear;
    mutable TextureWrapMode uploadedWrap_ = TextureWrapMode::Clamp;
};

// Writes RGBA8 pixels (rows top-down) as a PNG file. False with `error` filled on failure.
bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba,
              std::string* error = nullptr);

}  // namespace zem

/*
 * Holds textures as top-down pixels in memory, uploads them to GL when first needed, and reads and
 * writes PNG files. Edits only change memory and set dirty_; the next glId() call with a live
 * renderer uploads them, so textures can be made and edited headless. Live() lists the constructed
 * textures so that ReleaseAllGL() can drop their GL ids and have them uploaded again under a later
 * renderer.
 */
#include "engine/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/io/Files.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace zem {
namespace {
std::unordered_set<const Texture2D*>& Live() {
    static std::unordered_set<const Texture2D*> live;
    return live;
}
}  // namespace

Texture2D::Texture2D(int w, int h) : Texture2D(w, h, TextureFormat::Rgba8) {}

Texture2D::Texture2D(int w, int h, TextureFormat format) : format_(format) {
    // Negative sizes become 0, which leaves an empty texture with no pixel storage.
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
    Live().insert(this);
}

Texture2D::~Texture2D() {
    Live().erase(this);
    // Without a renderer there is no context to delete from, so the id is simply dropped.
    if (gl_ && Renderer::Get()) {
        GLuint id = gl_;
        glDeleteTextures(1, &id);
    }
}

// Copies exactly the texture's own byte count, so the source must hold width x height x
// bytesPerPixel() bytes: one byte a pixel for Alpha8, despite the parameter's name. Null keeps the
// current pixels but still causes an upload.
void Texture2D::SetPixels(const uint8_t* rgba) {
    if (rgba && !pixels_.empty()) std::memcpy(pixels_.data(), rgba, pixels_.size());
    dirty_ = true;
}

void Texture2D::Resize(int w, int h, const uint8_t* rgba) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    // Cleared first, so a null source leaves the resized texture all zero.
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
    SetPixels(rgba);
}

// The flag is set when the pointer is handed out, not when it is written through. Call this again
// for edits made after a glId() upload, and do not keep the pointer across Resize(), which may
// reallocate the storage.
uint8_t* Texture2D::EditPixels() {
    dirty_ = true;
    return pixels_.data();
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // y counts from the bottom: in a texture 4 rows high, y = 0 reads memory row 3. Coordinates
    // outside the image were clamped to its edge above.
    size_t row = static_cast<size_t>(height_ - 1 - y);  // memory is top-down
    if (format_ == TextureFormat::Alpha8)
        return Color::FromBytes(255, 255, 255, pixels_[row * width_ + x]);
    const uint8_t* p = &pixels_[(row * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

unsigned int Texture2D::glId() const {
    if (!Renderer::Get()) return 0;
    bool fresh = gl_ == 0;
    if (fresh) {
        GLuint id = 0;
        glGenTextures(1, &id);
        gl_ = id;
        if (format_ == TextureFormat::Alpha8) {
            // One channel in memory, sampled as white with that channel's coverage as alpha.
            glBindTexture(GL_TEXTURE_2D, gl_);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
    }
    // Nothing changed, so the id is returned without binding it; callers cannot rely on the
    // texture being bound afterwards. A changed filter or wrap mode alone gets past this test but
    // skips the pixel upload below.
    if (!fresh && !dirty_ && uploadedFilter_ == filterMode && uploadedWrap_ == wrapMode) return gl_;
    glBindTexture(GL_TEXTURE_2D, gl_);
    if (fresh || dirty_) {
        // GL's first row is the bottom one: upload the rows flipped.
        std::vector<uint8_t> flipped(pixels_.size());
        size_t stride = static_cast<size_t>(width_) * bytesPerPixel();
        // With 3 rows, GL row 0 comes from memory row 2 and GL row 2 from memory row 0.
        for (int r = 0; r < height_; ++r)
            std::memcpy(&flipped[static_cast<size_t>(r) * stride],
                        &pixels_[static_cast<size_t>(height_ - 1 - r) * stride], stride);
        // Rows are tightly packed. At GL's default alignment of 4, an Alpha8 row of 5 bytes would
        // be read as 8 and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = format_ == TextureFormat::Alpha8;
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, width_, height_, 0,
                     alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.empty() ? nullptr : flipped.data());
        dirty_ = false;
    }
    GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    uploadedFilter_ = filterMode;
    uploadedWrap_ = wrapMode;
    return gl_;
}

void Texture2D::ReleaseAllGL() {
    bool haveContext = Renderer::Get() != nullptr;
    for (const Texture2D* t : Live()) {
        if (t->gl_ && haveContext) {
            GLuint id = t->gl_;
            glDeleteTextures(1, &id);
        }
        // The id is forgotten even without a context, since it means nothing in the next one. The
        // entry stays in Live(), and glId() makes a new texture when next asked.
        t->gl_ = 0;
        t->dirty_ = true;
    }
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::string& path, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (error) *error = path + ": " + img.message;
        return nullptr;
    }
    img.format = PNG_FORMAT_RGBA;
    // Checked before any pixel storage is allocated: at the limit, 16384 x 16384 x 4 bytes is
    // already 1 GiB for each of the two buffers below.
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        png_image_free(&img);
        if (error) *error = path + ": unsupported image size";
        return nullptr;
    }
    auto tex =
        std::make_shared<Texture2D>(static_cast<int>(img.width), static_cast<int>(img.height));
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        png_image_free(&img);
        return nullptr;
    }
    // libpng writes the rows top-down here, the order SetPixels() stores, so no flip is needed.
    tex->SetPixels(buf.data());
    return tex;
}

bool WritePNG(const std::string& path, int width, int height, const uint8_t* rgba,
              std::string* error) {
    if (width <= 0 || height <= 0 || !rgba) {
        if (error) *error = path + ": empty image";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    // Encoded in memory, then written like every other file: atomically, and never through a
    // link planted where the temporary file goes.
    png_alloc_size_t size = 0;
    // Encodes once just to learn the size; the second call below fills the buffer.
    if (!png_image_write_get_memory_size(img, size, 0, rgba, 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, rgba, 0, nullptr)) {
        if (error) *error = path + ": " + img.message;
        return false;
    }
    bytes.resize(size);
    return Files::WriteAllBytes(path, bytes, error, /*durable=*/false);
}

}  // namespace zem

// PNG reading and writing through libpng. libpng reports errors by longjmp, so each function
// that calls it keeps its C++ objects in a state struct owned by the caller's frame.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/render/image.h"
#include "engine/render/internal/codecs.h"

namespace vel {
namespace detail {
namespace {

// Deflate cannot expand data by more than about 1032:1; a header that declares more pixels
// than the file could hold is refused before the pixel buffer is allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;

struct PngReadState {
    std::span<const uint8_t> bytes;
    std::size_t pos = 0;
    RefPtr<Texture2D> texture;
    std::vector<png_bytep> rows;
    std::string error;
};

void pngError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<std::string*>(png_get_error_ptr(png));
    if (st && st->empty()) *st = msg;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (st->bytes.size() - st->pos < n) png_error(png, "truncated data");
    std::memcpy(out, st->bytes.data() + st->pos, n);
    st->pos += n;
}

// Decodes into the texture's own memory as RGBA bytes; returns false after a libpng error.
bool readPng(png_structp png, png_infop info, PngReadState* st) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, st, pngRead);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already covers the compressed bytes; zlib's own checksum over them again
    // cost a tenth of a decode here (the 565 pictures of the pack and the tests decode the same).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    if (!imageSizeAllowed(w, h, st->error)) return false;
    uint64_t packedBits = uint64_t(w) * h * depth * png_get_channels(png, info);
    if (packedBits / 8 > uint64_t(st->bytes.size()) * kMaxDeflateRatio + 4096) {
        st->error = "declares more pixels than the file holds";
        return false;
    }

    png_set_expand(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) {
        st->error = "unsupported pixel layout";
        return false;
    }

    st->texture = makeRef<Texture2D>(int(w), int(h));
    st->rows.resize(h);
    auto* base = reinterpret_cast<png_bytep>(st->texture->argb());
    for (png_uint_32 y = 0; y < h; ++y) st->rows[y] = base + std::size_t(y) * w * 4;
    png_read_image(png, st->rows.data());
    return true;
}

// RGBA bytes -> premultiplied ARGB words, in place.
void premultiplyInPlace(Texture2D& t) {
    auto* bytes = reinterpret_cast<const uint8_t*>(t.argb());
    uint32_t* px = t.argb();
    std::size_t n = std::size_t(t.width()) * t.height();
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t* p = bytes + i * 4;
        uint32_t a = p[3];
        uint32_t r = mul255(p[0], a), g = mul255(p[1], a), b = mul255(p[2], a);
        px[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

}  // namespace

RefPtr<Texture2D> decodePng(std::span<const uint8_t> bytes, std::string& error) {
    PngReadState st;
    st.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st.error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && readPng(png, info, &st);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = st.error.empty() ? "damaged PNG" : "damaged PNG: " + st.error;
        return nullptr;
    }
    premultiplyInPlace(*st.texture);
    return st.texture;
}

namespace {

struct PngWriteState {
    std::vector<uint8_t>* out;
    std::vector<uint8_t> row;
    std::string error;
};

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
    st->out->insert(st->out->end(), data, data + n);
}

void pngFlush(png_structp) {}

void unpremultiplyRow(const uint32_t* src, int w, uint8_t* dst) {
    for (int x = 0; x < w; ++x) {
        uint32_t p = src[x], a = p >> 24;
        uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (a == 0) {
            r = g = b = 0;
        } else if (a < 255) {
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
        dst[x * 4 + 0] = uint8_t(r);
        dst[x * 4 + 1] = uint8_t(g);
        dst[x * 4 + 2] = uint8_t(b);
        dst[x * 4 + 3] = uint8_t(a);
    }
}

bool writePng(png_structp png, png_infop info, const Texture2D* t, bool bottomUp, PngWriteState* st) {
    if (setjmp(png_jmpbuf(png))) return false;
    int w = t->width(), h = t->height();
    png_set_write_fn(png, st, pngWrite, pngFlush);
    png_set_compression_level(png, 3);  // screenshots: speed over the last few bytes
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    st->row.resize(std::size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        int sy = bottomUp ? h - 1 - y : y;
        unpremultiplyRow(t->argb() + std::size_t(sy) * w, w, st->row.data());
        png_write_row(png, st->row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace
}  // namespace detail

bool encodePng(const Texture2D& texture, std::vector<uint8_t>& out, bool bottomUp) {
    out.clear();
    if (texture.format() != Texture2D::Format::ARGB32Premultiplied || texture.width() <= 0 ||
        texture.height() <= 0)
        return false;
    detail::PngWriteState st{&out, {}, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &st.error, detail::pngError, detail::pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && detail::writePng(png, info, &texture, bottomUp, &st);
    png_destroy_write_struct(&png, &info);
    if (!ok) out.clear();
    return ok;
}

}  // namespace vel

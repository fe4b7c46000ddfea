// PNG reading and writing through libpng. libpng reports errors by longjmp, so each function
// that calls it keeps its C++ objects in a state struct owned by the caller's frame.
#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <optional>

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

void setReadOptions(png_structp png) {
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already covers the compressed bytes; zlib's own checksum over them again
    // cost a tenth of a decode here (the 565 pictures of the pack and the tests decode the same).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);
}

// Every pixel layout to RGBA bytes; false when the result is not four bytes a pixel.
bool setRgbaOutput(png_structp png, png_infop info) {
    png_uint_32 w = png_get_image_width(png, info);
    int type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == std::size_t(w) * 4;
}

// Decodes into the texture's own memory as RGBA bytes; returns false after a libpng error.
bool readPng(png_structp png, png_infop info, PngReadState* st) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, st, pngRead);
    setReadOptions(png);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    if (!imageSizeAllowed(w, h, st->error)) return false;
    uint64_t packedBits = uint64_t(w) * h * depth * png_get_channels(png, info);
    if (packedBits / 8 > uint64_t(st->bytes.size()) * kMaxDeflateRatio + 4096) {
        st->error = "declares more pixels than the file holds";
        return false;
    }
    if (!setRgbaOutput(png, info)) {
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

void premultiplyInPlace(Texture2D& t) { premultiplyRgba(t.argb(), std::size_t(t.width()) * t.height()); }

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

bool chunkCrcOk(std::span<const uint8_t> file, const PngStrips::Chunk& c) {
    uint32_t crc = uint32_t(crc32(0, file.data() + c.pos + 4, uInt(c.length + 4)));
    return crc == readU32(file.data() + c.end() - 4);
}

// An IDAT holding an empty final stored block and four checksum bytes: it ends a strip's stream
// where the writer's full flush left it byte-aligned. The checksum is not checked (see above).
std::array<uint8_t, 21> streamEndChunk() {
    static constexpr uint8_t kEnd[9] = {0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0};
    std::array<uint8_t, 21> c{};
    putU32(c.data(), sizeof kEnd);
    std::memcpy(c.data() + 4, "IDAT", 4);
    std::memcpy(c.data() + 8, kEnd, sizeof kEnd);
    putU32(c.data() + 17, uint32_t(crc32(0, c.data() + 4, 4 + sizeof kEnd)));
    return c;
}

// Feeds libpng a strip as a PNG of its own, from a few pieces in turn.
struct StripReadState {
    std::array<std::span<const uint8_t>, 4> pieces;
    std::size_t piece = 0, pos = 0;
    std::string error;
};

void stripRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<StripReadState*>(png_get_io_ptr(png));
    while (n > 0) {
        while (st->piece < st->pieces.size() && st->pos == st->pieces[st->piece].size())
            ++st->piece, st->pos = 0;
        if (st->piece == st->pieces.size()) png_error(png, "truncated data");
        std::span<const uint8_t> p = st->pieces[st->piece];
        std::size_t take = std::min(n, p.size() - st->pos);
        std::memcpy(out, p.data() + st->pos, take);
        out += take, n -= take, st->pos += take;
    }
}

bool readStrip(png_structp png, png_infop info, StripReadState* st, png_bytep first, uint32_t rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, st, stripRead);
    setReadOptions(png);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || !setRgbaOutput(png, info)) return false;
    std::size_t stride = png_get_rowbytes(png, info);
    // The last row also reads the stream's end and checks the last IDAT's CRC.
    for (uint32_t y = 0; y < rows; ++y) png_read_row(png, first + y * stride, nullptr);
    return true;
}

// The first byte a strip's deflate data inflates to: its first row's filter type, or -1.
int firstFilterByte(std::span<const uint8_t> file, std::span<const PngStrips::Chunk> chunks) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return -1;
    uint8_t out = 0;
    z.next_out = &out;
    z.avail_out = 1;
    for (const PngStrips::Chunk& c : chunks) {
        z.next_in = const_cast<Bytef*>(file.data() + c.pos + 8);
        z.avail_in = c.length;
        int rc = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0 || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    }
    bool got = z.avail_out == 0;
    inflateEnd(&z);
    return got ? out : -1;
}

}  // namespace

RefPtr<Texture2D> decodeWholePng(std::span<const uint8_t> bytes, std::string& error) {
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

std::unique_ptr<PngStrips> PngStrips::open(std::span<const uint8_t> bytes) {
#ifndef PNG_IGNORE_ADLER32
    // Each strip ends its stream with a checksum that cannot match: without the option to skip
    // it only the whole file decodes.
    (void)bytes;
    return nullptr;
#else
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return nullptr;
    // The chunks up to the end of the IDATs: IHDR first, the strip table before the IDATs.
    std::optional<Chunk> ihdr, table;
    std::vector<Chunk> idats;
    for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
        Chunk c{pos, readU32(bytes.data() + pos)};
        if (c.length > bytes.size() - pos - 12) return nullptr;
        const uint8_t* type = bytes.data() + pos + 4;
        bool isIdat = std::memcmp(type, "IDAT", 4) == 0;
        if (!idats.empty() && !isIdat) break;
        if (!ihdr) {
            if (std::memcmp(type, "IHDR", 4) != 0 || c.length != 13) return nullptr;
            ihdr = c;
        } else if (isIdat) {
            idats.push_back(c);
        } else if (std::memcmp(type, "stRP", 4) == 0) {
            if (table) return nullptr;
            table = c;
        }
        pos = c.end();
    }
    if (!ihdr || !table || idats.size() < 3 || !chunkCrcOk(bytes, *ihdr) || !chunkCrcOk(bytes, *table))
        return nullptr;
    const uint8_t* h = bytes.data() + ihdr->pos + 8;
    uint32_t width = readU32(h), height = readU32(h + 4);
    std::string why;
    if (h[12] != 0 || !imageSizeAllowed(width, height, why)) return nullptr;
    // As the whole-file reader: no pixel memory for more pixels than the file could hold.
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    int channels = h[9] < 7 ? kChannels[h[9]] : 4;
    if (uint64_t(width) * height * h[8] * channels / 8 > uint64_t(bytes.size()) * kMaxDeflateRatio + 4096)
        return nullptr;
    // The first IDAT is the zlib header alone: every strip starts its stream with it.
    if (idats[0].length != 2) return nullptr;

    // Per strip its first row and first IDAT, both rising from row 0 and IDAT 1; the IDAT before
    // each later strip ends with the full flush's empty stored block.
    uint32_t n = table->length / 8;
    if (table->length % 8 != 0 || n < 2 || n > height) return nullptr;
    auto strips = std::unique_ptr<PngStrips>(new PngStrips);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = bytes.data() + table->pos + 8 + i * 8;
        Strip s{readU32(e), 0, readU32(e + 4), 0};
        if (s.firstRow >= height || s.firstChunk >= idats.size()) return nullptr;
        if (i == 0 && (s.firstRow != 0 || s.firstChunk != 1)) return nullptr;
        if (i > 0) {
            const Strip& prev = strips->strips_.back();
            if (s.firstRow <= prev.firstRow || s.firstChunk <= prev.firstChunk) return nullptr;
            static constexpr uint8_t kFlush[4] = {0x00, 0x00, 0xFF, 0xFF};
            const Chunk& before = idats[s.firstChunk - 1];
            if (before.length < 4 || std::memcmp(bytes.data() + before.end() - 8, kFlush, 4) != 0)
                return nullptr;
        }
        strips->strips_.push_back(s);
    }
    for (uint32_t i = 0; i < n; ++i) {
        Strip& s = strips->strips_[i];
        s.rows = (i + 1 < n ? strips->strips_[i + 1].firstRow : height) - s.firstRow;
        s.endChunk = i + 1 < n ? strips->strips_[i + 1].firstChunk : uint32_t(idats.size());
    }
    strips->bytes_ = bytes;
    strips->width_ = width;
    strips->headEnd_ = ihdr->end();
    strips->idats_ = std::move(idats);
    strips->texture_ = makeRef<Texture2D>(int(width), int(height), Texture2D::Unfilled{});
    return strips;
#endif
}

bool PngStrips::decode(int i) {
    const Strip& s = strips_[std::size_t(i)];
    std::span<const Chunk> own(idats_.data() + s.firstChunk, s.endChunk - s.firstChunk);
    // Its first row must not lean on the row above, which is another strip's.
    if (i > 0) {
        int filter = firstFilterByte(bytes_, own);
        if (filter != PNG_FILTER_VALUE_NONE && filter != PNG_FILTER_VALUE_SUB) return false;
    }
    // The signature and an IHDR of the strip's height; the file's chunks up to the end of the
    // IDAT that holds the zlib header; the strip's IDATs; and but for the last, the stream's end.
    std::array<uint8_t, 33> head;
    std::memcpy(head.data(), bytes_.data(), head.size());
    putU32(head.data() + 20, s.rows);
    putU32(head.data() + 29, uint32_t(crc32(0, head.data() + 12, 17)));
    static const std::array<uint8_t, 21> kEnd = streamEndChunk();
    bool last = std::size_t(i) + 1 == strips_.size();
    StripReadState st;
    st.pieces = {std::span<const uint8_t>(head), bytes_.subspan(headEnd_, idats_[0].end() - headEnd_),
                 bytes_.subspan(own.front().pos, own.back().end() - own.front().pos),
                 last ? std::span<const uint8_t>() : std::span<const uint8_t>(kEnd)};

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st.error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    uint32_t* rows = texture_->argb() + std::size_t(s.firstRow) * width_;
    bool ok = info && readStrip(png, info, &st, reinterpret_cast<png_bytep>(rows), s.rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) premultiplyRgba(rows, std::size_t(s.rows) * width_);
    return ok;
}

RefPtr<Texture2D> decodePng(std::span<const uint8_t> bytes, std::string& error) {
    if (auto strips = PngStrips::open(bytes)) {
        bool ok = true;
        for (int i = 0; ok && i < strips->count(); ++i) ok = strips->decode(i);
        if (ok) return strips->takeTexture();
        // A strip that does not decode leaves the verdict to the whole file: it may be damaged
        // (refused for the usual reason) or only its table may be wrong (then it reads as usual).
    }
    return decodeWholePng(bytes, error);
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

void premultiplyRgba(uint32_t* pixels, std::size_t count) {
    auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * 4;
        uint32_t a = p[3];
        uint32_t r = detail::mul255(p[0], a), g = detail::mul255(p[1], a), b = detail::mul255(p[2], a);
        pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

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

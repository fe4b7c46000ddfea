// PNG decoding over every picture of the asset pack and the test fixtures: the engine's reader as
// it ships, and libspng when it is installed (libpng's cheaper settings were tried too and changed
// nothing measurable). Before timing, every
// candidate must decode each picture (and a set of damaged and unusual ones) to the very pixels
// the engine's reader gives, or refuse the same files; a candidate that differs is not timed.
#include <benchmark/benchmark.h>
#include <png.h>
#ifdef VEL_BENCH_HAVE_SPNG
#include <spng.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;
using vel::RefPtr;
using vel::Texture2D;
using Decoder = RefPtr<Texture2D> (*)(std::span<const uint8_t>, std::string&);

constexpr uint64_t kMaxDeflateRatio = 1032;

// The engine's reader as it ships, through its public entry point.
RefPtr<Texture2D> decodeEngine(std::span<const uint8_t> bytes, std::string& error) {
    return vel::decodeImage(bytes, &error);
}

#ifdef VEL_BENCH_HAVE_SPNG
// The engine reader's size check, restated for the other decoder.
bool imageSizeAllowed(int64_t w, int64_t h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "empty picture";
        return false;
    }
    if (w > vel::kMaxImageSide || h > vel::kMaxImageSide || w * h > vel::kMaxImagePixels) {
        error = "declared size " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
        return false;
    }
    return true;
}

// libspng straight into the texture as RGBA8 (tRNS applied, 16-bit samples keep their high
// byte), then the engine's premultiply step.
RefPtr<Texture2D> decodeSpng(std::span<const uint8_t> bytes, std::string& error) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    if (!ctx) {
        error = "damaged PNG";
        return nullptr;
    }
    RefPtr<Texture2D> texture;
    auto fail = [&](const std::string& why) {
        error = "damaged PNG: " + why;
        texture = nullptr;
    };
    spng_set_image_limits(ctx, vel::kMaxImageSide, vel::kMaxImageSide);
    spng_set_chunk_limits(ctx, 8u << 20, 8u << 20);
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    std::size_t size = 0;
    if (int rc = spng_get_ihdr(ctx, &ihdr)) {
        fail(spng_strerror(rc));
    } else if (std::string why; !imageSizeAllowed(ihdr.width, ihdr.height, why)) {
        fail(why);
    } else if (int rc2 = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size)) {
        fail(spng_strerror(rc2));
    } else if (size != std::size_t(ihdr.width) * ihdr.height * 4) {
        fail("unsupported pixel layout");
    } else {
        texture = vel::makeRef<Texture2D>(int(ihdr.width), int(ihdr.height));
        if (int rc3 = spng_decode_image(ctx, texture->argb(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
            fail(spng_strerror(rc3));
        else if (int rc4 = spng_decode_chunks(ctx))  // the last IDAT's CRC is read only here
            fail(spng_strerror(rc4));
    }
    spng_ctx_free(ctx);
    if (texture) vel::premultiplyRgba(texture->argb(), std::size_t(texture->width()) * texture->height());
    return texture;
}
#endif

struct Candidate {
    const char* name;
    Decoder decode;
};

const std::vector<Candidate>& candidates() {
    static const std::vector<Candidate> all = {
        {"libpng", decodeEngine},
#ifdef VEL_BENCH_HAVE_SPNG
        {"spng", decodeSpng},
#endif
    };
    return all;
}

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Picture {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every PNG of the pack and the test fixtures, sorted by name.
const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = [] {
        std::vector<Picture> out;
        for (const fs::path& dir : {fs::path(VEL_BENCH_ASSETS), fs::path(VEL_BENCH_SOURCE) / "tests"}) {
            if (!fs::exists(dir)) continue;
            for (const auto& e : fs::recursive_directory_iterator(dir))
                if (e.is_regular_file() && e.path().extension() == ".png")
                    out.push_back({e.path().string(), readFile(e.path())});
        }
        std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
        return out;
    }();
    return all;
}

// Writes w x h RGBA8 (or 16-bit grey, or RGB with a colour key) with libpng, Adam7 or not.
std::vector<uint8_t> writeSample(int w, int h, int type, int depth, bool interlaced, uint32_t seed) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_RGB) {
        png_color_16 key{};
        key.red = 10, key.green = 20, key.blue = 30;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    int channels = type == PNG_COLOR_TYPE_RGBA ? 4 : type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::size_t rowBytes = std::size_t(w) * channels * depth / 8;
    std::vector<uint8_t> image(rowBytes * h);
    std::mt19937 rng(seed);
    for (auto& b : image) b = uint8_t(rng());
    if (type == PNG_COLOR_TYPE_RGB)
        for (std::size_t i = 0; i + 2 < image.size(); i += 9)
            image[i] = 10, image[i + 1] = 20, image[i + 2] = 30;
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = image.data() + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Damaged and unusual files: each candidate must refuse the same ones and decode the rest alike.
std::vector<Picture> oddFiles() {
    std::vector<Picture> out;
    const auto rgba = readFile(fs::path(VEL_BENCH_SOURCE) / "tests/engine/render/data/rgba.png");
    auto add = [&](std::string name, std::vector<uint8_t> b) {
        out.push_back({std::move(name), std::move(b)});
    };
    add("empty", {});
    add("signature_only", {rgba.begin(), rgba.begin() + std::min<std::size_t>(8, rgba.size())});
    add("truncated", {rgba.begin(), rgba.begin() + rgba.size() / 2});
    auto badCrc = rgba;
    if (badCrc.size() > 20) badCrc[20] ^= 1;
    add("bad_ihdr_crc", badCrc);
    auto badTail = rgba;
    if (badTail.size() > 16) badTail[badTail.size() - 16] ^= 0x40;  // inside the last IDAT
    add("bad_idat", badTail);
    add("rgba_adam7", writeSample(37, 29, PNG_COLOR_TYPE_RGBA, 8, true, 1));
    add("rgba16_adam7", writeSample(33, 17, PNG_COLOR_TYPE_RGBA, 16, true, 2));
    add("gray16_adam7", writeSample(41, 9, PNG_COLOR_TYPE_GRAY, 16, true, 3));
    add("gray1_adam7", writeSample(19, 23, PNG_COLOR_TYPE_GRAY, 1, true, 4));
    add("gray2", writeSample(19, 5, PNG_COLOR_TYPE_GRAY, 2, false, 5));
    add("rgb_trns", writeSample(45, 12, PNG_COLOR_TYPE_RGB, 8, false, 6));
    add("rgb_trns_adam7", writeSample(45, 12, PNG_COLOR_TYPE_RGB, 8, true, 7));
    for (const auto& e : fs::directory_iterator(fs::path(VEL_BENCH_SOURCE) / "fuzz/image/corpus"))
        if (e.path().extension() == ".png") add("corpus/" + e.path().filename().string(), readFile(e.path()));
    return out;
}

bool same(const RefPtr<Texture2D>& a, const RefPtr<Texture2D>& b) {
    if (!a || !b) return !a && !b;
    return a->width() == b->width() && a->height() == b->height() &&
           std::memcmp(a->argb(), b->argb(), std::size_t(a->width()) * a->height() * 4) == 0;
}

// Empty when the candidate agrees with the engine's reader on every picture; else what differs.
std::string disagreement(Decoder decode) {
    std::vector<Picture> all = pictures();
    for (auto& p : oddFiles()) all.push_back(std::move(p));
    for (const Picture& p : all) {
        std::string whyRef, why;
        auto ref = decodeEngine(p.bytes, whyRef);
        auto got = decode(p.bytes, why);
        if (!same(ref, got))
            return p.name + (ref ? " decodes" : " refused: " + whyRef) + "; candidate " +
                   (got ? "decodes differently" : "refused: " + why);
        if (!got && why.empty()) return p.name + ": refused without a reason";
    }
    return {};
}

void BM_DecodePng(benchmark::State& state, Decoder decode) {
    const auto& all = pictures();
    if (all.empty()) return state.SkipWithError("no pictures: build the asset pack first");
    if (std::string why = disagreement(decode); !why.empty()) return state.SkipWithError(why.c_str());
    int64_t bytes = 0, pixels = 0;
    for (auto _ : state) {
        for (const Picture& p : all) {
            std::string error;
            auto t = decode(p.bytes, error);
            benchmark::DoNotOptimize(t.get());
            bytes += int64_t(p.bytes.size());
            pixels += t ? int64_t(t->width()) * t->height() : 0;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["pictures"] = double(all.size());
    state.counters["Mpx"] = double(pixels) / double(state.iterations()) / 1e6;
}

[[maybe_unused]] const bool registered = [] {
    for (const Candidate& c : candidates())
        benchmark::RegisterBenchmark((std::string("BM_DecodePng/") + c.name).c_str(), BM_DecodePng, c.decode)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

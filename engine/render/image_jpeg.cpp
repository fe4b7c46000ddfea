// JPEG reading through libjpeg-turbo, straight into ARGB words. Errors and warnings (a
// truncated or damaged stream) end the decode by longjmp, so the file is refused as a whole.
#include <bit>
#include <csetjmp>
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>  // needs size_t and FILE declared first
// clang-format on

#include "engine/render/internal/codecs.h"

namespace vel::detail {
namespace {

static_assert(std::endian::native == std::endian::little, "BGRA bytes are ARGB words only on little-endian");

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) jpegFail(cinfo);  // corrupt data or premature end: refuse the file
}

struct JpegState {
    std::span<const uint8_t> bytes;
    RefPtr<Texture2D> texture;
    std::string error;
};

bool readJpeg(jpeg_decompress_struct* cinfo, JpegError* err, JpegState* st) {
    if (setjmp(err->jump)) {
        st->error = err->message;
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = 96L << 20;
    jpeg_mem_src(cinfo, st->bytes.data(), static_cast<unsigned long>(st->bytes.size()));
    jpeg_read_header(cinfo, TRUE);
    if (!imageSizeAllowed(cinfo->image_width, cinfo->image_height, st->error)) return false;
    cinfo->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    int w = int(cinfo->output_width), h = int(cinfo->output_height);
    st->texture = makeRef<Texture2D>(w, h);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(st->texture->argb() + std::size_t(cinfo->output_scanline) * w);
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

RefPtr<Texture2D> decodeJpeg(std::span<const uint8_t> bytes, std::string& error) {
    JpegState st;
    st.bytes = bytes;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
    bool ok = readJpeg(&cinfo, &err, &st);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        error = st.error.empty() ? "damaged JPEG" : "damaged JPEG: " + st.error;
        return nullptr;
    }
    return st.texture;  // JPEG has no alpha: every pixel is opaque, so already premultiplied
}

}  // namespace vel::detail

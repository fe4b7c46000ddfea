// Random UTF-8 and sizes through the label: decoding, wrapping, shrinking and the glyph masks.
// The first bytes choose the style, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/text/label.h"

namespace {

float pick(const uint8_t*& p, const uint8_t* end, float scale) {
    uint16_t v = 0;
    if (end - p >= 2) {
        std::memcpy(&v, p, 2);
        p += 2;
    }
    return float(v) / 65535.f * scale;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        vel::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Sizes a scene might use; bigger ones only make bigger masks, not new paths.
    float fontSize = pick(p, end, 96.f);
    float width = pick(p, end, 1000.f);
    float height = pick(p, end, 700.f);
    uint8_t flags = p < end ? *p++ : 0;
    // Keep each run quick: long texts at big sizes only make huge but valid masks.
    std::string_view text(reinterpret_cast<const char*>(p), std::min<std::size_t>(std::size_t(end - p), 400));

    vel::RefPtr<vel::Label> label =
        vel::Label::createWithTTF("", "ROCCB___.ttf", fontSize, {width, height},
                                  vel::TextHAlignment(flags % 3), vel::TextVAlignment((flags >> 2) % 3));
    if (flags & 0x10) label->setOverflow(vel::Label::Overflow::SHRINK);
    if (flags & 0x20) label->enableOutline({255, 255, 255, 255}, flags >> 6);
    // Blurs (glow, soft shadow) cost time in proportion to the mask and add no layout paths;
    // their own tests cover them. Only tiny texts get them here.
    const bool tiny = text.size() <= 8 && fontSize <= 48.f;
    if ((flags & 0x40) && tiny) label->enableGlow({255, 255, 255, 255});
    if (flags & 0x80) label->enableShadow({0, 0, 0, 255}, {2.f, -2.f}, tiny ? flags & 7 : 0);
    label->setString(text);
    label->getLayers();
    // The typed-byte path: drop the last byte, then add it back.
    if (!text.empty()) {
        label->setString(text.substr(0, text.size() - 1));
        label->setString(text);
        if (label->getLayout().glyphs.size() > text.size()) __builtin_trap();
    }
    return 0;
}

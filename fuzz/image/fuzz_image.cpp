// The PNG and JPEG readers on arbitrary bytes: no crash, no leak, no unbounded allocation,
// and whatever decodes must survive a trip through the PNG writer unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto t = vel::decodeImage(std::span<const uint8_t>(data, size));
    if (!t || int64_t(t->width()) * t->height() > 256 * 256) return 0;
    std::vector<uint8_t> png;
    if (!vel::encodePng(*t, png)) std::abort();
    auto back = vel::decodeImage(png);
    if (!back || back->width() != t->width() || back->height() != t->height()) std::abort();
    for (int i = 0; i < t->width() * t->height(); ++i)
        if (back->argb()[i] != t->argb()[i]) std::abort();
    return 0;
}

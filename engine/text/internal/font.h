// Fonts looked up by name, as labels ask for them. Private to engine/text.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/text/font.h"

namespace vel {

// A system font by family name ("arial"), matched by fontconfig; the bundled font when the match
// cannot be loaded. Null only if neither exists (logged once).
RefPtr<Font> systemFont(std::string_view family);
// A TrueType file by asset name; the bundled font, with one log line, when it is missing or damaged.
RefPtr<Font> fontFromAsset(std::string_view assetName);
// Path of the bundled face's file, "" when it is not installed.
std::string bundledFontFile();

}  // namespace vel

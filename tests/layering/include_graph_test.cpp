// Reads every #include of engine/, game/ and platform/ and holds it against the layering: the
// engine knows nothing of the game or the programs, engine modules build on the ones below
// them, and the game stays clear of the programs and of the libraries behind the engine.
// Everywhere, benchmarks, fuzzers and tests included, a module's internal/ headers are its
// own: only the module, and its tests under tests/<module>/, include them, and its public
// headers do not pass them on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Which modules each module may include, besides itself. "engine/*" is every engine module but
// engine/testing; "game/*" every game module.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"engine/core", {}},
    {"engine/platform", {"engine/core"}},
    {"engine/render", {"engine/core", "engine/platform"}},
    {"engine/scene", {"engine/core", "engine/platform", "engine/render"}},
    {"engine/actions", {"engine/core", "engine/platform", "engine/render", "engine/scene"}},
    {"engine/text", {"engine/core", "engine/platform", "engine/render", "engine/scene"}},
    {"engine/particles", {"engine/core", "engine/platform", "engine/render", "engine/scene"}},
    {"engine/runtime", {"engine/core", "engine/platform", "engine/render", "engine/scene", "engine/actions"}},
    {"engine/audio", {"engine/core", "engine/platform"}},
    {"engine/storage", {"engine/core", "engine/platform"}},
    {"engine/testing", {"engine/*", "engine/testing"}},
    {"game/globals", {"engine/*"}},
    {"game/bridge", {"engine/*", "game/globals"}},
    {"game/kit", {"engine/*", "game/globals", "game/bridge"}},
    {"game/bride", {"engine/*", "game/globals", "game/bridge", "game/kit"}},
    {"game/activities/*", {"engine/*", "game/globals", "game/bridge", "game/kit", "game/bride"}},
    {"game/app", {"engine/*", "game/*"}},
    {"platform/desktop", {"engine/*", "engine/testing", "game/*"}},
    {"platform/android", {"engine/*", "game/*"}},
};

// Libraries only the engine's backends and the programs talk to, by the start of the header path.
const char* const kBackendHeaders[] = {"SDL",  "pixman",      "ft2build.h", "freetype/", "pugixml", "jni.h",
                                       "hwy/", "fontconfig/", "GLES2/",     "EGL/",      "android/"};

bool isBackendHeader(const std::string& target) {
    return std::any_of(std::begin(kBackendHeaders), std::end(kBackendHeaders),
                       [&](const char* prefix) { return target.starts_with(prefix); });
}

// "engine/scene/node.h" -> "engine/scene"; "game/activities/car/x.h" -> "game/activities/car".
std::string moduleOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(path.substr(start, slash - start));
    if (parts.size() >= 3 && parts[0] == "game" && parts[1] == "activities")
        return parts[0] + "/" + parts[1] + "/" + parts[2];
    if (parts.size() >= 2) return parts[0] + "/" + parts[1];
    return {};
}

const std::set<std::string>* allowedFor(const std::string& module) {
    auto it = kAllowed.find(module);
    if (it == kAllowed.end() && module.starts_with("game/activities/"))
        it = kAllowed.find("game/activities/*");
    return it == kAllowed.end() ? nullptr : &it->second;
}

bool permits(const std::set<std::string>& allowed, const std::string& target) {
    if (allowed.count(target)) return true;
    bool engine = target.starts_with("engine/") && target != "engine/testing";
    return (engine && allowed.count("engine/*")) || (target.starts_with("game/") && allowed.count("game/*"));
}

struct Include {
    std::string file;
    int line;
    std::string target;  // the path between the quotes or brackets
    bool quoted;
};

// `#include "a/b.h"` or `#include <a/b.h>`, with any spaces the preprocessor allows.
bool parseInclude(const std::string& text, std::string& target, bool& quoted) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] != '#') return false;
    i = text.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || text.compare(i, 7, "include") != 0) return false;
    i = text.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (text[i] != '"' && text[i] != '<')) return false;
    quoted = text[i] == '"';
    std::size_t end = text.find(quoted ? '"' : '>', i + 1);
    if (end == std::string::npos) return false;
    target = text.substr(i + 1, end - i - 1);
    return true;
}

std::vector<Include> includesOf(const fs::path& root, const std::string& file) {
    std::vector<Include> out;
    std::ifstream in(root / file);
    std::string text, target;
    bool quoted = false;
    for (int n = 1; std::getline(in, text); ++n) {
        if (parseInclude(text, target, quoted)) out.push_back({file, n, target, quoted});
    }
    return out;
}

// The trees held to the layering table; the others are only held to the internal/ rule.
bool layered(const std::string& file) {
    return file.starts_with("engine/") || file.starts_with("game/") || file.starts_with("platform/");
}

// Whose internal/ headers a file may include: its own module's; a test's, the module it tests.
std::string ownerOf(const std::string& file) {
    return file.starts_with("tests/") ? moduleOf(file.substr(6)) : moduleOf(file);
}

bool isInternal(const std::string& path) { return path.find("/internal/") != std::string::npos; }

std::vector<std::string> sourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const char* top : {"engine", "game", "platform", "bench", "fuzz", "tests"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                files.push_back(fs::relative(e.path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One line per include that breaks the layering, "" when it keeps to it.
std::string problemWith(const Include& inc) {
    std::string from = moduleOf(inc.file);
    std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
    if (from.starts_with("game/") && isBackendHeader(inc.target))
        return where + "game code includes the backend header <" + inc.target + ">";
    if (!inc.quoted) return "";
    std::string to = moduleOf(inc.target);
    if (to.empty()) return "";
    if (isInternal(inc.target)) {
        if (ownerOf(inc.file) != to) return where + "includes " + inc.target + ", internal to " + to;
        // A public header that includes an internal one hands it to every module including it.
        if (inc.file.ends_with(".h") && !isInternal(inc.file) && layered(inc.file))
            return where + "public header includes " + inc.target;
        return "";
    }
    if (!layered(inc.file) || to == from) return "";
    const std::set<std::string>* allowed = allowedFor(from);
    if (!allowed) return where + "module " + from + " has no row in the layering table";
    if (!permits(*allowed, to)) return where + from + " may not include " + to + " (" + inc.target + ")";
    return "";
}

std::vector<std::string> problemsIn(const fs::path& root) {
    std::vector<std::string> problems;
    for (const std::string& file : sourceFiles(root)) {
        for (const Include& inc : includesOf(root, file)) {
            std::string p = problemWith(inc);
            if (!p.empty()) problems.push_back(p);
        }
    }
    return problems;
}

TEST(Layering, EveryIncludeKeepsToTheTable) {
    std::vector<std::string> problems = problemsIn(VEL_SOURCE_DIR);
    std::string list;
    for (const std::string& p : problems) list += p + "\n";
    EXPECT_TRUE(problems.empty()) << list;
}

// The rules themselves, on edges the tree must never grow.
TEST(Layering, TheTableRefusesTheEdgesThatBreakTheLayering) {
    struct Case {
        const char* file;
        const char* target;
        bool quoted;
        bool refused;
    };
    const Case cases[] = {
        {"engine/scene/node.cpp", "game/kit/screen.h", true, true},
        {"engine/core/log.cpp", "engine/scene/node.h", true, true},
        {"engine/scene/node.cpp", "engine/runtime/director.h", true, true},
        {"engine/runtime/director.cpp", "platform/desktop/session.h", true, true},
        {"game/kit/screen.cpp", "game/app/globals.h", true, true},
        {"game/kit/screen.cpp", "platform/desktop/navigation.h", true, true},
        {"game/kit/screen.cpp", "engine/testing/harness.h", true, true},
        {"game/activities/car/car_view.cpp", "game/activities/spa/spa.h", true, true},
        {"game/kit/screen.cpp", "SDL2/SDL.h", false, true},
        {"game/app/game_app.cpp", "jni.h", false, true},
        {"game/kit/item_panel.cpp", "pugixml.hpp", false, true},
        {"game/kit/item_panel.cpp", "hwy/highway.h", false, true},
        {"game/kit/screen.cpp", "GLES2/gl2.h", false, true},
        {"game/app/main_screen.cpp", "android/asset_manager.h", false, true},
        {"engine/scene/sprite.cpp", "engine/render/internal/span.h", true, true},
        {"game/kit/screen.cpp", "engine/text/internal/text_layout.h", true, true},
        {"engine/runtime/director.cpp", "engine/particles/internal/presets.h", true, true},
        {"platform/desktop/text_blit.cpp", "engine/text/internal/font.h", true, true},
        {"bench/bench_text.cpp", "engine/text/internal/text_raster.h", true, true},
        {"fuzz/plist/fuzz_plist.cpp", "engine/particles/internal/particle_library.h", true, true},
        {"tests/game/app/main_screen_test.cpp", "engine/particles/internal/presets.h", true, true},
        {"tests/engine/scene/draw_test.cpp", "engine/render/internal/span.h", true, true},
        {"tests/engine/text/label_test.cpp", "engine/particles/internal/presets.h", true, true},
        {"engine/text/label.h", "engine/text/internal/utf8.h", true, true},
        {"game/nowhere/x.cpp", "engine/core/math.h", true, true},
        // What the layering allows.
        {"engine/runtime/director.cpp", "engine/scene/node.h", true, false},
        {"engine/render/compositor.cpp", "engine/render/internal/span.h", true, false},
        {"engine/render/internal/raster.h", "engine/render/internal/span.h", true, false},
        {"engine/text/label.cpp", "engine/text/internal/utf8.h", true, false},
        {"engine/particles/particle_system.cpp", "engine/particles/internal/presets.h", true, false},
        {"tests/engine/render/span_kernels_cross_check.cpp", "engine/render/internal/span.h", true, false},
        {"tests/engine/text/layout_test.cpp", "engine/text/internal/text_layout.h", true, false},
        {"tests/engine/particles/plist_test.cpp", "engine/particles/internal/particle_library.h", true,
         false},
        {"bench/bench_text.cpp", "engine/text/label.h", true, false},
        {"tests/game/app/main_screen_test.cpp", "game/app/main_screen.h", true, false},
        {"game/activities/car/car_view.cpp", "game/kit/activity_frame.h", true, false},
        {"game/app/story.cpp", "game/activities/car/car_view.h", true, false},
        {"platform/desktop/tour.cpp", "engine/testing/finders.h", true, false},
        {"platform/android/surface_loop.cpp", "engine/render/gles2_presenter.h", true, false},
        {"engine/render/gles2_presenter.cpp", "GLES2/gl2.h", false, false},
        {"engine/render/image_png.cpp", "png.h", false, false},
        {"game/kit/screen.cpp", "SDL_mixer.h", false, true},
    };
    for (const Case& c : cases) {
        std::string p = problemWith({c.file, 1, c.target, c.quoted});
        EXPECT_EQ(!p.empty(), c.refused) << c.file << " -> " << c.target << ": " << p;
    }
}

}  // namespace

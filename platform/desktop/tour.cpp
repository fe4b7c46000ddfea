/*
 * Plays the whole story through a driver and turns every requested stop into a numbered picture, a
 * tile on the contact sheet and a progress line. The walk comes first: it stops at the first step
 * that fails, and the sheet and the picture book are saved only after it has finished. The book
 * comes from what the scenes asked for during this walk, so it too needs the full walk. Any
 * failure ends the run with status 1.
 */
#include "platform/desktop/tour.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/platform/file_utils.h"
#include "engine/runtime/scene_pictures.h"
#include "game/app/story.h"
#include "platform/desktop/contact_sheet.h"
#include "platform/desktop/play_driver.h"
#include "platform/desktop/session.h"

namespace desktop {
namespace {

// Activities take input 2 s after they are built.
constexpr double kActivitySettle = 2.2;
// Back on the level screen before the next pick.
constexpr double kLevelSettle = 0.5;

// Counts only the steps that name a shot; a path of five steps with two shots gives 2.
int staticShots(game::PlayPath path) {
    int n = 0;
    for (const game::PlayStep& step : path) n += step.shot != nullptr;
    return n;
}

// The launch path, then every activity from the level screen in slot order, each with its own
// play path when it has one, and back to the level screen unless it is the last.
bool walkStory(Session& s, game::PlayDriver& d, std::string& why) {
    if (!game::playPath(d, game::launchPath(), why)) return false;
    int slots = game::levelSlotCount();
    for (int slot = 1; slot <= slots; ++slot) {
        const game::StoryRow* row = game::levelSlotRow(slot);
        if (!row) continue;
        std::string name(row->name);
        if (!game::pickLevelSlot(d, slot, why)) return false;
        // The step holds bare pointers into name, so name must outlive both uses of arrive. The
        // scene's own name serves as the picture's label too.
        game::PlayStep arrive{.scene = name.c_str(), .settle = kActivitySettle, .shot = name.c_str()};
        if (!game::playStep(d, arrive, why) || !game::playPath(d, row->play, why)) return false;
        if (slot == slots) break;
        game::PlayStep home{.act = game::PlayStep::Do::Back, .scene = "LevelScreen", .settle = kLevelSettle};
        if (!game::playStep(d, home, why)) return false;
    }
    return true;
}

}  // namespace

int runTour(Session& s, const std::string& dir) {
    ContactSheet sheet;
    int total = staticShots(game::launchPath());
    for (const game::StoryRow& row : game::story()) {
        // One picture for arriving in the scene plus those of its own path. The sum is used only
        // for the progress lines.
        if (row.levelSlot > 0) total += 1 + staticShots(row.play);
    }
    int shots = 0;
    bool written = true;
    // Numbers start at 1 and keep the files in walking order, as in 01_ and 02_. A picture that
    // cannot be written is reported here at once and returned as false, and written remembers it.
    auto keep = [&](std::string_view shot) {
        char name[96];
        std::snprintf(name, sizeof name, "%02d_%.*s.png", ++shots, int(shot.size()), shot.data());
        std::string path = (std::filesystem::path(dir) / name).string();
        const vel::Texture2D& frame = s.renderFrame();
        if (std::string why; !s.shot(path, why)) {
            std::fprintf(stderr, "tour: cannot write %s%s\n", path.c_str(),
                         why.empty() ? "" : (": " + why).c_str());
            written = false;
            return false;
        }
        sheet.add(frame, std::string(shot));
        std::printf("tour: [%d/%d] %.*s at t=%.1f -> %s\n", shots, total, int(shot.size()), shot.data(),
                    s.time(), path.c_str());
        std::fflush(stdout);
        return true;
    };
    SessionDriver driver(s, keep);
    std::string why;
    if (!walkStory(s, driver, why)) {
        // A failed picture has already had its error line, so only a walk that stopped for another
        // reason is called stuck.
        if (written) std::fprintf(stderr, "tour: stuck on %s: %s\n", s.sceneName().c_str(), why.c_str());
        return 1;
    }
    std::string sheetPath = (std::filesystem::path(dir) / "contact_sheet.png").string();
    // The check runs before the save, so a refused path is never written to. When the save itself
    // fails, why stays empty and the message ends with the path.
    if (std::string why; !vel::FileUtils::isReplaceable(sheetPath, &why) || !sheet.save(sheetPath)) {
        std::fprintf(stderr, "tour: cannot write %s%s\n", sheetPath.c_str(),
                     why.empty() ? "" : (": " + why).c_str());
        return 1;
    }
    std::printf("tour: contact sheet -> %s\n", sheetPath.c_str());
    // What every scene asked for, for the asset pack: next launches decode ahead from the start.
    std::string bookPath = (std::filesystem::path(dir) / vel::kPictureBookFile).string();
    if (std::string why; !vel::FileUtils::isReplaceable(bookPath, &why) ||
                         !vel::FileUtils::getInstance()->writeStringToFile(
                             vel::ScenePictures::getInstance()->save(), bookPath)) {
        std::fprintf(stderr, "tour: cannot write %s%s\n", bookPath.c_str(),
                     why.empty() ? "" : (": " + why).c_str());
        return 1;
    }
    std::printf("tour: picture book -> %s\n", bookPath.c_str());
    std::printf("tour: %s\n", Session::memoryReport().c_str());
    return 0;
}

}  // namespace desktop

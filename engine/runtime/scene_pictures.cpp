/*
 * Gathers the names asked of the texture cache in a per-frame buffer, then files them by scene
 * class: as the build of a scene that enters, or as the play of the running one when the next
 * frame starts. An entry other than a pop also counts the step from the scenes before it. Lists
 * and counts together choose what the cache is told to decode early. Filing depends on call order:
 * frameStarted() comes before the frame's requests, sceneEntered() after those of the build. The
 * same knowledge is saved and loaded as tab-separated text.
 */
#include "engine/runtime/scene_pictures.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/director.h"

namespace vel {
namespace {

// Scenes guessed as next when the running one gives no hint: a loading screen has one, an
// activity two (its next button, its home button); more would decode pictures for nothing.
constexpr std::size_t kMaxGuesses = 2;

constexpr std::string_view kBookHeader = "picture book 1";

bool writable(std::string_view name) { return name.find_first_of("\t\n\r") == std::string_view::npos; }

// Keeps empty fields and returns at least one, so f[0] exists for load(). A step line with two
// empty names, Level and 3 still gives five fields, each in its place.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        std::size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return out;
        line.remove_prefix(tab + 1);
    }
}

// Accepts a whole positive number: "3" passes, while "3x", "0" and a value too large for int are
// refused.
bool count(std::string_view text, int& n) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && n > 0;
}

void addOnce(std::vector<std::string>& into, std::string_view name) {
    if (std::find(into.begin(), into.end(), name) == into.end()) into.emplace_back(name);
}

// Which shipped book a learned one grew from (FNV-1a of its text).
std::string fingerprint(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

constexpr std::string_view kBaseField = "base\t";

std::string_view firstLine(std::string_view& text) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    return line;
}

const std::vector<std::string>& none() {
    static const std::vector<std::string> empty;
    return empty;
}

}  // namespace

ScenePictures* ScenePictures::getInstance() {
    static ScenePictures* book = new ScenePictures;
    return book;
}

ScenePictures::ScenePictures() {
    TextureCache::getInstance()->setRequestObserver([this](std::string_view name) { record(name); });
    Texture2D::setScaledObserver([](const Texture2D& t) { getInstance()->recordScaled(t); });
}

void ScenePictures::recordScaled(const Texture2D& picture) {
    // Pictures from files only: a render texture or a placeholder has nothing to prefetch.
    if (current_.empty() || picture.name().empty() || picture.isPlaceholder()) return;
    addOnce(book_[current_].scaled, picture.name());
}

// Repeats within a frame are caught because into grows during the loop: a, b, a with b in except
// adds a once.
void ScenePictures::takeFrame(std::vector<std::string>& into, const std::vector<std::string>* except) {
    for (std::size_t i = 0; i < frameCount_; ++i) {
        std::string& n = frame_[i];
        if (std::find(into.begin(), into.end(), n) != into.end()) continue;
        if (except && std::find(except->begin(), except->end(), n) != except->end()) continue;
        into.push_back(std::move(n));
    }
    // Resets the count but keeps the strings, whose slots record() overwrites.
    frameCount_ = 0;
}

// Requests still in the buffer came after the last entry or frame start, so they belong to the
// running scene. With no scene running they are dropped.
void ScenePictures::frameStarted() {
    hintedThisFrame_ = false;
    if (frameCount_ == 0) return;
    if (!current_.empty()) {
        Pictures& p = book_[current_];
        takeFrame(p.play, &p.build);
    }
    frameCount_ = 0;
}

void ScenePictures::sceneEntered(const Scene& scene, SceneChange change) {
    std::string name = sceneClassName(scene);
    if (!hintedThisFrame_) hint_.clear();  // a hint belongs to the scene that gave it
    // A pop returns to a scene that was built before, so the frame's requests go to the play of
    // the scene being left, and no step is counted.
    if (change == SceneChange::Pop) {
        if (!current_.empty()) takeFrame(book_[current_].play);
        frameCount_ = 0;
        previous_ = std::exchange(current_, name);
    } else {
        takeFrame(book_[name].build);
        // Must run before current_ changes, since the step is filed under the scenes that led
        // here.
        learnStep(name);
        previous_ = std::exchange(current_, name);
    }
    Texture2D::startScaledEpoch();
    prefetchNext();
}

void ScenePictures::learnStep(const std::string& to) {
    // Going from Menu through Loading to Level adds one to Level under the pair (Menu, Loading)
    // and one under Loading alone.
    ++steps_[{previous_, current_}][to];
    ++firstOrder_[current_][to];
}

std::vector<std::string> ScenePictures::successorsOf(std::string_view previous,
                                                     std::string_view current) const {
    const Counts* counts = nullptr;
    // The pair is the better clue, as one loading screen can lead to different scenes. The current
    // scene alone answers when the pair has not been seen; with neither known the result is empty.
    if (auto it = steps_.find({std::string(previous), std::string(current)}); it != steps_.end())
        counts = &it->second;
    else if (auto f = firstOrder_.find(current); f != firstOrder_.end())
        counts = &f->second;
    if (!counts) return {};
    std::vector<std::pair<int, std::string>> ranked;
    // Negated counts make the ascending sort put the largest first, with ties by name: Shop 2,
    // Level 5, Home 2 become Level, Home, Shop.
    for (const auto& [scene, n] : *counts) ranked.emplace_back(-n, scene);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> out;
    for (auto& [n, scene] : ranked) out.push_back(std::move(scene));
    return out;
}

// Builds one list with the nearest need first: pictures for the next input, the running scene's
// play, then the likely next scenes. The list is made whole on each call, so earlier prefetches
// are forgotten before it is handed over.
void ScenePictures::prefetchNext() {
    if (!prefetching_) return;
    std::vector<std::string> names;
    if (nextInputPlanner_) nextInputPlanner_(current_, names);
    names.insert(names.end(), playOf(current_).begin(), playOf(current_).end());
    std::vector<std::string> scaled = scaledOf(current_);
    std::vector<std::string> next = hint_.empty() ? successorsOf(previous_, current_) : std::vector{hint_};
    if (next.size() > kMaxGuesses) next.resize(kMaxGuesses);
    // Its play too: what a build shows can depend on choices made since (the bride's look),
    // and those pictures were asked for while the scene last ran.
    for (const std::string& scene : next) {
        for (const auto* list : {&buildOf(scene), &playOf(scene)})
            names.insert(names.end(), list->begin(), list->end());
        if (planner_) planner_(scene, names);
        scaled.insert(scaled.end(), scaledOf(scene).begin(), scaledOf(scene).end());
    }
    TextureCache* cache = TextureCache::getInstance();
    cache->forgetPrefetches();
    cache->prefetch(names, scaled);
}

// The hint lasts until a scene enters in a frame that gave no hint. One given during a build
// therefore survives that scene's own entry, because hintedThisFrame_ is still set, and
// sceneEntered() prefetches with it again.
void ScenePictures::expect(std::string_view sceneClass) {
    hint_ = sceneClass;
    hintedThisFrame_ = true;
    prefetchNext();
}

const std::vector<std::string>& ScenePictures::buildOf(std::string_view sceneClass) const {
    auto it = book_.find(sceneClass);
    return it == book_.end() ? none() : it->second.build;
}

const std::vector<std::string>& ScenePictures::playOf(std::string_view sceneClass) const {
    auto it = book_.find(sceneClass);
    return it == book_.end() ? none() : it->second.play;
}

const std::vector<std::string>& ScenePictures::scaledOf(std::string_view sceneClass) const {
    auto it = book_.find(sceneClass);
    return it == book_.end() ? none() : it->second.scaled;
}

std::string ScenePictures::save() const {
    std::string out(kBookHeader);
    out += '\n';
    // A line with one unwritable part is left out whole, since a stray tab would shift its fields
    // and make load() refuse the book.
    auto line = [&out](std::initializer_list<std::string_view> parts) {
        for (std::string_view p : parts)
            if (!writable(p)) return;
        bool first = true;
        for (std::string_view p : parts) {
            if (!first) out += '\t';
            out += p;
            first = false;
        }
        out += '\n';
    };
    for (const auto& [scene, p] : book_) {
        for (const std::string& name : p.build) line({"build", scene, name});
        for (const std::string& name : p.play) line({"play", scene, name});
        for (const std::string& name : p.scaled) line({"scaled", scene, name});
    }
    for (const auto& [from, counts] : steps_)
        for (const auto& [to, n] : counts) line({"step", from.first, from.second, to, std::to_string(n)});
    for (const auto& [from, counts] : firstOrder_)
        for (const auto& [to, n] : counts) line({"next", from, to, std::to_string(n)});
    return out;
}

bool ScenePictures::load(std::string_view text, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // Parsed whole before anything is kept, so a damaged book changes nothing.
    std::map<std::string, Pictures, std::less<>> book;
    std::vector<std::pair<std::pair<std::string, std::string>, std::pair<std::string, int>>> steps;
    std::vector<std::pair<std::string, std::pair<std::string, int>>> nexts;
    int lineNo = 0;
    bool header = false;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        if (!header) {
            if (line != kBookHeader) return fail("not a picture book of this version");
            header = true;
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string_view> f = fields(line);
        int n = 0;
        if ((f[0] == "build" || f[0] == "play" || f[0] == "scaled") && f.size() == 3 && !f[1].empty() &&
            !f[2].empty()) {
            Pictures& p = book[std::string(f[1])];
            addOnce(f[0] == "build" ? p.build : f[0] == "play" ? p.play : p.scaled, f[2]);
        } else if (f[0] == "step" && f.size() == 5 && !f[3].empty() && count(f[4], n)) {
            // The two scenes before may be empty, as at the start of a run, but the one entered
            // may not. Menu, Loading, Level, 3 means that Level followed that pair three times.
            steps.push_back({{std::string(f[1]), std::string(f[2])}, {std::string(f[3]), n}});
        } else if (f[0] == "next" && f.size() == 4 && !f[2].empty() && count(f[3], n)) {
            nexts.push_back({std::string(f[1]), {std::string(f[2]), n}});
        } else {
            return fail("line " + std::to_string(lineNo) + " is damaged");
        }
    }
    if (!header) return fail("empty");
    const FileUtils* files = FileUtils::getInstance();
    for (auto& [scene, p] : book) {
        Pictures& into = book_[scene];
        // Builds merge first, because a play name is dropped when the build, known before or just
        // loaded, already has it.
        for (const std::string& name : p.build)
            if (files->isFileExist(name)) addOnce(into.build, name);
        for (const std::string& name : p.play)
            if (files->isFileExist(name) &&
                std::find(into.build.begin(), into.build.end(), name) == into.build.end())
                addOnce(into.play, name);
        for (const std::string& name : p.scaled)
            if (files->isFileExist(name)) addOnce(into.scaled, name);
    }
    // Counts add to what is known: 3 steps in memory and 2 in the text make 5, so loading the same
    // book twice doubles its weight.
    for (auto& [from, to] : steps) steps_[from][to.first] += to.second;
    for (auto& [from, to] : nexts) firstOrder_[from][to.first] += to.second;
    return true;
}

void ScenePictures::loadFile(std::string_view name) {
    std::string why;
    std::optional<std::string> text =
        FileUtils::getInstance()->getStringFromFile(name, kMaxDataFileBytes, &why);
    if (!text) {
        if (why != kFileNotFound) logLine("picture book " + std::string(name) + " not read: " + why);
        return;
    }
    if (!load(*text, &why)) logLine("picture book " + std::string(name) + " ignored: " + why);
}

void ScenePictures::loadBooks(std::string_view shippedName) {
    FileUtils* files = FileUtils::getInstance();
    std::string why;
    std::optional<std::string> shipped = files->getStringFromFile(shippedName, kMaxDataFileBytes, &why);
    if (!shipped && why != kFileNotFound)
        logLine("picture book " + std::string(shippedName) + " not read: " + why);
    // Set even when no shipped book was read, because saveLearned() writes it and the next launch
    // compares against it.
    base_ = fingerprint(shipped ? *shipped : std::string_view());

    const std::string learnedPath = files->getWritablePath() + std::string(kLearnedBookFile);
    if (std::optional<std::string> learned = files->getStringFromFile(learnedPath, kMaxDataFileBytes, &why)) {
        std::string_view rest = *learned;
        // The base line is cut out here because load() knows no such line and would call it
        // damaged. The header is put back in front of the rest before the call.
        std::string_view header = firstLine(rest);
        std::string_view base = firstLine(rest);
        bool named = header == kBookHeader && base.starts_with(kBaseField);
        if (named && base.substr(kBaseField.size()) != base_) {
            // Learned on another pack or version: the shipped book knows this one better.
        } else if (named && load(std::string(kBookHeader) + "\n" + std::string(rest), &why)) {
            // The learned book already carries the counts it took over from the shipped one, so
            // loading both would count those steps twice.
            return;
        } else {
            logLine("picture book " + learnedPath + " ignored: " + (named ? why : "no base line") +
                    "; using the shipped one");
        }
    } else if (why != kFileNotFound) {
        logLine("picture book " + learnedPath + " not read: " + why + "; using the shipped one");
    }
    // Reached when no learned book was taken. A refused load() changed nothing, so the shipped
    // book does not mix with half of a damaged one.
    if (shipped && !load(*shipped, &why))
        logLine("picture book " + std::string(shippedName) + " ignored: " + why);
}

bool ScenePictures::saveLearned() const {
    std::string text = save();
    // One past the header skips its line break, so the base line becomes the second line, where
    // loadBooks() expects it.
    text.insert(kBookHeader.size() + 1, std::string(kBaseField) + base_ + "\n");
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + std::string(kLearnedBookFile);
    if (files->writeStringToFile(text, path)) return true;
    logLine("picture book " + path + " could not be saved");
    return false;
}

// Pending requests go too, or names from the old run could be filed as the build of the new run's
// first scene.
void ScenePictures::restart() {
    frameCount_ = 0;
    previous_.clear();
    current_.clear();
    hint_.clear();
    hintedThisFrame_ = false;
}

// The planners, the prefetching switch and the observers stay in place, so recording goes on from
// an empty book.
void ScenePictures::reset() {
    restart();
    base_.clear();
    book_.clear();
    steps_.clear();
    firstOrder_.clear();
}

}  // namespace vel

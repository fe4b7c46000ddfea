#include "engine/runtime/scene_pictures.h"

#include <algorithm>

#include "engine/render/texture_cache.h"
#include "engine/runtime/director.h"

namespace vel {
namespace {

// Scenes guessed as next when the running one gives no hint: a loading screen has one, an
// activity two (its next button, its home button); more would decode pictures for nothing.
constexpr std::size_t kMaxGuesses = 2;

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
}

void ScenePictures::takeFrame(std::vector<std::string>& into, const std::vector<std::string>* except) {
    for (std::size_t i = 0; i < frameCount_; ++i) {
        std::string& n = frame_[i];
        if (std::find(into.begin(), into.end(), n) != into.end()) continue;
        if (except && std::find(except->begin(), except->end(), n) != except->end()) continue;
        into.push_back(std::move(n));
    }
    frameCount_ = 0;
}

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
    if (change == SceneChange::Pop) {
        if (!current_.empty()) takeFrame(book_[current_].play);
        frameCount_ = 0;
        previous_ = std::exchange(current_, name);
    } else {
        takeFrame(book_[name].build);
        learnStep(name);
        previous_ = std::exchange(current_, name);
    }
    prefetchNext();
}

void ScenePictures::learnStep(const std::string& to) {
    ++steps_[{previous_, current_}][to];
    ++firstOrder_[current_][to];
}

std::vector<std::string> ScenePictures::successorsOf(std::string_view previous,
                                                     std::string_view current) const {
    const Counts* counts = nullptr;
    if (auto it = steps_.find({std::string(previous), std::string(current)}); it != steps_.end())
        counts = &it->second;
    else if (auto f = firstOrder_.find(current); f != firstOrder_.end())
        counts = &f->second;
    if (!counts) return {};
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [scene, n] : *counts) ranked.emplace_back(-n, scene);
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> out;
    for (auto& [n, scene] : ranked) out.push_back(std::move(scene));
    return out;
}

void ScenePictures::prefetchNext() {
    if (!prefetching_) return;
    std::vector<std::string> names = playOf(current_);
    std::vector<std::string> next = hint_.empty() ? successorsOf(previous_, current_) : std::vector{hint_};
    if (next.size() > kMaxGuesses) next.resize(kMaxGuesses);
    // Its play too: what a build shows can depend on choices made since (the bride's look),
    // and those pictures were asked for while the scene last ran.
    for (const std::string& scene : next) {
        for (const auto* list : {&buildOf(scene), &playOf(scene)})
            names.insert(names.end(), list->begin(), list->end());
    }
    TextureCache* cache = TextureCache::getInstance();
    cache->forgetPrefetches();
    cache->prefetch(names);
}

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

void ScenePictures::restart() {
    frameCount_ = 0;
    previous_.clear();
    current_.clear();
    hint_.clear();
    hintedThisFrame_ = false;
}

void ScenePictures::reset() {
    restart();
    book_.clear();
    steps_.clear();
    firstOrder_.clear();
}

}  // namespace vel

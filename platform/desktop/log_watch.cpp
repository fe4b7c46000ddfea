/*
 * Registers a log observer for the lifetime of a LogWatch, which keeps the lines containing a
 * problem word; a mutex guards the list between the observer and problems(), which returns a copy.
 */
#include "platform/desktop/log_watch.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/log.h"

namespace desktop {
namespace {

// What the engine's bad-asset and error lines say. Matched without case.
constexpr std::array<std::string_view, 14> kProblemWords{
    "cannot",   "could not",   "missing",    "unreadable", "damaged", "rejected",  "refusing",
    "unusable", "placeholder", "particles:", "error",      "failed",  "addchild:", "too many",
};

bool containsNoCase(std::string_view hay, std::string_view needle) {
    // Only the log line is lowered, so the words in the table must be lower case. The cast keeps
    // bytes above 127 from reaching tolower as negative values.
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return std::tolower((unsigned char)a) == b; });
    return it != hay.end();
}

}  // namespace

bool isProblemLine(std::string_view line) {
    return std::any_of(kProblemWords.begin(), kProblemWords.end(),
                       [&](std::string_view w) { return containsNoCase(line, w); });
}

LogWatch::LogWatch() {
    observer_ = vel::addLogObserver([this](std::string_view line) {
        if (!isProblemLine(line)) return;
        std::lock_guard lock(mutex_);
        // Later problems are dropped, so a reported count stops at 1000.
        if (problems_.size() < 1000) problems_.emplace_back(line);
    });
}

LogWatch::~LogWatch() { vel::removeLogObserver(observer_); }

std::vector<std::string> LogWatch::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

}  // namespace desktop

// Watches the log for lines that mean a missing or damaged asset or an error, so the tour and
// the monkey can fail on them.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

bool isProblemLine(std::string_view line);

class LogWatch {
public:
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    std::vector<std::string> problems() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
    int observer_ = 0;
};

}  // namespace desktop

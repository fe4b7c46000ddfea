/*
 * Writes time-stamped event lines to the trace file and wraps the host and the sound engine so
 * that their calls leave a line as they pass through. Log lines and alerts join in once install
 * has run. All of them meet in Trace::event, where one mutex guards the file, the first write
 * error and the finished flag. After finish or discard the file is closed and later events are
 * dropped.
 */
#include "platform/desktop/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace desktop {

std::unique_ptr<Trace> Trace::open(const std::string& path, Clock clock, std::string& error) {
    // Made new when nothing is there, so that a failed start knows the file is its own to remove.
    bool created = true;
    // O_EXCL makes creation and the test for an existing file one step, so created is true only
    // for a file this call made. An existing file is emptied instead.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!f) {
        // The text is built before the close and unlink below, since either may change errno.
        error = "--trace: cannot write " + quotedArg(path) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (fd >= 0 && created) ::unlink(path.c_str());
        return nullptr;
    }
    std::unique_ptr<Trace> t(new Trace(f, path, std::move(clock)));
    struct stat st {};
    // Device and inode identify the file itself, so discard can later tell whether the name still
    // leads to it.
    if (created && ::fstat(fd, &st) == 0) t->created_ = FileId{st.st_dev, st.st_ino};
    return t;
}

// The observer and the alert backend hold this object, so both are detached before the file is
// closed. finish and discard leave file_ null, which prevents a second close.
Trace::~Trace() {
    if (logObserver_) vel::removeLogObserver(logObserver_);
    if (installed_) vel::setAlertBackend(std::move(previousAlert_));
    if (file_) std::fclose(file_);
}

void Trace::install() {
    logObserver_ = vel::addLogObserver([this](std::string_view line) { event("log " + quoted(line)); });
    // Alerts are passed on to the backend that was there before, so tracing does not swallow them.
    previousAlert_ = vel::setAlertBackend([this](std::string_view title, std::string_view message) {
        event("alert title=" + quoted(title) + " message=" + quoted(message));
        if (previousAlert_) previousAlert_(title, message);
    });
    installed_ = true;
}

// The caller holds mutex_. Only the first failure is kept, and EIO stands in when the failing call
// left errno at 0.
void Trace::noteFailureLocked() {
    if (writeError_.empty()) writeError_ = std::strerror(errno ? errno : EIO);
}

// The clock is read under the lock, so lines are stamped in the order they are written. After the
// first failed write nothing more is attempted.
void Trace::event(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (finished_ || !writeError_.empty()) return;
    // Flushed per line, so a crash still leaves the events that led to it.
    errno = 0;
    if (std::fprintf(file_, "t=%.3f %.*s\n", clock_(), int(text.size()), text.data()) < 0 ||
        std::fflush(file_) != 0)
        noteFailureLocked();
}

bool Trace::finish(int status, std::string& error) {
    // This must come before the lock is taken: event locks the same mutex, which is not recursive.
    event("exit status=" + std::to_string(status));
    std::lock_guard lock(mutex_);
    finished_ = true;
    if (file_) {
        errno = 0;
        // Closing can still report a failed write, so its result counts. The stream is gone either
        // way, hence the null below.
        if (std::fclose(file_) != 0) noteFailureLocked();
        file_ = nullptr;
    }
    if (writeError_.empty()) return true;
    error = "--trace: cannot write " + quotedArg(path_) + ": " + writeError_;
    return false;
}

void Trace::discard() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // Only the plain file this run made: never what the name pointed at before (a link to
    // standard error, a device, someone's file).
    struct stat st {};
    if (created_ && ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == created_->dev &&
        st.st_ino == created_->ino)
        ::unlink(path_.c_str());
}

std::optional<game::HostResult> TracingHost::callStatic(const char* classPath, const char* method,
                                                        const char* signature,
                                                        std::span<const game::HostArg> args) {
    // The call goes first because the line reports its outcome. Without an inner host every call
    // is traced as not-found.
    auto result = inner_ ? inner_->callStatic(classPath, method, signature, args) : std::nullopt;
    trace_.event(std::string("host ") + classPath + " " + method + " " + signature +
                 (result ? " found" : " not-found"));
    return result;
}

namespace {

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

void TracingAudioEngine::playMusic(const std::string& file, bool loop) {
    trace_.event("music play file=" + quoted(file) + " loop=" + (loop ? "1" : "0"));
    inner_->playMusic(file, loop);
}
void TracingAudioEngine::pauseMusic() {
    trace_.event("music pause");
    inner_->pauseMusic();
}
void TracingAudioEngine::resumeMusic() {
    trace_.event("music resume");
    inner_->resumeMusic();
}
void TracingAudioEngine::stopMusic() {
    trace_.event("music stop");
    inner_->stopMusic();
}
void TracingAudioEngine::setMusicVolume(float volume) {
    trace_.event("volume music=" + number(volume));
    inner_->setMusicVolume(volume);
}
unsigned TracingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                        float gain) {
    // Unlike the other calls, this one is forwarded before it is traced, because the line needs
    // the id the engine hands out.
    unsigned id = inner_->playEffect(file, loop, pitch, pan, gain);
    trace_.event("sound play file=" + quoted(file) + " id=" + std::to_string(id) +
                 " loop=" + (loop ? "1" : "0"));
    return id;
}
void TracingAudioEngine::stopEffect(unsigned id) {
    trace_.event("sound stop id=" + std::to_string(id));
    inner_->stopEffect(id);
}
void TracingAudioEngine::pauseAllEffects() {
    trace_.event("sound pause-all");
    inner_->pauseAllEffects();
}
void TracingAudioEngine::resumeAllEffects() {
    trace_.event("sound resume-all");
    inner_->resumeAllEffects();
}
void TracingAudioEngine::stopAllEffects() {
    trace_.event("sound stop-all");
    inner_->stopAllEffects();
}
void TracingAudioEngine::setEffectsVolume(float volume) {
    trace_.event("volume effects=" + number(volume));
    inner_->setEffectsVolume(volume);
}
void TracingAudioEngine::end() {
    trace_.event("sound end");
    inner_->end();
}

}  // namespace desktop

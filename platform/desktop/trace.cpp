#include "platform/desktop/trace.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace desktop {

std::unique_ptr<Trace> Trace::open(const std::string& path, Clock clock, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "--trace: cannot write '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<Trace>(new Trace(f, path, std::move(clock)));
}

Trace::~Trace() {
    if (logObserver_) vel::removeLogObserver(logObserver_);
    if (installed_) vel::setAlertBackend(std::move(previousAlert_));
    std::fclose(file_);
}

void Trace::install() {
    logObserver_ = vel::addLogObserver([this](std::string_view line) { event("log " + quoted(line)); });
    previousAlert_ = vel::setAlertBackend([this](std::string_view title, std::string_view message) {
        event("alert title=" + quoted(title) + " message=" + quoted(message));
        if (previousAlert_) previousAlert_(title, message);
    });
    installed_ = true;
}

void Trace::event(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    // Flushed per line, so a crash still leaves the events that led to it.
    std::fprintf(file_, "t=%.3f %.*s\n", clock_(), int(text.size()), text.data());
    std::fflush(file_);
}

void Trace::finish(int status) {
    event("exit status=" + std::to_string(status));
    std::lock_guard lock(mutex_);
    finished_ = true;
}

void Trace::discard() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    std::remove(path_.c_str());
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::optional<game::HostResult> TracingHost::callStatic(const char* classPath, const char* method,
                                                        const char* signature,
                                                        std::span<const game::HostArg> args) {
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

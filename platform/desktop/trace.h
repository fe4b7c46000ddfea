// --trace: one line per event, "t=<virtual seconds> <event>", written as it happens.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_engine.h"
#include "engine/platform/alert.h"
#include "game/bridge/host.h"
#include "platform/desktop/quote.h"

namespace desktop {

class Trace {
public:
    // Virtual seconds; called from any thread that logs, so it must read an atomic.
    using Clock = std::function<double()>;

    // Creates the file; nullptr and an error text when it cannot.
    static std::unique_ptr<Trace> open(const std::string& path, Clock clock, std::string& error);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts following the log and alerts; the destructor stops it.
    void install();
    // Any thread.
    void event(std::string_view text);
    // The last line, then the file is closed; later events are dropped. false, and an error
    // line, when any write or the close failed: a trace that lost events is a failed run.
    bool finish(int status, std::string& error);
    // The run never started: closes the file and removes it if this run created it.
    void discard();

private:
    struct FileId {
        dev_t dev;
        ino_t ino;
    };

    Trace(std::FILE* file, std::string path, Clock clock)
        : file_(file), path_(std::move(path)), clock_(std::move(clock)) {}
    void noteFailureLocked();

    std::mutex mutex_;
    std::FILE* file_;
    std::string path_;
    Clock clock_;
    std::optional<FileId> created_;
    std::string writeError_;  // the first failed write or close
    bool finished_ = false;
    int logObserver_ = 0;
    bool installed_ = false;
    vel::AlertBackend previousAlert_;
};

// A host that reports every call to the trace and forwards it.
class TracingHost : public game::Host {
public:
    TracingHost(std::shared_ptr<game::Host> inner, Trace& trace) : inner_(std::move(inner)), trace_(trace) {}
    std::optional<game::HostResult> callStatic(const char* classPath, const char* method,
                                               const char* signature,
                                               std::span<const game::HostArg> args) override;

private:
    std::shared_ptr<game::Host> inner_;
    Trace& trace_;
};

// Sound that reports music, effects and volumes to the trace and forwards to the real engine.
class TracingAudioEngine : public vel::AudioEngine {
public:
    TracingAudioEngine(std::shared_ptr<vel::AudioEngine> inner, Trace& trace)
        : inner_(std::move(inner)), trace_(trace) {}

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return inner_->getMusicVolume(); }
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override { return inner_->isEffectPlaying(id); }
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return inner_->getEffectsVolume(); }
    void end() override;

private:
    std::shared_ptr<vel::AudioEngine> inner_;
    Trace& trace_;
};

}  // namespace desktop

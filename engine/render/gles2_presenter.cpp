#include "engine/render/gles2_presenter.h"

#include <GLES2/gl2.h>

#include <bit>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace vel {
namespace {

// The frame's words are a << 24 | r << 16 | g << 8 | b: in memory on a little-endian machine
// (every phone, this desktop) that is B, G, R, A. Uploaded as RGBA bytes, the shader swaps red
// and blue back, which needs no format extension.
static_assert(std::endian::native == std::endian::little);

// Changed rows closer than this are sent in one call: a few extra rows cost less than a call.
constexpr int kMergeGap = 8;

constexpr const char* kVertexShader = R"(
attribute vec2 position;
varying vec2 uv;
void main() {
    // The frame's first row is the top of the surface.
    uv = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Texture coordinates need more than half floats on a 1920-pixel surface.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D frame;
varying vec2 uv;
void main() {
    gl_FragColor = texture2D(frame, uv).bgra;
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char info[512] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    logFormat("GLES2 presenter: shader does not compile: %s", info);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Gles2Presenter::~Gles2Presenter() {
    if (program_) glDeleteProgram(program_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void Gles2Presenter::setSurfaceSize(int width, int height) {
    surfaceWidth_ = width;
    surfaceHeight_ = height;
}

void Gles2Presenter::contextLost() {
    program_ = texture_ = buffer_ = 0;
    hasTexture_ = false;
    uploadedVersion_ = 0;
}

bool Gles2Presenter::build() {
    if (program_) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        logLine("GLES2 presenter: shaders do not link");
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    positionAttribute_ = glGetAttribLocation(program_, "position");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "frame"), 0);

    static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Exact fit: the frame is stretched over the surface on both axes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    hasTexture_ = false;
    ++stats_.rebuilds;
    return true;
}

void Gles2Presenter::uploadRows(const Texture2D& frame, int first, int last) {
    const int w = frame.width();
    const uint32_t* rows = frame.argb() + size_t(first) * size_t(w);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, w, last - first + 1, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    std::memcpy(shadow_.data() + size_t(first) * size_t(w), rows,
                size_t(last - first + 1) * size_t(w) * sizeof(uint32_t));
    stats_.rowsUploaded += uint64_t(last - first + 1);
    ++stats_.subImageCalls;
}

void Gles2Presenter::upload(const Texture2D& frame) {
    const int w = frame.width(), h = frame.height();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!hasTexture_ || w != textureWidth_ || h != textureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.argb());
        shadow_.assign(frame.argb(), frame.argb() + size_t(w) * size_t(h));
        textureWidth_ = w;
        textureHeight_ = h;
        // Checked here only: asking for errors every frame can stall a threaded driver.
        if (GLenum error = glGetError(); error != GL_NO_ERROR) {
            logOnce("gles2-presenter-upload",
                    "GLES2 presenter: the frame texture failed, GL error " + std::to_string(error));
            return;
        }
        hasTexture_ = true;
        stats_.rowsUploaded += uint64_t(h);
        ++stats_.uploads;
        return;
    }
    const size_t rowBytes = size_t(w) * sizeof(uint32_t);
    int bandFirst = -1, bandLast = -1;
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const size_t at = size_t(y) * size_t(w);
        if (std::memcmp(frame.argb() + at, shadow_.data() + at, rowBytes) == 0) continue;
        any = true;
        if (bandFirst >= 0 && y - bandLast > kMergeGap) {
            uploadRows(frame, bandFirst, bandLast);
            bandFirst = -1;
        }
        if (bandFirst < 0) bandFirst = y;
        bandLast = y;
    }
    if (bandFirst >= 0) uploadRows(frame, bandFirst, bandLast);
    if (any) ++stats_.uploads;
}

bool Gles2Presenter::present(const Texture2D& frame) {
    if (frame.format() != Texture2D::Format::ARGB32Premultiplied || frame.width() <= 0 ||
        frame.height() <= 0 || !build())
        return false;
    if (!hasTexture_ || frame.version() != uploadedVersion_) {
        upload(frame);
        if (!hasTexture_) return false;
        uploadedVersion_ = frame.version();
    }
    return draw();
}

bool Gles2Presenter::redraw() { return hasTexture_ && draw(); }

bool Gles2Presenter::draw() {
    glViewport(0, 0, surfaceWidth_, surfaceHeight_);
    // The frame is opaque and already premultiplied, as the surface wants it: written as it
    // is, never blended (blending would multiply by alpha a second time).
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(GLuint(positionAttribute_));
    glVertexAttribPointer(GLuint(positionAttribute_), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.draws;
    return true;
}

}  // namespace vel

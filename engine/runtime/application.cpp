/*
 * Tracks the live application object, the latest one constructed, and the requested surface
 * attributes; start() calls initContextAttributes() before launch() so that a subclass can set
 * them first.
 */
#include "engine/runtime/application.h"

namespace vel {

namespace {
Application* gInstance = nullptr;
ContextAttributes gAttributes;
}  // namespace

Application* Application::getInstance() { return gInstance; }

Application::Application() { gInstance = this; }

Application::~Application() {
    // A later instance may have taken the slot, which then stays untouched.
    if (gInstance == this) gInstance = nullptr;
}

void Application::setContextAttributes(const ContextAttributes& a) { gAttributes = a; }
ContextAttributes Application::getContextAttributes() { return gAttributes; }

bool Application::start() {
    initContextAttributes();
    return launch();
}

}  // namespace vel

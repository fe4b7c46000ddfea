// The game's application object: launched once the view is ready, told when the app goes to
// the background and comes back. One instance at a time.
#pragma once

namespace vel {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamplingCount = 0;
};

class Application {
public:
    // The live application object, or null.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Asked first: the drawing surface the game would like.
    virtual void initContextAttributes() {}
    // Runs the launch sequence (view, design size, first scene); false aborts.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    static void setContextAttributes(const ContextAttributes& a);
    static ContextAttributes getContextAttributes();

    // Platform entry: the context attributes, then launch().
    bool start();
};

}  // namespace vel

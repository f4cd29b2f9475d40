#pragma once
#include <functional>
#include <memory>
#include <string>

// What the game asks of the GL context before the view exists.
struct GlContextRequest {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24;
    int stencil = 8;
    int samples = 0;
};

// The application: configures the engine once it has launched and hands over to the main menu.
// Exactly one exists; the start hook keeps it in a static holder.
class GameApplication {
public:
    // Makes the platform view if there is none yet (a window on the desktop, nothing headless).
    using ViewMaker = std::function<void(const std::string& name)>;

    GameApplication();
    ~GameApplication();

    // The native start hook: a new application replaces the one held before, which is then destroyed.
    static GameApplication* startHook();
    // The application the start hook made last, or null.
    [[nodiscard]] static GameApplication* instance();
    // Destroys the held application (end of the process).
    static void release();
    // How many application objects are alive (exactly one after any number of start hooks).
    [[nodiscard]] static int liveCount();

    [[nodiscard]] GlContextRequest glContextRequest() const;
    // The start-up sequence; true when the main menu runs.
    bool launch(const ViewMaker& makeView = {});
    void enterBackground();
    void enterForeground();
};

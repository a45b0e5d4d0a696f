#pragma once
// The application as game code sees it: where it keeps its data, pausing, quitting, links.
#include <string>

namespace engine {

class Application {
public:
    // D: the persistent data directory, without a trailing separator.
    static const std::string& persistentDataPath();
    // Ends the run after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();
    // Opens an http, https or store link in the platform's browser or store; anything else is
    // refused. Returns whether the link was handed on.
    static bool OpenURL(const std::string& url);
    // Pauses and resumes (window hidden, minimised or focus lost): tells every component once
    // per change.
    static void SetPaused(bool paused);
    static bool isPaused();
};

}  // namespace engine

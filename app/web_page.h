#pragma once
// The game as a page in a browser (the emscripten build; elsewhere these do nothing).
//
// The browser's animation frame drives the loop (RunFrameLoop: one game frame per animation
// frame, none while the page is hidden). The page being hidden pauses the game at once, as a
// minimised desktop window does (engine/platform/web/storage_pre.js, which then writes the data
// folder back to the browser's storage).
//
// For the page's own script and the browser tests, the game puts these on emscripten's Module
// (and on window, as window.tresselle), each returning JSON text:
//   Module.tresselle.controls()    every on-screen control bound to an operation, as the replay
//                                  runner lists them ({"action": "UiGameplay.OnCombButtonClick()",
//                                  "path", "rect" in 1080 x 1920 reference pixels, "interactable",
//                                  "visible", "reachable": a finger can press it now, no pop-up
//                                  over it}) plus "page": [x, y, width, height], its rectangle in
//                                  CSS pixels of the page (what a touch at its centre hits);
//   Module.tresselle.scene()       {"index": 0|1|2, "name": "...", "loading": bool};
//   Module.tresselle.firstFrame()  {"drawn": bool, "seconds": time from start to the first frame
//                                  drawn, or null};
//   Module.tresselle.frameStats()  {"frames", "drawn", "skipped", "fps", "intervalMs": {"mean",
//                                  "p50", "p95", "max"}, "workMs": {"mean", "p95", "max"},
//                                  "window": frames measured} over the frames since the last
//                                  Module.tresselle.resetFrameStats() (the last 1200 at most);
//   Module.tresselle.resetFrameStats()  starts the measurement again (returns "{}");
//   Module.tresselle.screenBox()   {"left", "top", "width", "height"}: the game's area of the canvas
//                                  in CSS pixels (the rest of the canvas is the bars around it).
// Also, as the browser tests first looked for them: Module.tresselleControls() (the same as
// Module.tresselle.controls()) and Module.tresselleScreenBox() (screenBox(), parsed).
// The game also calls Module.tresselleFirstFrame() (when the page defines it) once its first
// frame is on the canvas. These names stay as they are: the page and the tests rely on them.
#include <functional>

#include "app/controls.h"

namespace tresselle::app {

// Puts the functions above on Module.
// Window pixels to CSS pixels of the page (the canvas's place and scale); identity elsewhere.
PageMapping CanvasOnPage();
void InstallWebPage();
// Runs `frame` once per animation frame until the game quits; `drew` says whether that frame
// drew anything (for the statistics and the first-frame call). Never returns in a browser
// build (the browser calls back); elsewhere returns at once without running anything.
void RunFrameLoop(std::function<bool()> frame);

}  // namespace tresselle::app

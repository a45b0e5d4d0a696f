// Preloaded into the game by the window tests of the sanitizer build, and linked into the render
// tests' program there (tests/CMakeLists.txt).
// SDL unloads the GL driver when its window closes. Whatever the driver still holds is then
// reachable only from the driver's own data, which the leak check at exit no longer scans, so
// it is reported as leaked, with frames that have lost their library's name. With every
// library left loaded until the process ends, the leak check sees the driver as it was.
extern "C" int dlclose(void*) { return 0; }

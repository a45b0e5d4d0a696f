#pragma once
// Whether this build starts threads of its own. The browser build is single-threaded: plain
// static hosting gives a page no shared memory, so there are no threads to start. A desktop build
// can be made the same way (the TRE_SINGLE_THREADED build option), so that the tests run every
// single-threaded path on the desktop too. The choice is made here, at build time, for every
// place that would start a thread; none of them finds out by trying.
namespace engine {

#if defined(TRE_SINGLE_THREADED) && TRE_SINGLE_THREADED
inline constexpr bool kThreaded = false;
#else
inline constexpr bool kThreaded = true;
#endif

}  // namespace engine

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__) && !(defined(TRE_SINGLE_THREADED) && TRE_SINGLE_THREADED)
#error "a browser build without threads must be configured single-threaded (TRE_SINGLE_THREADED)"
#endif

# The programs the build runs to make content (the sound synthesiser, the icon rasteriser, the
# font subsetter) must run on the build machine. A cross build (the web) therefore builds them
# natively, in a nested build of this same tree with the host's own libraries, and runs them
# from there.
include(ExternalProject)
set(TRE_HOST_TOOLS_DIR "${CMAKE_BINARY_DIR}/host-tools")
set(TRE_HOST_SFXGEN "${TRE_HOST_TOOLS_DIR}/tools/sfxgen/sfxgen")
set(TRE_HOST_ICON_PNG "${TRE_HOST_TOOLS_DIR}/data/tre_icon_png")
set(TRE_HOST_FONTSUBSET "${TRE_HOST_TOOLS_DIR}/tools/fontsubset/fontsubset")
# The nested build runs its own build tool; keep it to the jobs the machine can spare.
set(TRE_HOST_TOOLS_JOBS 3 CACHE STRING "Jobs for the nested native build of the content tools")
ExternalProject_Add(tre_host_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}"
  BINARY_DIR "${TRE_HOST_TOOLS_DIR}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTRE_BUILD_TESTS=OFF -DTRE_BUILD_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target sfxgen tre_icon_png fontsubset -j ${TRE_HOST_TOOLS_JOBS}
  INSTALL_COMMAND ""
  # Always asked, so an edit to a tool's source rebuilds it; an unchanged tool is a no-op.
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS "${TRE_HOST_SFXGEN}" "${TRE_HOST_ICON_PNG}" "${TRE_HOST_FONTSUBSET}"
  USES_TERMINAL_BUILD TRUE)

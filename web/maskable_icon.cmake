# Writes an edge-to-edge version of a square SVG icon for systems that mask or round icons
# themselves (maskable web app icons, iOS home-screen icons): the icon scaled to 80%, inside the
# safe zone every mask keeps, on a square of the background colour.
#   cmake -DICON=in.svg -DOUT=out.svg -DBACKGROUND=#rrggbb -P maskable_icon.cmake
include("${CMAKE_CURRENT_LIST_DIR}/svg_body.cmake")
file(READ "${ICON}" svg)
string(REGEX MATCH "<svg[^>]*>" open "${svg}")
string(REGEX MATCH "viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"" _ "${open}")
set(w "${CMAKE_MATCH_1}")
set(h "${CMAKE_MATCH_2}")
if(NOT w OR NOT w STREQUAL h)
  message(FATAL_ERROR "${ICON}: expected a square viewBox=\"0 0 N N\"")
endif()
svg_body("${ICON}" body)
math(EXPR half "${w} / 2")
file(WRITE "${OUT}"
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${w}\" height=\"${w}\" viewBox=\"0 0 ${w} ${w}\">\n"
  "<rect width=\"${w}\" height=\"${w}\" fill=\"${BACKGROUND}\"/>\n"
  "<g transform=\"translate(${half} ${half}) scale(0.8) translate(-${half} -${half})\">${body}</g>\n"
  "</svg>\n")

# Debian's per-module OpenCV packages ship headers and libraries but no CMake package file,
# so the three modules the project uses are found by hand as the target PeltoOpenCV.
find_path(PELTO_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(PeltoOpenCV INTERFACE)
target_include_directories(PeltoOpenCV INTERFACE ${PELTO_OPENCV_INCLUDE_DIR})
foreach(module core imgproc imgcodecs)
  find_library(PELTO_OPENCV_${module} opencv_${module} REQUIRED)
  target_link_libraries(PeltoOpenCV INTERFACE ${PELTO_OPENCV_${module}})
endforeach()

# Debian's per-module OpenCV packages ship headers and libraries but no CMake package file,
# so the modules the project uses are found by hand: PeltoOpenCV (core and imgproc) for the
# libraries and the program, PeltoOpenCVCodecs (image files) for tools that read pictures with
# OpenCV itself. The program reads its pictures through Qt: OpenCV's image-file module pulls in
# more than a hundred further libraries, whose loading would dominate the program's start.
# The Windows SDK's OpenCV (core and imgproc only) installs its own package file.
add_library(PeltoOpenCV INTERFACE)
if(WIN32)
  find_package(OpenCV REQUIRED COMPONENTS core imgproc)
  target_include_directories(PeltoOpenCV INTERFACE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(PeltoOpenCV INTERFACE opencv_core opencv_imgproc)
  return()
endif()
find_path(PELTO_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
target_include_directories(PeltoOpenCV INTERFACE ${PELTO_OPENCV_INCLUDE_DIR})
foreach(module core imgproc imgcodecs)
  find_library(PELTO_OPENCV_${module} opencv_${module} REQUIRED)
endforeach()
target_link_libraries(PeltoOpenCV INTERFACE ${PELTO_OPENCV_core} ${PELTO_OPENCV_imgproc})
add_library(PeltoOpenCVCodecs INTERFACE)
target_link_libraries(PeltoOpenCVCodecs INTERFACE PeltoOpenCV ${PELTO_OPENCV_imgcodecs})

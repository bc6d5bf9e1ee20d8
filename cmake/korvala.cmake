# Library per folder: every .cpp in the folder belongs to it, so adding a file
# never means editing a CMakeLists (several people add files at once).
function(korvala_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  if(_src)
    file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    add_library(${name} STATIC ${_src})
    set(_scope PUBLIC)
  else()
    # a folder whose subsystem has not landed yet
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${name} ${_scope} ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} ${_scope} ${ARGN})
endfunction()

# One test executable per tst_*.cpp file of a folder, registered with CTest.
# SUPPORT names extra helper sources of tests/common.
# Tests that need widgets run offscreen.
function(korvala_tests dir)
  cmake_parse_arguments(KT "" "" "LIBS;SUPPORT" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/support_*.cpp)
  # helpers shared between areas, from tests/common
  foreach(_s ${KT_SUPPORT})
    list(APPEND _support ${CMAKE_CURRENT_SOURCE_DIR}/common/${_s})
  endforeach()
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_target ${dir}_${_n})
    add_executable(${_target} ${_t} ${_support})
    target_include_directories(${_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    target_link_libraries(${_target} PRIVATE ${KT_LIBS} Qt6::Test)
    add_test(NAME ${dir}/${_n} COMMAND ${_target})
    set_tests_properties(${dir}/${_n} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVALA_COLLECTOR_BIN=$<TARGET_FILE:korvala-collector>"
      TIMEOUT 600)
  endforeach()
endfunction()

# Warnings are errors on our own code. Third-party headers come in as SYSTEM includes
# through their imported targets, so they are not affected.
function(hex_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
      -Wno-missing-field-initializers)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2/-O3
    # (GCC bug 105329); the warning stays on under clang.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A library of one layer: sources, public include root at the repository top, warnings.
function(hex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  hex_warnings(${name})
endfunction()

# Adds every immediate sub-folder of the current source folder, in name order. Each one must
# have a CMakeLists.txt: a folder of sources the build would not see is a configure error.
# Target names may be linked before the folder defining them is added.
function(hex_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child})
      continue()
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${child} has no CMakeLists.txt")
    endif()
    add_subdirectory(${child})
  endforeach()
endfunction()

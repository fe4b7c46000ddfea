# Project-wide flags and the helpers that module CMakeLists use.

set(VEL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VEL_WARNINGS -Wno-restrict)
endif()
if(VEL_WERROR)
  list(APPEND VEL_WARNINGS -Werror)
endif()

if(VEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VEL_FUZZ)
  # Undefined behaviour aborts as in the debug preset: a fuzzer only reports what stops it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct or nested folder of ROOT that has a CMakeLists.txt, shallowest first.
function(vel_add_subdirectories root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f IN LISTS lists)
    get_filename_component(dir ${f} DIRECTORY)
    # Skip folders whose parent already has a CMakeLists.txt (it adds them itself).
    get_filename_component(parent ${dir} DIRECTORY)
    if(NOT parent STREQUAL "${CMAKE_SOURCE_DIR}/${root}" AND EXISTS ${parent}/CMakeLists.txt)
      continue()
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# vel_module_includes(TARGET): the target sees its own folder as "<path from the source root>/x.h"
# and, through its links, the folders of the modules it links; nothing else of the source tree.
# Each module gets a folder in the build tree holding one link to its source folder.
function(vel_module_includes target)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${CMAKE_BINARY_DIR}/module-include/${target})
  get_filename_component(parent ${stage}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${stage}/${rel})
    file(REMOVE_RECURSE ${stage}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${stage}/${rel} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${stage})
endfunction()

# vel_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose headers are included as "engine/<module>/x.h"; it sees only its own
# headers and those of the modules it links (vel_module_includes).
function(vel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  vel_module_includes(${name})
  target_compile_options(${name} PRIVATE ${VEL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY VEL_LIBRARIES ${name})
endfunction()

# vel_test(NAME SOURCES ... LIBS ...): a GoogleTest program, each test registered with CTest.
function(vel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VEL_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  if(TARGET vel_assets)
    add_dependencies(${name} vel_assets)
  endif()
  target_compile_definitions(${name} PRIVATE
    VEL_TEST_ASSETS="${VEL_ASSET_DIR}" VEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# vel_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer program (fuzz preset only).
function(vel_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VEL_FUZZERS ${name})
endfunction()

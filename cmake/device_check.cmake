# The device set, checked on this machine without an NDK:
#   cmake -P cmake/device_check.cmake [-DBUILD_DIR=build/device] [-DJOBS=4]
# Configures a VEL_DEVICE_ONLY build with the desktop-only packages hidden (pkg-config sees a
# folder without their .pc files, find_package may not look for the test libraries), builds it,
# checks that the game's shared library loads none of them, and runs the JVM tests against it.
cmake_minimum_required(VERSION 3.25)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH vel_source)
if(NOT BUILD_DIR)
  set(BUILD_DIR ${vel_source}/build/device)
endif()
cmake_path(ABSOLUTE_PATH BUILD_DIR BASE_DIRECTORY ${vel_source})
if(NOT JOBS)
  set(JOBS 4)
endif()
set(vel_hidden sdl2 SDL2_mixer fontconfig pixman-1)
set(vel_hidden_libraries libSDL2 libSDL2_mixer libfontconfig libpixman)

# Every .pc file pkg-config would find, but the hidden ones; the first of a name wins, as in
# pkg-config's own search.
set(vel_pc_dir ${BUILD_DIR}/pkgconfig-device)
file(REMOVE_RECURSE ${vel_pc_dir})
file(MAKE_DIRECTORY ${vel_pc_dir})
execute_process(COMMAND pkg-config --variable pc_path pkg-config
                OUTPUT_VARIABLE vel_pc_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{PKG_CONFIG_PATH} AND NOT "$ENV{PKG_CONFIG_PATH}" STREQUAL "")
  set(vel_pc_path "$ENV{PKG_CONFIG_PATH}:${vel_pc_path}")
endif()
string(REPLACE ":" ";" vel_pc_path "${vel_pc_path}")
foreach(dir IN LISTS vel_pc_path)
  file(GLOB pcs ${dir}/*.pc)
  foreach(pc IN LISTS pcs)
    cmake_path(GET pc STEM name)
    if(name IN_LIST vel_hidden OR EXISTS ${vel_pc_dir}/${name}.pc)
      continue()
    endif()
    file(CREATE_LINK ${pc} ${vel_pc_dir}/${name}.pc SYMBOLIC)
  endforeach()
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${vel_pc_dir})
set(ENV{PKG_CONFIG_PATH} "")
foreach(name IN LISTS vel_hidden)
  execute_process(COMMAND pkg-config --exists ${name} RESULT_VARIABLE found)
  if(found EQUAL 0)
    message(FATAL_ERROR "device check: ${name} is still visible to pkg-config")
  endif()
endforeach()

message(STATUS "device check: configuring ${BUILD_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -G Ninja -S ${vel_source} -B ${BUILD_DIR} --no-warn-unused-cli
          -DCMAKE_BUILD_TYPE=Release -DVEL_DEVICE_ONLY=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "device check: building")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j ${JOBS} COMMAND_ERROR_IS_FATAL ANY)

# Nothing of the desktop's may reach the device's files: no header of it included (the compiler's
# own record of every header each file read), no link to it, nothing of it loaded.
find_program(vel_ninja ninja REQUIRED)
execute_process(COMMAND ${vel_ninja} -C ${BUILD_DIR} -t deps OUTPUT_VARIABLE vel_deps COMMAND_ERROR_IS_FATAL ANY)
foreach(dir SDL2 pixman-1 fontconfig)
  if(vel_deps MATCHES "/include/${dir}/")
    message(FATAL_ERROR "device check: a device file includes a header from ${dir}")
  endif()
endforeach()
file(READ ${BUILD_DIR}/build.ninja vel_rules)
foreach(lib SDL2 SDL2_mixer fontconfig pixman-1)
  if(vel_rules MATCHES "(-l|/lib)${lib}[ .]")
    message(FATAL_ERROR "device check: a device target links ${lib}")
  endif()
endforeach()
file(GLOB_RECURSE vel_shared ${BUILD_DIR}/platform/android/libvelmoranth.so)
if(NOT vel_shared)
  message(FATAL_ERROR "device check: no libvelmoranth.so was built (is a JDK installed?)")
endif()
execute_process(COMMAND readelf -d ${vel_shared} OUTPUT_VARIABLE vel_dynamic COMMAND_ERROR_IS_FATAL ANY)
foreach(lib IN LISTS vel_hidden_libraries)
  if(vel_dynamic MATCHES "${lib}[-.]")
    message(FATAL_ERROR "device check: libvelmoranth.so needs ${lib}")
  endif()
endforeach()

message(STATUS "device check: the JVM tests against the device's library")
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} --output-on-failure -j ${JOBS}
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "device check: passed")

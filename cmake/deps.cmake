# Every dependency is a Debian package (scripts/setup installs them); nothing is downloaded.
find_package(PkgConfig REQUIRED)
include(GoogleTest)

# What the device's library needs too (built for the device's ABI there).
pkg_check_modules(HWY REQUIRED IMPORTED_TARGET libhwy)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)
# The desktop's own: the window and its sound, system fonts by name, and the reference renderer
# of the tests and benchmarks. A device has none of them.
if(NOT VEL_DEVICE_ONLY)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
# The GLES2 presenter and its off-screen tests (Mesa's EGL on llvmpipe here; the NDK on Android).
if(ANDROID)
  find_library(VEL_GLESV2_LIBRARY GLESv2 REQUIRED)
  find_library(VEL_ANDROID_LOG_LIBRARY log REQUIRED)
else()
  pkg_check_modules(GLESV2 IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL IMPORTED_TARGET egl)
  # Debian's build of the Android log library, for the Android log sink's desktop test.
  find_library(VEL_ANDROID_LOG_LIBRARY log PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android NO_DEFAULT_PATH)
  find_path(VEL_ANDROID_INCLUDE_DIR android/log.h PATHS /usr/include/android NO_DEFAULT_PATH)
endif()

if(NOT VEL_FUZZ AND NOT VEL_DEVICE_ONLY)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
# The JDK: jni.h for the shared library off-Android (the NDK's sysroot has its own) and the JVM test.
if(NOT VEL_FUZZ AND NOT ANDROID)
  # FindJNI and FindJava need a JDK home; take Debian's OpenJDK 17 from javac's real path
  # (/usr/bin/javac is a chain of alternatives links). -DJAVA_HOME=... overrides.
  if(NOT JAVA_HOME)
    file(GLOB vel_jdk17_bins /usr/lib/jvm/java-17-openjdk-*/bin)
    find_program(VEL_JAVAC javac HINTS ${vel_jdk17_bins} NO_CACHE)
    if(VEL_JAVAC)
      file(REAL_PATH ${VEL_JAVAC} vel_javac_real)
      cmake_path(GET vel_javac_real PARENT_PATH vel_java_bin)
      cmake_path(GET vel_java_bin PARENT_PATH JAVA_HOME)
    endif()
  endif()
  if(JAVA_HOME)
    set(ENV{JAVA_HOME} ${JAVA_HOME})
  endif()
  find_package(JNI COMPONENTS JVM)
  find_package(Java COMPONENTS Development)
endif()

find_program(PYTHON3 python3 REQUIRED)

# The build's options. Warnings, warnings as errors and hardening are carried by the INTERFACE target
# quorvella_options, which quorvella_warnings(target) links; sanitizers instrument every target of the tree.
option(QUORVELLA_WERROR "Treat warnings as errors" OFF)
option(QUORVELLA_HARDEN "Fortified sources, library assertions, stack protector, PIE and full RELRO" OFF)
option(QUORVELLA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVELLA_TSAN "Build with ThreadSanitizer" OFF)
option(QUORVELLA_FUZZ "Build the libFuzzer targets (clang only)" OFF)
# Unity builds: each target's files compiled a batch at a time as one unit, so the JSON and GLib headers are
# read, and their templates compiled, once a batch.
option(QUORVELLA_UNITY "Compile each target's files in batches" ON)
set(CMAKE_UNITY_BUILD ${QUORVELLA_UNITY})

if(QUORVELLA_SANITIZE AND QUORVELLA_TSAN)
  message(FATAL_ERROR "QUORVELLA_SANITIZE and QUORVELLA_TSAN exclude each other")
endif()
if(QUORVELLA_FUZZ AND (QUORVELLA_SANITIZE OR QUORVELLA_TSAN))
  message(FATAL_ERROR "QUORVELLA_FUZZ brings its own AddressSanitizer; leave QUORVELLA_SANITIZE and QUORVELLA_TSAN off")
endif()
if(QUORVELLA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUORVELLA_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

set(QUORVELLA_C_CXX "$<COMPILE_LANGUAGE:C,CXX>")
add_library(quorvella_options INTERFACE)
target_compile_options(quorvella_options INTERFACE "$<${QUORVELLA_C_CXX}:-Wall;-Wextra;-Wpedantic>")

if(QUORVELLA_WERROR)
  target_compile_options(quorvella_options INTERFACE "$<${QUORVELLA_C_CXX}:-Werror>")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 sees an overlapping copy in an inlined std::string copy (<bits/char_traits.h>) that cannot happen.
    target_compile_options(quorvella_options INTERFACE "$<${QUORVELLA_C_CXX}:-Wno-error=restrict>")
  endif()
endif()

if(QUORVELLA_HARDEN)
  # PIE for every executable: position-independent objects, and -pie at the link (policy CMP0083).
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  # _FORTIFY_SOURCE works only with optimisation; without, glibc warns and checks nothing.
  target_compile_options(quorvella_options INTERFACE
    "$<${QUORVELLA_C_CXX}:-fstack-protector-strong>"
    "$<$<AND:${QUORVELLA_C_CXX},$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
  target_compile_definitions(quorvella_options INTERFACE _GLIBCXX_ASSERTIONS)
  target_link_options(quorvella_options INTERFACE -Wl,-z,relro,-z,now)
endif()

if(QUORVELLA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVELLA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(QUORVELLA_FUZZ)
  # The whole tree is instrumented for the fuzzer; only the fuzz targets link its driver (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# quorvella_warnings(target): the project's warnings and build options for `target`.
function(quorvella_warnings target)
  target_link_libraries(${target} PRIVATE quorvella_options)
endfunction()

# The programs read what every caller sends, so they are built hardened as
# Debian hardens its own packages: position-independent (so their addresses
# are random), a stack protector in every function with an array or an
# address taken, the C library's checked forms of its copying and
# formatting calls, the relocations made read-only once the loader has
# bound every symbol at start (no pointer into the C library stays
# writable), and the processor's checks of where calls and returns land.
#
# CMake takes the environment's CXXFLAGS and LDFLAGS (what dpkg-buildflags
# gives) at the first configure; CPPFLAGS it does not read, so they are
# taken here, once, into TAVORIL_CPPFLAGS. The environment's flags come
# after these on every command line, so where they differ they win. There
# is no C source, so CFLAGS has nothing to act on.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(TAVORIL_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags, taken from the environment's CPPFLAGS at the first configure")

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

set(tavoril_hardening "")
foreach(flag -fstack-protector-strong -fcf-protection)
  string(MAKE_C_IDENTIFIER "TAVORIL_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    list(APPEND tavoril_hardening ${flag})
  endif()
endforeach()
set(TAVORIL_CF_PROTECTED ${TAVORIL_HAS_fcf_protection})

# The checked calls need the optimizer (without it the C library's headers
# warn and check nothing), and the sanitizers check every access themselves
# through calls of their own that the checked forms would bypass. Level 3
# also checks sizes known only at run time; a compiler without that gets
# level 2 from the C library's headers. A level the flags already give is
# left as it is.
string(TOUPPER "${CMAKE_BUILD_TYPE}" tavoril_build_type)
set(tavoril_compile_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tavoril_build_type}} ${TAVORIL_CPPFLAGS}")
string(REGEX MATCHALL "(^| )-O[^ ]*" tavoril_levels "${tavoril_compile_flags}")
list(POP_BACK tavoril_levels tavoril_level)
string(STRIP "${tavoril_level}" tavoril_level)
string(FIND "${tavoril_compile_flags}" "-fsanitize" tavoril_sanitized)
string(FIND "${tavoril_compile_flags}" "_FORTIFY_SOURCE" tavoril_fortified)
set(TAVORIL_FORTIFIED OFF)
if(tavoril_level AND NOT tavoril_level STREQUAL "-O0" AND tavoril_sanitized EQUAL -1)
  set(TAVORIL_FORTIFIED ON)
  if(tavoril_fortified EQUAL -1)
    list(APPEND tavoril_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
  endif()
endif()

set(tavoril_link_hardening "")
check_linker_flag(CXX "-Wl,-z,relro,-z,now" TAVORIL_HAS_BIND_NOW)
if(TAVORIL_HAS_BIND_NOW)
  set(tavoril_link_hardening "-Wl,-z,relro -Wl,-z,now")
endif()

list(JOIN tavoril_hardening " " tavoril_hardening)
string(STRIP "${tavoril_hardening} ${CMAKE_CXX_FLAGS} ${TAVORIL_CPPFLAGS}" CMAKE_CXX_FLAGS)
string(STRIP "${tavoril_link_hardening} ${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)

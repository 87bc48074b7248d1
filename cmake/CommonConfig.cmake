# Project-wide compile settings, carried by one interface target that every target links.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(subvane_options INTERFACE)
target_compile_options(subvane_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                 -Wno-missing-field-initializers)
if(SUBVANE_WERROR)
  target_compile_options(subvane_options INTERFACE -Werror)
endif()
target_compile_definitions(subvane_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT
                                                     SUBVANE_VERSION="${PROJECT_VERSION}")
# Link only the shared libraries a program really calls: start-up of the small commands stays quick.
target_link_options(subvane_options INTERFACE -Wl,--as-needed)

# The standard library checks its preconditions (bounds of [], front() of an empty container ...) in
# Debug builds and in every sanitizer or fuzzing build.
if(SUBVANE_FUZZ OR NOT SUBVANE_SANITIZE STREQUAL "")
  target_compile_definitions(subvane_options INTERFACE _GLIBCXX_ASSERTIONS)
else()
  target_compile_definitions(subvane_options INTERFACE $<$<CONFIG:Debug>:_GLIBCXX_ASSERTIONS>)
endif()

if(SUBVANE_SANITIZE STREQUAL "address")
  target_compile_options(subvane_options INTERFACE -fsanitize=address,undefined -fno-sanitize=vptr
                                                   -fno-omit-frame-pointer)
  target_link_options(subvane_options INTERFACE -fsanitize=address,undefined)
elseif(SUBVANE_SANITIZE STREQUAL "thread")
  target_compile_options(subvane_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(subvane_options INTERFACE -fsanitize=thread)
elseif(NOT SUBVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SUBVANE_SANITIZE must be empty, address or thread")
endif()

if(SUBVANE_FUZZ)
  # Coverage for the fuzzers in everything they call; fuzz/ links the libFuzzer driver itself.
  target_compile_options(subvane_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr)
  target_link_options(subvane_options INTERFACE -fsanitize=address,undefined)
endif()

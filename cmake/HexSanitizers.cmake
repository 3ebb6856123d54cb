# Build type "Asan": AddressSanitizer + UndefinedBehaviorSanitizer over the whole build,
# with debug asserts kept on. Any UB report aborts the test that caused it.
# Line tables are enough for file:line in the reports and cost a fraction of full debug info.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(HEX_SAN_DEBUG "-gline-tables-only")
else()
  set(HEX_SAN_DEBUG "-g1")
endif()
set(HEX_SAN_FLAGS "-O1 ${HEX_SAN_DEBUG} -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all")
set(CMAKE_C_FLAGS_ASAN "${HEX_SAN_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_ASAN "${HEX_SAN_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_ASAN "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_ASAN "-fsanitize=address,undefined" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_C_FLAGS_ASAN CMAKE_CXX_FLAGS_ASAN CMAKE_EXE_LINKER_FLAGS_ASAN
  CMAKE_SHARED_LINKER_FLAGS_ASAN)

# Code that must scale its work down under the sanitizers (long content checks) reads this.
add_compile_definitions($<$<CONFIG:Asan,Fuzz>:HEX_SANITIZED=1>)

# Build type "Fuzz" (clang): the same sanitizers, with the coverage libFuzzer steers by compiled
# into every library; the fuzz targets link libFuzzer's driver themselves (fuzz/CMakeLists.txt).
set(HEX_FUZZ_FLAGS "${HEX_SAN_FLAGS} -fsanitize=fuzzer-no-link")
set(CMAKE_C_FLAGS_FUZZ "${HEX_FUZZ_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_FUZZ "${HEX_FUZZ_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_FUZZ "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_FUZZ "-fsanitize=address,undefined" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_C_FLAGS_FUZZ CMAKE_CXX_FLAGS_FUZZ CMAKE_EXE_LINKER_FLAGS_FUZZ
  CMAKE_SHARED_LINKER_FLAGS_FUZZ)

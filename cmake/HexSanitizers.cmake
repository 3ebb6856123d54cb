# Build type "Asan": AddressSanitizer + UndefinedBehaviorSanitizer over the whole build,
# with debug asserts kept on. Any UB report aborts the test that caused it. The fuzz targets
# (HEX_BUILD_FUZZ, clang) are built in the same tree from the same objects as the sanitized
# suite (fuzz/CMakeLists.txt).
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
add_compile_definitions($<$<CONFIG:Asan>:HEX_SANITIZED=1>)

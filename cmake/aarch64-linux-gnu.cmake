# Cross toolchain: Debian's aarch64-linux-gnu GCC, used freestanding.
# Only the compiler, binutils and libgcc.a are taken from it; headers and the C library are kest's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KEST_CROSS_PREFIX "aarch64-linux-gnu-" CACHE STRING "Prefix of the cross toolchain's programs")
set(CMAKE_C_COMPILER   ${KEST_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${KEST_CROSS_PREFIX}g++)
set(CMAKE_ASM_COMPILER ${KEST_CROSS_PREFIX}gcc)
set(CMAKE_AR           ${KEST_CROSS_PREFIX}ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${KEST_CROSS_PREFIX}ranlib CACHE FILEPATH "")
set(CMAKE_NM           ${KEST_CROSS_PREFIX}nm CACHE FILEPATH "")
set(CMAKE_OBJCOPY      ${KEST_CROSS_PREFIX}objcopy CACHE FILEPATH "")
set(CMAKE_READELF      ${KEST_CROSS_PREFIX}readelf CACHE FILEPATH "")

# The compiler must not probe by linking a program against a C library that is not ours.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

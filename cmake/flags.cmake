# How the library is compiled and linked. One place for every flag; see README.md for the reasons.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_RELEASE "-O2")
set(CMAKE_ASM_FLAGS_RELEASE "")

execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE KEST_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE KEST_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)

set(KEST_WARNINGS -Wall -Wextra -Werror)
set(KEST_CODEGEN
  -fPIC
  -fvisibility=hidden           # exported names are marked; everything else stays inside
  -ffunction-sections -fdata-sections
  -mno-outline-atomics          # the outline helpers need getauxval and a constructor
  -fno-stack-protector          # start-up code runs before the guard exists
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fno-strict-aliasing          # system-call records and byte buffers are reinterpreted freely
  -fno-math-errno               # the math functions report through floating-point flags only
  -ftls-model=initial-exec
  -nostdinc                     # only kest's own headers, plus the compiler's intrinsics
)

# Include paths: the public headers, the source root (for subsystem headers and support/),
# and the compiler's own directory last (arm_neon.h, stdatomic.h and the like).
function(kest_library_target t)
  target_compile_options(${t} PRIVATE ${KEST_WARNINGS} ${KEST_CODEGEN}
                         $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
  target_include_directories(${t} SYSTEM BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${t} PRIVATE -idirafter ${KEST_GCC_INCLUDE})
  target_compile_definitions(${t} PRIVATE _GNU_SOURCE KEST_BUILDING_LIBC)
endfunction()

set(KEST_SHARED_LINK_FLAGS
  -nostdlib -nostartfiles
  -Wl,-z,defs -Wl,-z,now -Wl,-z,relro -Wl,--hash-style=both -Wl,--gc-sections
  -Wl,-z,noexecstack -Wl,--build-id)

# The VM test suite: programs that run on a real AArch64 kernel in a virtual machine as well as (or
# instead of) under user-mode emulation. Included from tests/CMakeLists.txt after its own tests.
#
# Input: KEST_VM_TESTS, a list of pairs "NAME PROGRAM" (CTest name without prefix, path of the built
# program; generator expressions are allowed in the path). KEST_SYSROOT and KEST_RUN as set there.
#
# All programs run in ONE boot: the test "vm:boot" (a fixture) boots the machine, runs the whole
# batch and keeps the results; each program then has its own test "vm:NAME" that replays the
# program's standard output and error and ends with its exit status or signal, so a failing program
# is a failing test with its output. Running a single "vm:NAME" with ctest -R boots too (CTest adds
# the fixture by itself).
#
# The freestanding probes in tests/vm are built here with the cross compiler (their own _start and
# raw system calls, no C library) and follow the same "// test: vm" / "// test: vm-only" marks. A
# "// test: emulator-fails" mark adds a user-mode test that is expected to fail on a non-AArch64
# host: it shows that the VM runs a different kernel than the emulator's system-call layer.

set(KEST_VM_CACHE "" CACHE PATH
    "Where the VM runner keeps the kernel and /init (empty: build/vm-cache beside the build trees)")
set(KEST_VM_TIMEOUT 120 CACHE STRING "Time limit of one program in the VM, in seconds")
option(KEST_VM_SUITE "Add the tests that run in the virtual machine" ON)

set(kest_vm_runner ${CMAKE_CURRENT_LIST_DIR}/kest-vm)

set(kest_vm_probe_flags -std=c11 -O2 -Wall -Wextra -Werror -static -nostdlib -ffreestanding
    -fno-stack-protector -fno-pie -no-pie -mno-outline-atomics -fno-asynchronous-unwind-tables)
file(GLOB kest_vm_probe_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/vm/*.c)
set(kest_vm_probe_programs)
foreach(src ${kest_vm_probe_sources})
  get_filename_component(name ${src} NAME_WE)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/vm)
  set(prog ${outdir}/${name})
  add_custom_command(OUTPUT ${prog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${CMAKE_C_COMPILER} ${kest_vm_probe_flags} ${src} -o ${prog}
    DEPENDS ${src}
    VERBATIM)
  list(APPEND kest_vm_probe_programs ${prog})
  file(STRINGS ${src} marks REGEX "^// test: ")
  set(in_vm OFF)
  set(vm_only OFF)
  set(emulator_fails OFF)
  foreach(m ${marks})
    if(m MATCHES "^// test: vm-only")
      set(in_vm ON)
      set(vm_only ON)
    elseif(m MATCHES "^// test: vm")
      set(in_vm ON)
    elseif(m MATCHES "^// test: emulator-fails")
      set(emulator_fails ON)
    endif()
  endforeach()
  if(in_vm)
    list(APPEND KEST_VM_TESTS vm/${name} ${prog})
  endif()
  if(NOT vm_only)
    add_test(NAME vm/${name} COMMAND ${KEST_RUN} ${prog})
    set_tests_properties(vm/${name} PROPERTIES TIMEOUT 120 WORKING_DIRECTORY ${outdir})
  endif()
  if(emulator_fails AND NOT CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
    add_test(NAME vm/${name}:emulator COMMAND ${KEST_RUN} ${prog})
    set_tests_properties(vm/${name}:emulator PROPERTIES TIMEOUT 120 WORKING_DIRECTORY ${outdir}
                         WILL_FAIL TRUE)
  endif()
endforeach()
add_custom_target(kest_vm_probes ALL DEPENDS ${kest_vm_probe_programs})

list(LENGTH KEST_VM_TESTS kest_vm_length)
math(EXPR kest_vm_count "${kest_vm_length} / 2")
if(KEST_VM_SUITE AND kest_vm_count GREATER 0)
  set(kest_vm_results ${CMAKE_CURRENT_BINARY_DIR}/vm-results)
  set(kest_vm_list ${CMAKE_CURRENT_BINARY_DIR}/vm-tests.list)
  set(kest_vm_options)
  if(KEST_VM_CACHE)
    list(APPEND kest_vm_options --cache ${KEST_VM_CACHE})
  endif()
  if(KEST_SYSROOT)
    list(APPEND kest_vm_options --sysroot ${KEST_SYSROOT})
  endif()
  list(APPEND kest_vm_options --timeout ${KEST_VM_TIMEOUT})

  set(kest_vm_lines "")
  math(EXPR kest_vm_last "${kest_vm_count} - 1")
  foreach(i RANGE ${kest_vm_last})
    math(EXPR name_at "${i} * 2")
    math(EXPR prog_at "${i} * 2 + 1")
    list(GET KEST_VM_TESTS ${name_at} name)
    list(GET KEST_VM_TESTS ${prog_at} prog)
    string(APPEND kest_vm_lines "${name}\t${prog}\n")
    add_test(NAME vm:${name} COMMAND ${kest_vm_runner} result ${kest_vm_results} ${i} ${name})
    set_tests_properties(vm:${name} PROPERTIES FIXTURES_REQUIRED kest_vm TIMEOUT 60)
  endforeach()
  file(GENERATE OUTPUT ${kest_vm_list} CONTENT "${kest_vm_lines}")

  # The boot's own limit: start-up plus every program at its limit; it fails only when the machine
  # did not run the whole batch. It keeps two host cores busy.
  math(EXPR kest_vm_limit "300 + ${kest_vm_count} * (${KEST_VM_TIMEOUT} + 10)")
  add_test(NAME vm:boot
           COMMAND ${kest_vm_runner} ${kest_vm_options} batch --list ${kest_vm_list}
                   --results ${kest_vm_results})
  set_tests_properties(vm:boot PROPERTIES FIXTURES_SETUP kest_vm TIMEOUT ${kest_vm_limit}
                       PROCESSORS 2 ENVIRONMENT "KEST_CROSS_PREFIX=${KEST_CROSS_PREFIX}")
endif()

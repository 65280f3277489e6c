# 32-bit x86 Linux with the host's g++ (apt-get install g++-multilib); the programs run under
# user-mode emulation (apt-get install qemu-user) where the kernel cannot run them itself.
# No instruction-set flag beyond -m32: the compiler's own i386 defaults are the point, as
# they are for the 32-bit Windows DLL.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
find_program(VARDLE_QEMU_I386 qemu-i386)
if(VARDLE_QEMU_I386)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARDLE_QEMU_I386})
endif()

# What keeps a clean build short on two cores and an edit cheap (docs/build-speed.md).
#
# Unity builds: each target compiles its sources in batches of a few files, so the headers
# a batch shares are parsed once. A batch is small enough that editing one file recompiles
# only its few neighbours. Configure with -DCMAKE_UNITY_BUILD=OFF to compile file by file
# (for example to check that every file includes what it uses).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
# In a batch every file is an included one, so GCC would warn about each test class whose
# fixture is file-local (in an anonymous namespace), as if it were declared in a header.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Debug information: RelWithDebInfo (what ./test and ./run build) keeps line tables and
# function names, enough for backtraces and profiles; full -g makes each object several
# times larger and the links slower. A Debug build still carries everything.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# GCC collects its garbage whenever its heap has grown past a size that depends on the
# machine's memory (128 MB at most). A large batch grows to over a gigabyte: a heap of 512 MB
# before the first collection takes 6 to 8 % off its compile time (a batch of 48 game tests
# 40 s of CPU against 37 s; peak memory 1.25 GB against 1.6 GB); small files never reach it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-heapsize=524288)
endif()

# The links: LLVM's linker (package lld) when there is one, several times faster than the
# default one (test_game 3.1 s against 0.7 s; every link of a clean build about 31 s against
# 10 s).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QF_HAVE_LLD)
if(QF_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Compile jobs at once, by the machine's memory: a batch of 48 game tests peaks at about
# 1.6 GB, and Ninja by itself runs two jobs more than there are cores. One job for each 2 GB
# of memory (at least one), so that a small machine compiles in fewer jobs instead of
# running out of memory. An explicit CMAKE_JOB_POOLS given at configure time is kept.
if(CMAKE_GENERATOR MATCHES "Ninja" AND NOT DEFINED CMAKE_JOB_POOLS)
  cmake_host_system_information(RESULT qf_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR qf_compile_jobs "${qf_memory_mib} / 2048")
  if(qf_compile_jobs LESS 1)
    set(qf_compile_jobs 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS qf_compile=${qf_compile_jobs})
  set(CMAKE_JOB_POOL_COMPILE qf_compile)
endif()

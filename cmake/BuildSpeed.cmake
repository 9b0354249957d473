# What keeps a clean build short on two cores and an edit cheap (README, Developer notes).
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

# What keeps a cold build cheap: precompiled headers, unity builds of the test
# programs, a fast linker and lean debug information. None of it changes what is
# compiled; each can be switched off to compare.

option(SORVALA_PCH "Precompile the heavy system headers (Qt, the standard library, pugixml, GoogleTest)" ON)
# Batches of files compiled as one (unity builds) parse the shared headers once per
# batch instead of once per file: four model files take 2.5 times less as one.
option(SORVALA_UNITY "Compile the libraries' and test programs' files in batches (unity build)" ON)
set(SORVALA_UNITY_BATCH 8 CACHE STRING "Files per batch of a unity build")
# Line tables and function names are what a failure report needs (backtraces,
# sanitizer reports with file and line); variable locations cost a third of the
# compile time and most of the link time. A developer who wants to inspect
# variables in a debugger switches this on.
option(SORVALA_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1)" OFF)
# The test programs' own code is assertions and fixtures: -O2 costs a third more
# compile time there and buys no measurable run time. The sanitizer tree compiles
# them at -O0 (instrumented code at -O1 compiles twice as slowly); the library
# they test keeps the tree's own optimisation.
set(SORVALA_TEST_OPTIMIZE "-O1" CACHE STRING "Optimisation flag of the test programs (empty: the tree's own)")
set(SORVALA_LINKER "auto" CACHE STRING "Linker: auto (mold, then lld, then the default), mold, lld, bfd or default")

# Warn when a precompiled header cannot be used, so a flag that makes it
# unusable shows in the build log instead of silently costing time.
add_compile_options(-Winvalid-pch)

if(NOT SORVALA_FULL_DEBUG_INFO)
  foreach(_config IN ITEMS DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${_config} "${CMAKE_CXX_FLAGS_${_config}}")
  endforeach()
endif()

include(CheckLinkerFlag)
function(_sorvala_pick_linker)
  if(SORVALA_LINKER STREQUAL "default")
    return()
  endif()
  if(SORVALA_LINKER STREQUAL "auto")
    set(_candidates mold lld)
  else()
    set(_candidates ${SORVALA_LINKER})
  endif()
  foreach(_linker IN LISTS _candidates)
    check_linker_flag(CXX "-fuse-ld=${_linker}" _sorvala_ld_${_linker})
    if(_sorvala_ld_${_linker})
      add_link_options(-fuse-ld=${_linker})
      message(STATUS "Linking with ${_linker}")
      return()
    endif()
  endforeach()
  if(NOT SORVALA_LINKER STREQUAL "auto")
    message(FATAL_ERROR "The linker '${SORVALA_LINKER}' does not work here")
  endif()
endfunction()
_sorvala_pick_linker()

# The headers precompiled for every target: the standard library and the Qt,
# pugixml and GoogleTest headers that most files include.
set(SORVALA_PCH_CORE
  <algorithm> <array> <cmath> <cstring> <functional> <limits> <map> <memory> <stdexcept>
  <string> <utility> <vector>
  <QtGlobal> <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QImage>
  <QList> <QLocale> <QObject> <QPainter> <QPainterPath> <QPointF> <QRectF> <QSet> <QString>
  <QStringList> <QVariant>
  <pugixml.hpp>)
set(SORVALA_PCH_GUI <QApplication> <QDialog> <QLabel> <QWidget>)
set(SORVALA_PCH_TEST <gtest/gtest.h> <QElapsedTimer> <QProcess> <QTemporaryDir>)

function(sorvala_unity target)
  if(SORVALA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SORVALA_UNITY_BATCH})
    # A class of one file whose member has a type of that file's anonymous
    # namespace is fine; the warning only fires because the batch includes the
    # file instead of compiling it as the main file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(sorvala_test_optimize target)
  if(SORVALA_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE ${SORVALA_TEST_OPTIMIZE})
  endif()
endfunction()

function(sorvala_precompile target)
  if(SORVALA_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The test programs share two precompiled headers, one for the core programs and
# one for the gui programs, each made once by a small program of its own whose
# flags are those of the programs that reuse it.
function(sorvala_test_pch target kind)
  if(NOT SORVALA_PCH)
    return()
  endif()
  set(_producer sorvala_test_pch_${kind})
  if(NOT TARGET ${_producer})
    add_executable(${_producer} ${PROJECT_SOURCE_DIR}/tests/support/pch_main.cpp)
    # Not the test support library: it brings Qt Test, whose per-folder
    # definitions (QT_TESTCASE_BUILDDIR) would make the header unusable in
    # every other folder. Definitions that only the users have are harmless, as
    # long as none of the precompiled headers looks at them.
    target_link_libraries(${_producer} PRIVATE sorvala_core GTest::gtest)
    sorvala_test_optimize(${_producer})
    if(kind STREQUAL "gui")
      target_link_libraries(${_producer} PRIVATE sorvala_gui)
      target_precompile_headers(${_producer} PRIVATE ${SORVALA_PCH_CORE} ${SORVALA_PCH_GUI} ${SORVALA_PCH_TEST})
    else()
      target_precompile_headers(${_producer} PRIVATE ${SORVALA_PCH_CORE} ${SORVALA_PCH_TEST})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_producer})
endfunction()

# What keeps building and testing fast; none of it changes what is built.
#
# - ccache, when installed, compiles every file. Its cache lives outside the build tree
#   (~/.cache/ccache), so another clone or a build from scratch reuses it: paths below the source
#   folder are hashed relative to the build folder, and the build folder itself is not hashed.
# - mold, when installed, links native programs (several times faster than ld.bfd).
# - Test code is compiled with OMBRIXA_TEST_OPTIMIZATION (-Og): the code under test keeps the
#   build type's optimization, while the tests' own code, most of the compile time, needs none.
# - Precompiled headers of the standard library (and Qt Widgets, and GoogleTest for tests),
#   one for each kind of target. ombrixa_use_pch(target KIND) attaches one.

option(OMBRIXA_CCACHE "Compile through ccache when it is installed" ON)
option(OMBRIXA_MOLD "Link native programs with mold when it is installed" ON)
option(OMBRIXA_PCH "Use precompiled headers" ON)
set(OMBRIXA_TEST_OPTIMIZATION "-Og" CACHE STRING "Optimization of the tests' own code")

if(OMBRIXA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(OMBRIXA_CCACHE_PROGRAM ccache)
  if(OMBRIXA_CCACHE_PROGRAM)
    # Precompiled headers are cached only with this sloppiness; the macros they might hide are
    # the same for every file of a target, and no file uses __DATE__ or __TIME__. Qt Test
    # defines its test case folders as absolute paths for QFINDTESTDATA, which no test uses:
    # left out of the hash, they do not keep clones from sharing the window tests' files.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_IGNOREOPTIONS=-DQT_TESTCASE_* ${OMBRIXA_CCACHE_PROGRAM})
  endif()
endif()

if(OMBRIXA_MOLD AND NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  find_program(OMBRIXA_MOLD_PROGRAM mold)
  if(OMBRIXA_MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# The headers each kind of target shares: those most of its files include. Only system headers,
# named with angle brackets, so the generated header is the same in every clone and the compiler
# cache can share it.
set(OMBRIXA_PCH_ENGINE <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint>
                       <cstring> <functional> <memory> <mutex> <optional> <string> <string_view>
                       <thread> <vector>)
set(OMBRIXA_PCH_ENGINE_TEST ${OMBRIXA_PCH_ENGINE} <gtest/gtest.h> <gmock/gmock.h> <filesystem>)
set(OMBRIXA_PCH_QT ${OMBRIXA_PCH_ENGINE} <QAccessible> <QAction> <QApplication> <QCheckBox>
                   <QComboBox> <QDialog> <QFrame> <QGridLayout> <QHBoxLayout> <QKeyEvent> <QLabel>
                   <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPlainTextEdit> <QPushButton>
                   <QScreen> <QScrollBar> <QString> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(OMBRIXA_PCH_QT_TEST ${OMBRIXA_PCH_QT} <gtest/gtest.h> <gmock/gmock.h> <filesystem>)

# Builds a header once per kind, in a target of its own that the others reuse.
function(ombrixa_pch_host kind)
  set(host ombrixa_pch_${kind})
  if(TARGET ${host})
    return()
  endif()
  set(stub ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Hosts the precompiled header its kind shares.\n")
  add_library(${host} OBJECT ${stub})
  if(kind MATCHES "^qt")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
  endif()
  if(kind MATCHES "_test$")
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    # A precompiled header serves only files compiled with its own optimization.
    target_compile_options(${host} PRIVATE ${OMBRIXA_TEST_OPTIMIZATION})
  endif()
  string(TOUPPER ${kind} list)
  target_precompile_headers(${host} PRIVATE ${OMBRIXA_PCH_${list}})
endfunction()

# KIND: engine (Qt-free code), qt (Qt code), engine_test (Qt-free tests), qt_test (window tests).
function(ombrixa_use_pch target kind)
  if(NOT OMBRIXA_PCH)
    return()
  endif()
  ombrixa_pch_host(${kind})
  target_precompile_headers(${target} REUSE_FROM ombrixa_pch_${kind})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # With <string> from a precompiled header, GCC 12 does not see its own header's inlined
    # std::string operator+ as system code and reports its known false positives there (GCC
    # bug 105329, mended in GCC 13) wherever strings are joined.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread)
  endif()
endfunction()

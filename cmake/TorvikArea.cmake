# One function makes every library of the system.
#
#   torvik_add_area(<name> [SHARED] SOURCES ... [DEPENDS area...] [QT Widgets Sql ...] [LIBS ...])
#
# Dependencies point downwards: an area may only name areas defined before it,
# so an upward dependency fails here, at configure time. Each area publishes its
# own folder as include root; nothing else is on the include path.
set(TORVIK_WARNINGS -Wall -Wextra)

set(TORVIK_PCH_HEADERS <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
    <QtCore/QDateTime> <memory> <functional> <vector>)

function(torvik_add_area name)
  cmake_parse_arguments(A "SHARED;NOPCH" "" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  foreach(dep IN LISTS A_DEPENDS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} depends on '${dep}', which is not defined yet: dependencies must point to lower levels")
    endif()
  endforeach()
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TORVIK_WARNINGS})
  set(qtlibs Qt6::Core)
  foreach(q IN LISTS A_QT)
    list(APPEND qtlibs Qt6::${q})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} ${qtlibs} ${A_LIBS})
  if(NOT A_NOPCH)
    target_precompile_headers(${name} PRIVATE ${TORVIK_PCH_HEADERS})
  endif()
endfunction()

# One test executable per area, sharing the common test main.
#   torvik_add_test(<name> [DATABASE] SOURCES ... DEPENDS ...)
# DATABASE links the test-database support (tests/common/TestDatabase.h: a
# fresh company database on SQLite or MariaDB) and makes every test case need
# the MariaDB server that the ctest fixture "torvik_mariadb" starts once per run.
function(torvik_add_test name)
  cmake_parse_arguments(A "DATABASE" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TORVIK_WARNINGS})
  target_link_libraries(${name} PRIVATE torvik_testmain ${A_DEPENDS} ${A_LIBS} GTest::gtest GTest::gmock Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TORVIK_TEST_SHARE_DIR="${CMAKE_SOURCE_DIR}/share")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(A_DATABASE)
    target_link_libraries(${name} PRIVATE torvik_testdb)
    list(APPEND props FIXTURES_REQUIRED torvik_mariadb)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

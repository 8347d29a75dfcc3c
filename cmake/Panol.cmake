# One static library per folder, made of every source file in it, so adding
# a file needs no edit of the build files.
function(panol_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable per tested folder, made of every test source in it.
# LONG_HOST_NAME registers its tests a second time ("/EquipoLargo") as run on
# a computer whose name has 63 characters, the most a host name may have:
# every station key built from the name must then still meet its rows.
function(panol_test name)
  cmake_parse_arguments(ARG "LONG_HOST_NAME" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  set(_env "QT_QPA_PLATFORM=offscreen;PANOL_SCHEMA=${PROJECT_SOURCE_DIR}/schema")
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${_env}" DISCOVERY_TIMEOUT 60)
  if(ARG_LONG_HOST_NAME)
    set(_equipo "puesto-de-trabajo-del-deposito-central-planta-norte-caja-nro007")
    gtest_discover_tests(${name} TEST_SUFFIX "/EquipoLargo"
      PROPERTIES ENVIRONMENT "${_env};PANOL_PRUEBA_EQUIPO=${_equipo}" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

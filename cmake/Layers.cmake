# The floors of the house. Each floor is one static library built from its folder under src/
# and seen by others only through an include folder of its own, build/layers/FLOOR/FLOOR, a
# link to src/FLOOR. A floor links PRIVATE to the floors it may use, so an include of any
# other floor's header finds no file and fails to compile. docs/architecture.md draws the
# same table; the Layers tests hold the two together.

set(PROVIM_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
set(PROVIM_LAYERS)

# provim_layer(NAME [USES floor...] [LIBS library...] [SYSTEM_HEADERS] [EXCLUDE regex])
# Only a floor with LIBS or SYSTEM_HEADERS may include a header of a library or of the system
# beyond the C++ standard library.
# USES must already hold what the used floors use: a floor whose headers include a lower one
# can only be used by those that may use that lower one too.
function(provim_layer name)
  cmake_parse_arguments(L "SYSTEM_HEADERS" "EXCLUDE" "USES;LIBS" ${ARGN})
  foreach(lower ${L_USES})
    if(NOT lower IN_LIST PROVIM_LAYERS)
      message(FATAL_ERROR "floor ${name} uses ${lower}, which is not (yet) a floor")
    endif()
    foreach(under ${PROVIM_LAYER_USES_${lower}})
      if(NOT under IN_LIST L_USES)
        message(FATAL_ERROR "floor ${name} uses ${lower}, which uses ${under}: ${name} must list ${under} too")
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  add_library(provim_${name} STATIC ${sources})
  file(MAKE_DIRECTORY ${PROVIM_LAYER_ROOT}/${name})
  if(NOT EXISTS ${PROVIM_LAYER_ROOT}/${name}/${name})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${PROVIM_LAYER_ROOT}/${name}/${name} SYMBOLIC)
  endif()
  target_include_directories(provim_${name} PUBLIC ${PROVIM_LAYER_ROOT}/${name})
  set(floors)
  foreach(lower ${L_USES})
    list(APPEND floors provim_${lower})
  endforeach()
  target_link_libraries(provim_${name} PRIVATE ${floors} ${L_LIBS})
  target_compile_options(provim_${name} PRIVATE ${PROVIM_WARNINGS})

  set(PROVIM_LAYERS ${PROVIM_LAYERS} ${name} PARENT_SCOPE)
  set(PROVIM_LAYER_USES_${name} ${L_USES} PARENT_SCOPE)
  if(L_LIBS OR L_SYSTEM_HEADERS)
    set(PROVIM_LAYER_SYSTEM_${name} true PARENT_SCOPE)
  else()
    set(PROVIM_LAYER_SYSTEM_${name} false PARENT_SCOPE)
  endif()
endfunction()

# The whole house, for what stands outside it: the programs, tests, benchmarks, fuzz targets
# and the demo content's check.
function(provim_house)
  add_library(provim_all INTERFACE)
  foreach(floor ${PROVIM_LAYERS})
    target_link_libraries(provim_all INTERFACE provim_${floor})
  endforeach()
  # The table as data, for the check of the sources and of docs/architecture.md.
  set(json "{")
  set(sep "")
  foreach(floor ${PROVIM_LAYERS})
    set(uses "")
    set(usep "")
    foreach(lower ${PROVIM_LAYER_USES_${floor}})
      string(APPEND uses "${usep}\"${lower}\"")
      set(usep ", ")
    endforeach()
    string(APPEND json "${sep}\n  \"${floor}\": {\"uses\": [${uses}], \"system_headers\": ${PROVIM_LAYER_SYSTEM_${floor}}}")
    set(sep ",")
  endforeach()
  string(APPEND json "\n}\n")
  file(WRITE ${PROVIM_LAYER_ROOT}/layers.json "${json}")
endfunction()

# The tests of the floors: for every pair of floors, a header of the other floor compiled with
# the floor's own include folders must fail for a forbidden pair (the file is not found) and
# compile for an allowed one, so the forbidden cases cannot pass for another reason.
function(provim_layer_tests)
  set(probe_dir ${CMAKE_BINARY_DIR}/layers/probes)
  file(MAKE_DIRECTORY ${probe_dir})
  foreach(floor ${PROVIM_LAYERS})
    foreach(other ${PROVIM_LAYERS})
      if(other STREQUAL floor)
        continue()
      endif()
      # The probe header: the first of the other floor, by name (Renderer.h for the engine, the
      # header a screen is most tempted by).
      if(other STREQUAL "engine")
        set(header engine/Renderer.h)
      else()
        file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/${other}/*.h)
        list(SORT headers)
        list(GET headers 0 header)
      endif()
      set(probe ${probe_dir}/${floor}_includes_${other}.cpp)
      file(CONFIGURE OUTPUT ${probe} CONTENT "#include \"${header}\"\n")
      set(test_name Layers.${floor}_includes_${other})
      add_test(NAME ${test_name}
               COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                       "-I$<JOIN:$<TARGET_PROPERTY:provim_${floor},INCLUDE_DIRECTORIES>,;-I>"
                       ${probe}
               COMMAND_EXPAND_LISTS)
      if(other IN_LIST PROVIM_LAYER_USES_${floor})
        set_tests_properties(${test_name} PROPERTIES LABELS layers)
      else()
        set_tests_properties(${test_name} PROPERTIES LABELS layers
                             PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
      endif()
    endforeach()
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME Layers.SourcesAndPicture
           COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-layers
                   --table ${PROVIM_LAYER_ROOT}/layers.json --src ${PROJECT_SOURCE_DIR}/src
                   --doc ${PROJECT_SOURCE_DIR}/docs/architecture.md)
endfunction()

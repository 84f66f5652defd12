# One game folder: the library game_<name> from the folder's sources (but content_check.cpp, its
# checks of the baked content, which the content check program takes in), and <name>_tests from
# tests/.
# RECORD names the game's registration record (a GameRecord; a folder of two scenes names two),
# HEADER the folder's header that declares them; the game list (sprout_games) is generated from them.
function(sprout_add_game name)
  cmake_parse_arguments(G "" "HEADER" "RECORD;EXCLUDE" ${ARGN})
  if(NOT G_RECORD OR NOT G_HEADER)
    message(FATAL_ERROR "sprout_add_game(${name}) needs RECORD and HEADER")
  endif()
  foreach(record ${G_RECORD})
    set_property(GLOBAL APPEND PROPERTY SPROUT_GAME_RECORDS "${G_HEADER}|${record}")
  endforeach()
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The folder's content checks belong to the content check program (tools/bake).
  list(FILTER src EXCLUDE REGEX "/content_check\\.cpp$")
  foreach(x ${G_EXCLUDE})
    list(FILTER src EXCLUDE REGEX "${x}")
  endforeach()
  add_library(game_${name} STATIC ${src})
  target_include_directories(game_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(game_${name} PUBLIC sprout_common sprout_engine)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE game_${name} sprout_headless GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE SPROUT_TEST_CONTENT_DIR="${SPROUT_CONTENT_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The game lists as files for the tools that loop over the games (the bake, the content check,
# the tests of every screen, the scripts): build/games.txt holds the program's games,
# build/test_games.txt the test build's, one "name<TAB>folder" a line in tile order.
function(sprout_write_game_lists)
  set(real "")
  foreach(game ${SPROUT_GAMES})
    string(APPEND real "${game}\t${CMAKE_SOURCE_DIR}/games/${game}\n")
  endforeach()
  set(test "${real}")
  foreach(game ${SPROUT_TEST_GAMES})
    string(APPEND test "${game}\t${CMAKE_SOURCE_DIR}/tests/${game}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/games.txt CONTENT "${real}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_games.txt CONTENT "${test}")
  set(SPROUT_GAME_LIST_FILE ${CMAKE_BINARY_DIR}/games.txt PARENT_SCOPE)
  set(SPROUT_TEST_GAME_LIST_FILE ${CMAKE_BINARY_DIR}/test_games.txt PARENT_SCOPE)
endfunction()

# A game list library: every game's record added so far, in the order they were added (the tile
# order). The program links sprout_games; the test programs sprout_test_games, which has the
# test games too.
function(sprout_generate_game_list target file)
  get_property(records GLOBAL PROPERTY SPROUT_GAME_RECORDS)
  set(SPROUT_GAME_INCLUDES "")
  set(SPROUT_GAME_ENTRIES "")
  foreach(r ${records})
    string(REPLACE "|" ";" parts "${r}")
    list(GET parts 0 header)
    list(GET parts 1 record)
    string(APPEND SPROUT_GAME_INCLUDES "#include \"${header}\"\n")
    string(APPEND SPROUT_GAME_ENTRIES "      &${record},\n")
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/app/GameList.cpp.in ${CMAKE_BINARY_DIR}/generated/${file} @ONLY)
  add_library(${target} STATIC ${CMAKE_BINARY_DIR}/generated/${file})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(${target} PUBLIC sprout_common ${SPROUT_GAME_LIBS})
endfunction()

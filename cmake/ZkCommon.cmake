# Project-wide compile settings and the helpers that every folder uses to declare its targets.

add_library(zk_build_flags INTERFACE)
target_compile_options(zk_build_flags INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(zk_build_flags INTERFACE
  ZK_VERSION_TEXT="${PROJECT_VERSION}"
  QT_NO_KEYWORDS)
if(ZK_ONLINE_UPDATE)
  target_compile_definitions(zk_build_flags INTERFACE ZK_ONLINE_UPDATE=1)
endif()
if(ZK_WERROR)
  target_compile_options(zk_build_flags INTERFACE -Werror)
endif()
if(ZK_LIBFUZZER)
  # Every library a fuzz target links must carry the coverage instrumentation, or libFuzzer sees
  # only the target's own few lines.
  target_compile_options(zk_build_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zk_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZK_SANITIZE)
  target_compile_options(zk_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
    # GCC 12 reports false "maybe uninitialized" warnings inside the standard library (std::regex,
    # std::function) when the sanitizers instrument it; real uses of uninitialized memory are
    # what the sanitizers themselves catch.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(zk_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# zk_add_library(NAME SOURCES ... [LIBS ...]): a static library of one layer; its headers are
# included by path from the source root ("qorlib/ini_file.h").
function(zk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC zk_build_flags ${ARG_LIBS})
endfunction()

# zk_add_test(NAME SOURCES ... [LIBS ...] [QT] [LABELS ...]): one GoogleTest program, run by CTest.
# QT gives it a main that starts a QApplication on the offscreen platform (unless the caller set
# QT_QPA_PLATFORM) with a private XDG_RUNTIME_DIR.
function(zk_add_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE zk_test_main_qt ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE zk_test_main ${ARG_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# zk_add_fuzz_target(NAME SOURCES ... LIBS ... CORPUS dir): with ZK_LIBFUZZER a libFuzzer binary;
# otherwise a program that replays every file of the seed corpus through the target, run as a test.
function(zk_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ZK_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_link_libraries(${name} PRIVATE zk_fuzz_replay_main)
    add_test(NAME ${name} COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz-replay TIMEOUT 300)
  endif()
endfunction()

# zk_embed_file(OUT_VAR INPUT SYMBOL): compiles INPUT's bytes into the program as
# zk::embedded::SYMBOL (with a terminating zero that SYMBOL_size does not count); appends the
# generated source to OUT_VAR. Editing INPUT regenerates it.
function(zk_embed_file out_var input symbol)
  set(output ${PROJECT_BINARY_DIR}/generated/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${input}"
    VERBATIM)
  set(${out_var} ${${out_var}} ${output} PARENT_SCOPE)
endfunction()

# zk_add_benchmark(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (not run by CTest).
function(zk_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE zk_build_flags benchmark::benchmark ${ARG_LIBS})
endfunction()

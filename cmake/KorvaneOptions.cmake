# Compiler options shared by every korvane target.
add_library(korvane_options INTERFACE)
target_compile_options(korvane_options INTERFACE
    -Wall -Wextra -Wpedantic
    # g++ 12 reports a false mismatched new/delete on every coroutine frame at -O2.
    -Wno-mismatched-new-delete
    $<$<BOOL:${KORVANE_WERROR}>:-Werror>)
if(KORVANE_SANITIZE)
    target_compile_options(korvane_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(korvane_options INTERFACE -fsanitize=address,undefined)
endif()

# Declares a korvane library: korvane_<name>, alias korvane::<name>, headers under <dir>/include.
function(korvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS" ${ARGN})
    add_library(korvane_${name} ${ARG_SOURCES})
    add_library(korvane::${name} ALIAS korvane_${name})
    set_target_properties(korvane_${name} PROPERTIES EXPORT_NAME ${name})
    target_include_directories(korvane_${name} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(korvane_${name} PUBLIC ${ARG_PUBLIC_DEPS})
    target_link_libraries(korvane_${name} PRIVATE $<BUILD_INTERFACE:korvane_options>)
    target_compile_features(korvane_${name} PUBLIC cxx_std_23)
endfunction()

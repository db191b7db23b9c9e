# Every top-level folder is one module. Its headers are included by their
# path from the top ("platform/twips.h"), but only by the module itself and
# by what links it: the include root a target hands on is a directory of the
# build tree that holds nothing but links to the target's own headers, so an
# include of a module the target does not link fails to compile. A folder
# with one target links the whole folder; a folder with two names each
# target's headers, so that linking one of them opens none of the other's.
# (An include by a relative path, "../platform/x.h", would pass by the roots;
# the test include_wall fails on any.)
function(quorvel_module_headers target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    if(ARGN)
        file(REMOVE_RECURSE ${root})
        file(MAKE_DIRECTORY ${root}/${folder})
        foreach(header IN LISTS ARGN)
            if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder}/${header})
                message(FATAL_ERROR "${target}: no header ${folder}/${header}")
            endif()
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
        endforeach()
    else()
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# Plain C++ modules are not Qt code: no moc, uic or rcc passes over them.
function(quorvel_plain_cxx)
    set_target_properties(${ARGN} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# The files the program reads from its own directory (its two faces, their
# licence and the recordings), linked into DIR, so that an executable built
# there, a test or a benchmark, finds them beside itself as the program does.
function(quorvel_application_files_in dir target)
    add_custom_target(${target}
        COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_BINARY_DIR} -DTO=${dir}
                -P ${PROJECT_SOURCE_DIR}/cmake/link_application_files.cmake
        COMMENT "Linking the application's files into ${dir}"
        VERBATIM)
    add_dependencies(${target} quorvel_fonts quorvel_recordings)
endfunction()

# cmake -DFROM=APP_DIR -DTO=DIR -P link_application_files.cmake
# Links the faces, their licence and every recording of the application
# directory into DIR; a link whose file is gone is removed.
file(GLOB stale LIST_DIRECTORIES false "${TO}/QuorvelSans-*" "${TO}/W[EP]*.wav")
foreach(link IN LISTS stale)
    if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
        file(REMOVE "${link}")
    endif()
endforeach()
file(GLOB files LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/QuorvelSans-*" "${FROM}/W[EP]*.wav")
foreach(name IN LISTS files)
    if(NOT EXISTS "${TO}/${name}")
        file(CREATE_LINK "${FROM}/${name}" "${TO}/${name}" SYMBOLIC)
    endif()
endforeach()

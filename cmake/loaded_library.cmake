# talvex_soname(VAR LIBRARY): the soname of the shared library file LIBRARY (from `objdump -p`), for code
# that loads the library with dlopen when it first needs it instead of linking it. The library is also
# remembered for the Debian package, whose dependency finder sees only linked libraries.
function(talvex_soname var library)
    execute_process(COMMAND objdump -p ${library} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT headers MATCHES "SONAME +([^\n ]+)")
        message(FATAL_ERROR "no soname found in ${library} (objdump -p)")
    endif()
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
    get_filename_component(dir ${library} DIRECTORY)
    set_property(GLOBAL APPEND PROPERTY TALVEX_LOADED_LIBRARIES ${dir}/${CMAKE_MATCH_1})
endfunction()

# Run by CPack on the staged tree before it is packed.  Strips the program
# the way Debian's own tools do: besides the symbols, the compiler's .comment
# and the .note section go, which say nothing to a user.  Then adds the
# Debian changelog and the lintian overrides, which only the package
# carries.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB programs LIST_DIRECTORIES false "${staged}/${CPACK_RJL_BINDIR}/*")
if(NOT programs)
    message(FATAL_ERROR "no program staged below ${staged}/${CPACK_RJL_BINDIR}")
endif()
foreach(program IN LISTS programs)
    execute_process(
        COMMAND ${CPACK_RJL_STRIP} --remove-section=.comment --remove-section=.note ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY ${CPACK_RJL_DEBIAN_CHANGELOG} DESTINATION "${staged}/${CPACK_RJL_DOCDIR}")
file(COPY ${CPACK_RJL_LINTIAN_OVERRIDES} DESTINATION "${staged}/share/lintian/overrides")
file(RENAME "${staged}/share/lintian/overrides/lintian-overrides" "${staged}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

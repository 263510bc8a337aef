# Debian packages, one for each install component, built by scripts/package.sh with CPack.
#
# A program gets its package with one call, in the CMakeLists.txt that installs it:
#
#   install(TARGETS riziko-infarktu RUNTIME DESTINATION bin COMPONENT program)
#   kvo_debian_package(riziko-infarktu COMPONENT program
#     SUMMARY "one line of at most 80 characters"
#     DESCRIPTION "lines of at most 79 characters,\nseparated by \\n"
#     DEPENDS "what dpkg-shlibdeps cannot see, e.g. fonts"   (optional)
#     SUGGESTS "packages that some functions use, e.g. python3-pandas"    (optional)
#     MAN_PAGES riziko-infarktu.1       (one for each program in bin/; may be made by the build)
#     DOCS README.md)                                         (optional)
#
# The call installs into the component, for its package: the copyright file (copyright.in with
# the licence of LICENSE), the changelog and the man pages, compressed as Debian wants them, and
# resources/debian/<package>.lintian-overrides when there is one (for a tag that cannot be mended, each with a "# why" line above it).
# kvo_debian_packages_config(), once at the end of the top CMakeLists.txt,
# turns every call into a package <package>_<version>_<arch>.deb. Files installed without a
# COMPONENT go into no package.

set(KVO_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(KVO_GZIP gzip REQUIRED)

# The changelog is the one of the whole source, shipped in every package; its latest entry
# must be for the version being built.
file(STRINGS ${KVO_DEBIAN_DIR}/changelog kvo_changelog_head LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KVO_DEBIAN_DIR}/changelog)
if(NOT kvo_changelog_head MATCHES "^riziko-infarktu \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog: the latest entry is not for version "
                      "${PROJECT_VERSION}; add one: ${kvo_changelog_head}")
endif()

# The copyright file, shipped in every package, takes the project's licence from LICENSE: its
# text after the copyright line, indented as the format wants, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kvo_licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" KVO_MIT_LICENCE "${kvo_licence}")
string(STRIP "${KVO_MIT_LICENCE}" KVO_MIT_LICENCE)
string(REPLACE "\n\n" "\n.\n" KVO_MIT_LICENCE "${KVO_MIT_LICENCE}")
string(REPLACE "\n" "\n " KVO_MIT_LICENCE " ${KVO_MIT_LICENCE}")
set(KVO_DEBIAN_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
configure_file(${KVO_DEBIAN_DIR}/copyright.in ${KVO_DEBIAN_COPYRIGHT} @ONLY)

# A build step that compresses SOURCE to DESTINATION (SOURCE's name plus .gz) as dh_compress
# does: gzip -9n, no name and no time stamp. SOURCE may be made by the build, e.g. a man page
# from help2man, in the folder of the caller.
function(kvo_gzip source destination)
  string(REGEX REPLACE "\\.gz$" "" copy ${destination})
  add_custom_command(OUTPUT ${destination}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                     COMMAND ${KVO_GZIP} -9nf ${copy}
                     DEPENDS ${source} VERBATIM)
endfunction()

# Lintian warns about description lines longer than 80 characters; stop here instead.
function(kvo_check_description package text)
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER 79)
      message(FATAL_ERROR "${package}: description line longer than 79 characters: ${line}")
    endif()
  endforeach()
endfunction()

# Remembers a CPack setting until kvo_debian_packages_config() writes the CPack configuration.
function(kvo_cpack_setting name value)
  set_property(GLOBAL APPEND PROPERTY KVO_CPACK_SETTINGS ${name})
  set_property(GLOBAL PROPERTY ${name} "${value}")
endfunction()

function(kvo_debian_package package)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT;SUMMARY;DESCRIPTION;SECTION"
                        "DEPENDS;SUGGESTS;MAN_PAGES;DOCS")
  if(NOT arg_COMPONENT OR NOT arg_SUMMARY OR NOT arg_DESCRIPTION)
    message(FATAL_ERROR "kvo_debian_package(${package}): COMPONENT, SUMMARY and DESCRIPTION")
  endif()
  kvo_check_description(${package} "${arg_SUMMARY}\n${arg_DESCRIPTION}")
  set(component ${arg_COMPONENT})
  set(doc share/doc/${package})
  set(made ${PROJECT_BINARY_DIR}/debian/${package})

  install(FILES ${KVO_DEBIAN_COPYRIGHT} ${arg_DOCS} DESTINATION ${doc} COMPONENT ${component})
  kvo_gzip(${KVO_DEBIAN_DIR}/changelog ${made}/changelog.gz)
  install(FILES ${made}/changelog.gz DESTINATION ${doc} COMPONENT ${component})
  set(compressed ${made}/changelog.gz)
  foreach(page IN LISTS arg_MAN_PAGES)
    get_filename_component(name ${page} NAME)
    if(NOT name MATCHES "\\.([1-9])$")
      message(FATAL_ERROR "${page}: a man page's name ends in its section, e.g. .1")
    endif()
    get_filename_component(source ${page} ABSOLUTE)
    kvo_gzip(${source} ${made}/${name}.gz)
    install(FILES ${made}/${name}.gz DESTINATION share/man/man${CMAKE_MATCH_1}
            COMPONENT ${component})
    list(APPEND compressed ${made}/${name}.gz)
  endforeach()
  add_custom_target(${package}-debian-files ALL DEPENDS ${compressed})
  set(overrides ${KVO_DEBIAN_DIR}/${package}.lintian-overrides)
  if(EXISTS ${overrides})
    install(FILES ${overrides} DESTINATION share/lintian/overrides RENAME ${package}
            COMPONENT ${component})
  endif()

  string(TOUPPER ${component} upper)
  set_property(GLOBAL APPEND PROPERTY KVO_DEBIAN_COMPONENTS ${component})
  kvo_cpack_setting(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  kvo_cpack_setting(CPACK_DEBIAN_${upper}_DESCRIPTION "${arg_SUMMARY}\n${arg_DESCRIPTION}")
  kvo_cpack_setting(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${arg_DEPENDS}")
  if(arg_SUGGESTS)
    kvo_cpack_setting(CPACK_DEBIAN_${upper}_PACKAGE_SUGGESTS "${arg_SUGGESTS}")
  endif()
  if(arg_SECTION)
    kvo_cpack_setting(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${arg_SECTION})
  endif()
endfunction()

# Writes the CPack configuration for every package declared by kvo_debian_package().
macro(kvo_debian_packages_config)
  set(CPACK_PACKAGE_CONTACT "Tým projektu Riziko infarktu <tym@rizikoinfarktu.cz>")
  set(CPACK_PACKAGE_VENDOR "Tým projektu Riziko infarktu")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SOURCE riziko-infarktu)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  # Each package's summary is the first line of its own description; CPack would otherwise put
  # the project's in front of every one.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY KVO_DEBIAN_COMPONENTS)
  get_property(kvo_settings GLOBAL PROPERTY KVO_CPACK_SETTINGS)
  foreach(kvo_setting IN LISTS kvo_settings)
    get_property(${kvo_setting} GLOBAL PROPERTY ${kvo_setting})
  endforeach()
  include(CPack)
endmacro()

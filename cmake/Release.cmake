# The release: its version is the project's (project(VERSION) above); its date is that of the
# latest entry of debian/changelog, which must name the same version. Everything that shows a
# version or a date takes it from here: the About window and --version (WILKS_VERSION through
# the target wilks_version), the web page, the manual pages, the metainfo, the package.
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} entry_lines LIMIT_COUNT 40 ENCODING UTF-8)
set(changelog_version "")
set(changelog_date "")
foreach(line IN LISTS entry_lines)
  # The first line: "wilks-calculator (1.0.1) unstable; urgency=medium".
  if(changelog_version STREQUAL "" AND line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    set(changelog_version ${CMAKE_MATCH_1})
  # Its trailer: " -- Name <address>  Sun, 13 Dec 2026 00:00:00 +0000".
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(month_name ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${month_name} month)
    if(month LESS 0)
      message(FATAL_ERROR "debian/changelog: no month '${month_name}' in the latest entry's date")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
      set(month 0${month})
    endif()
    if(day LESS 10)
      string(REGEX REPLACE "^0?" "0" day ${day})
    endif()
    set(changelog_date ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's latest entry is version '${changelog_version}', the project "
    "is ${PROJECT_VERSION}: give the release a changelog entry (dch -v ${PROJECT_VERSION}), or fix "
    "project(VERSION)")
endif()
if(changelog_date STREQUAL "")
  message(FATAL_ERROR "debian/changelog: no date in the trailer of the latest entry")
endif()
set(WILKS_RELEASE_DATE ${changelog_date}) # YYYY-MM-DD

add_library(wilks_version INTERFACE)
target_compile_definitions(wilks_version INTERFACE WILKS_VERSION="${PROJECT_VERSION}")

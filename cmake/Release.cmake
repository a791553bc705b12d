# The release: its version is the project's (project(VERSION) above), which the latest entry of
# debian/changelog must name (give or take what a rebuild adds: Changelog.cmake); its date is
# that of the entry that released it. Everything that shows a version or a date takes it from
# here: the About window and --version (WILKS_VERSION through the target wilks_version), the
# web page, the manual pages, the metainfo, the package.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
wilks_read_changelog(${changelog} changelog_version changelog_upstream changelog_date)
# Only the upstream part is the project's: 1.0.1-1, 1.0.1+b1 and 1.0.1+deb12u1 build 1.0.1.
if(NOT changelog_upstream STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's latest entry is version '${changelog_version}' (upstream "
    "'${changelog_upstream}'), the project is ${PROJECT_VERSION}: give the release a changelog entry "
    "(dch -v ${PROJECT_VERSION}), or fix project(VERSION)")
endif()
set(WILKS_RELEASE_DATE ${changelog_date}) # YYYY-MM-DD

add_library(wilks_version INTERFACE)
target_compile_definitions(wilks_version INTERFACE WILKS_VERSION="${PROJECT_VERSION}")

# The release's version and date as cmake/Release.cmake reads them from debian/changelog, for
# the versions a rebuild by someone else gives the package: each row's changelog is put into a
# small project of version 1.0.1 that includes Release.cmake, which is configured; the row
# says whether configuring goes through and, if so, the release date it finds.
#   cmake [-DWORK=FOLDER] -P changelog_versions.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(tree ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
if(NOT WORK)
  set(WORK $ENV{TMPDIR})
  if(WORK STREQUAL "")
    set(WORK /tmp)
  endif()
  string(RANDOM LENGTH 8 suffix)
  set(WORK ${WORK}/wilks-changelog-${suffix})
  set(remove_work ON)
endif()

set(release_trailer " -- A <a@example.org>  Sun, 13 Dec 2026 00:00:00 +0000")
set(older_trailer " -- A <a@example.org>  Mon, 02 Nov 2026 00:00:00 +0000")
set(rebuild_trailer " -- Buildd <b@example.org>  Tue, 05 Jan 2027 10:00:00 +0000")
set(one_digit_trailer " -- Buildd <b@example.org>  Tue, 5 Jan 2027 10:00:00 +0000")
# An entry: header line, one change, trailer.
function(entry out version trailer)
  set(${out} "${${out}}wilks-calculator (${version}) unstable; urgency=medium\n\n  * Change.\n\n${trailer}\n\n" PARENT_SCOPE)
endfunction()

# Rows: name | the latest entry's version | its place: "on top" of 1.0.1 of 13 Dec and 1.0.0
# of 2 Nov, dated 5 Jan; "alone", dated 13 Dec for 1.0.1 and 5 Jan for the others ("5 Jan"
# with a one-digit day) | expected: the release date, or "refused".
set(rows
  "release|1.0.1|alone|2026-12-13"
  "binNMU|1.0.1+b1|on top|2026-12-13"
  "Debian revision|1.0.1-1|on top|2026-12-13"
  "revision alone|1.0.1-1|alone|2027-01-05"
  "revision alone dated with one digit|1.0.1-1|alone, one-digit day|2027-01-05"
  "binNMU of a revision|1.0.1-1+b2|on top|2026-12-13"
  "NMU of a native package|1.0.1+nmu1|on top|2026-12-13"
  "NMU of a revision|1.0.1-1.1|on top|2026-12-13"
  "stable update|1.0.1+deb12u1|on top|2026-12-13"
  "stable update of a revision|1.0.1-2+deb12u1|on top|2026-12-13"
  "epoch|2:1.0.1-3|on top|2026-12-13"
  "repacked upstream|1.0.1+dfsg-1|on top|2026-12-13"
  "next release|1.0.2|on top|refused"
  "a longer version|1.0.10|on top|refused"
  "a shorter version|1.0|on top|refused"
  "release candidate|1.0.1~rc1|on top|refused"
  "another release's binNMU|1.0.2+b1|on top|refused"
  "another release's revision|1.0.2-1|on top|refused")

set(failures 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 version)
  list(GET row 2 place)
  list(GET row 3 expected)
  set(project ${WORK}/${name})
  string(REPLACE " " "-" project "${project}")
  set(changelog "")
  if(place STREQUAL "alone" AND version STREQUAL "1.0.1")
    entry(changelog ${version} "${release_trailer}")
  elseif(place STREQUAL "alone")
    entry(changelog ${version} "${rebuild_trailer}")
  elseif(place STREQUAL "alone, one-digit day")
    entry(changelog ${version} "${one_digit_trailer}")
  else()
    entry(changelog ${version} "${rebuild_trailer}")
    entry(changelog 1.0.1 "${release_trailer}")
    entry(changelog 1.0.0 "${older_trailer}")
  endif()
  file(WRITE ${project}/debian/changelog "${changelog}")
  file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(ChangelogVersions VERSION 1.0.1 LANGUAGES NONE)
include(${tree}/cmake/Release.cmake)
file(WRITE \${PROJECT_BINARY_DIR}/release \"\${WILKS_RELEASE_DATE}\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  string(FIND "${errors}" "debian/changelog's latest entry is version '${version}'" refusal)
  if(status EQUAL 0)
    file(READ ${project}/build/release got)
  elseif(refusal GREATER_EQUAL 0)
    set(got refused)
  else()
    set(got "failed otherwise: ${errors}")
  endif()
  if(got STREQUAL expected)
    message(STATUS "${name} (${version}): ${got}")
  else()
    message(SEND_ERROR "${name} (${version}): expected ${expected}, got ${got}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(remove_work)
  file(REMOVE_RECURSE ${WORK})
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the changelog's versions read wrongly")
endif()

# Reading debian/changelog for the release: which version it names and since when.
#
# A changelog's version is [EPOCH:]UPSTREAM[-REVISION]; whoever rebuilds the package adds to
# it without changing the program: a Debian revision (1.0.1-1), a binary-only rebuild by a
# build daemon (1.0.1+b1, 1.0.1-1+b1), a non-maintainer upload (1.0.1+nmu1, 1.0.1-1.1), a
# stable update (1.0.1+deb12u1). The program's own version is the upstream part without any
# "+" suffix: 1.0.1 in each of these. A "~" stays part of it (1.0.1~rc1 is another release).

# wilks_upstream_version(VERSION OUT): "2:1.0.1-1+b1" -> "1.0.1".
function(wilks_upstream_version version out)
  string(REGEX REPLACE "^[0-9]+:" "" upstream "${version}")
  string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
  string(REGEX REPLACE "\\+.*$" "" upstream "${upstream}")
  set(${out} "${upstream}" PARENT_SCOPE)
endfunction()

# wilks_changelog_date(TRAILER OUT): " -- Name <a@b>  Sun, 13 Dec 2026 00:00:00 +0000" ->
# "2026-12-13"; empty when the line is not a trailer with a date.
function(wilks_changelog_date line out)
  set(${out} "" PARENT_SCOPE)
  if(NOT line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    return()
  endif()
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${month_name} month)
  if(month LESS 0)
    message(FATAL_ERROR "debian/changelog: no month '${month_name}' in the date of '${line}'")
  endif()
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month 0${month})
  endif()
  if(day MATCHES "^[0-9]$") # "Tue, 5 Jan" as well as "Tue, 05 Jan"
    set(day 0${day})
  endif()
  set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

# wilks_read_changelog(FILE VERSION_OUT UPSTREAM_OUT DATE_OUT): the latest entry's version, its
# upstream part, and the release's date: that of the oldest entry of the unbroken run of
# latest entries with the same upstream version (the one that released it), so that a
# rebuild or a Debian revision on top keeps the release's date.
function(wilks_read_changelog changelog version_out upstream_out date_out)
  file(STRINGS ${changelog} lines ENCODING UTF-8)
  set(latest "")
  set(upstream "")
  set(date "")
  set(entry_upstream "")
  foreach(line IN LISTS lines)
    # An entry's first line: "wilks-calculator (1.0.1+b1) unstable; urgency=low, binary-only=yes".
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
      wilks_upstream_version("${CMAKE_MATCH_1}" entry_upstream)
      if(latest STREQUAL "")
        set(latest "${CMAKE_MATCH_1}")
        set(upstream "${entry_upstream}")
      elseif(NOT entry_upstream STREQUAL upstream)
        break()
      endif()
    elseif(line MATCHES "^ -- ")
      wilks_changelog_date("${line}" entry_date)
      if(entry_date STREQUAL "")
        message(FATAL_ERROR "debian/changelog: no date in the trailer '${line}'")
      endif()
      set(date ${entry_date})
    endif()
  endforeach()
  if(latest STREQUAL "")
    message(FATAL_ERROR "debian/changelog: no entry")
  endif()
  if(date STREQUAL "")
    message(FATAL_ERROR "debian/changelog: no date in the trailer of the latest entry")
  endif()
  set(${version_out} "${latest}" PARENT_SCOPE)
  set(${upstream_out} "${upstream}" PARENT_SCOPE)
  set(${date_out} "${date}" PARENT_SCOPE)
endfunction()

# Writes the service worker with the site's version: a digest of every file it keeps, so
# that a change in any of them makes a new worker; and the list of those files.
#   cmake -DSITE=folder -DSOURCE=sw.js -DFILES="a;b;..." -P site_version.cmake
set(digests "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND names "'${file}'")
endforeach()
list(JOIN names ", " WILKS_SITE_FILES)
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 WILKS_SITE_VERSION)
configure_file("${SOURCE}" "${SITE}/sw.js" @ONLY)

# The Debian package, made by CPack (`make package`, scripts/build-package): the programs and
# the files of data/, under /usr. Tests, benchmarks and fuzz targets have no install rules,
# and the package build leaves them out altogether.
set(PELLORA_PACKAGE_MAINTAINER "Pellora maintainers <maintainers@pellora.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pellora maintainers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pellora.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The staged programs are stripped as Debian's dh_strip does it (lintian checks); the debug
# information stays in the build folder.
set(CPACK_PELLORA_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip-binaries.cmake)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter for saved Pellora browsing sessions")
set(CPACK_PACKAGE_DESCRIPTION [=[
Pellora, a browser extension, saves browsing sessions: named sets of windows,
each an ordered list of tabs. This package reads the shapes the extension
leaves them in (JSON arrays of session records, sessions documents, data-URL
backups and property lists) and writes them out again as compact or readable
JSON, as text or in other export styles.

It has two programs: pellora, a desktop app on which session files are
dropped, and pellora-convert, the same conversion on the command line for
scripts and batch work.]=])

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PELLORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Run-time dependencies from the libraries the binaries link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)

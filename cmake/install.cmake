# What `make install` lays out under the prefix (default /usr/local) and
# what `make package` puts into the Debian package (under /usr):
#   bin/                                  the three programs
#   share/man/man1/                       their manual pages
#   share/certprep/samples/               three sample subjects, ready to copy into a data directory
#   share/doc/certprep/                   the README and the samples' Aiken sources
#   share/bash-completion/completions/    completion for certprep-bank
# Installing and packaging take what is built and build nothing more: `make
# install` and `make package` build only the programs, the samples and the
# pages, and the package test does not build the whole tree a second time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS certprep certprep-edit certprep-bank RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/completion/certprep-bank
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package: its Depends are worked out from the libraries the programs
# link (dpkg-shlibdeps), plus the font the PDFs are drawn with, which no
# program links. Nothing the build or the tests need comes along.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME certprep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The certprep developers")
set(CPACK_PACKAGE_CONTACT "The certprep developers <certprep@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "review tests, written tests and score history for exam preparation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "review tests, written tests and score history for exam preparation\n"
    "certprep takes students through timed multiple-choice review tests in a\n"
    "terminal, keeps their scores and review history, and prints written and\n"
    "gradable paper tests. certprep-edit writes questions; certprep-bank imports\n"
    "and exports Aiken, GIFT, CSV and Moodle XML, checks banks, lists scores and\n"
    "grades scanned answer sheets.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

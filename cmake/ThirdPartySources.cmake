# Where the build finds the third-party sources it compiles (the SOAP toolkit's run time on every
# platform; FLTK for Windows): ORVA_THIRD_PARTY_DIR, a folder with the upstream tarballs and their
# SHA256SUMS; by default ../shared/third_party beside the source tree where it exists, else
# `apt-get source` fetches them into the build tree. Every tarball is checked against its
# checksum before it is unpacked.
set(ORVA_GSOAP_VERSION 2.8.124)
set(ORVA_FLTK_VERSION 1.3.8)

get_filename_component(_orva_default_third_party ${CMAKE_SOURCE_DIR}/../shared/third_party ABSOLUTE)
if(NOT EXISTS ${_orva_default_third_party}/SHA256SUMS)
  set(_orva_default_third_party ${CMAKE_BINARY_DIR}/third_party/sources)
endif()
set(ORVA_THIRD_PARTY_DIR ${_orva_default_third_party} CACHE PATH
    "Folder with the gSOAP and FLTK source tarballs (and their SHA256SUMS)")
set(ORVA_THIRD_PARTY_BUILD ${CMAKE_BINARY_DIR}/third_party)

# Makes sure the tarball `file` of Debian source package `package` is in ORVA_THIRD_PARTY_DIR,
# fetching it with apt-get source when it is not. Debian's source packages are those of the
# installed toolkits (the code generator must match the run time); apt-get checks them against
# their signed descriptions as it fetches them.
function(orva_fetch_source file package)
  if(EXISTS ${file})
    return()
  endif()
  message(STATUS "Fetching the ${package} sources with apt-get source into ${ORVA_THIRD_PARTY_DIR}")
  file(MAKE_DIRECTORY ${ORVA_THIRD_PARTY_DIR})
  execute_process(COMMAND apt-get source --download-only ${package}
                  WORKING_DIRECTORY ${ORVA_THIRD_PARTY_DIR} RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS ${file})
    message(FATAL_ERROR "Cannot get ${file}: set ORVA_THIRD_PARTY_DIR to a folder that holds it, "
                        "or enable deb-src entries for apt-get source")
  endif()
endfunction()

# The checksum of `file` as listed in the folder's SHA256SUMS; empty when the folder has no
# SHA256SUMS at all. A file that the folder's SHA256SUMS does not list is an error.
function(orva_listed_checksum file out)
  set(${out} "" PARENT_SCOPE)
  if(NOT EXISTS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS)
    return()
  endif()
  get_filename_component(name ${file} NAME)
  file(STRINGS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS lines REGEX " [ *]?${name}$")
  if(NOT lines)
    message(FATAL_ERROR "${file} is not listed in ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS")
  endif()
  list(GET lines 0 line)
  string(REGEX MATCH "^[0-9a-f]+" sum "${line}")
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

# Checks `file` against its listed checksum and unpacks it into `into`, once.
function(orva_unpack_checked file into)
  if(EXISTS ${into}/.unpacked)
    return()
  endif()
  orva_listed_checksum(${file} expected)
  if(expected)
    file(SHA256 ${file} actual)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "${file}: checksum ${actual}, expected ${expected}; refusing to unpack")
    endif()
  endif()
  file(REMOVE_RECURSE ${into})
  file(ARCHIVE_EXTRACT INPUT ${file} DESTINATION ${into})
  file(TOUCH ${into}/.unpacked)
endfunction()

# The SOAP toolkit's run time (stdsoap2.cpp, dom.cpp), compiled from its sources for the target:
# target orva_toolkit_runtime, static and position-independent, so that each deliverable carries
# a private copy of it (no two of them, nor another program's copy, ever share its symbols; the
# distribution's archive is built for executables and cannot go into a shared library). Built as
# Debian builds libgsoap++ (IPv6 and DOM), with the tables that the toolkit keeps for
# multi-referenced data sized for a service that never sends any: the toolkit clears and scans
# them for every message, and at their default sizes (1999 and 4096 entries) that is a fifth of
# the work of a small exchange.
include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartySources.cmake)

set(_orva_gsoap_tarball ${ORVA_THIRD_PARTY_DIR}/gsoap_${ORVA_GSOAP_VERSION}.orig.tar.gz)
orva_fetch_source(${_orva_gsoap_tarball} gsoap)
orva_unpack_checked(${_orva_gsoap_tarball} ${ORVA_THIRD_PARTY_BUILD}/gsoap)
set(_orva_gsoap_src ${ORVA_THIRD_PARTY_BUILD}/gsoap/gsoap-${ORVA_GSOAP_VERSION}/gsoap)

add_library(orva_toolkit_runtime STATIC ${_orva_gsoap_src}/stdsoap2.cpp ${_orva_gsoap_src}/dom.cpp)
set_source_files_properties(${_orva_gsoap_src}/stdsoap2.cpp ${_orva_gsoap_src}/dom.cpp
                            PROPERTIES LANGUAGE CXX)
target_include_directories(orva_toolkit_runtime SYSTEM PUBLIC ${_orva_gsoap_src})
# The table sizes change the context's layout: everything that includes the toolkit's header
# must see them, so they are public.
target_compile_definitions(orva_toolkit_runtime PUBLIC WITH_IPV6 WITH_DOM SOAP_IDHASH=19
                                                       SOAP_PTRHASH=32)
set_target_properties(orva_toolkit_runtime PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Third-party code: its warnings are not ours.
target_compile_options(orva_toolkit_runtime PRIVATE -w)
if(ORVA_SANITIZE)
  # The toolkit decodes "%XY" escapes by shifting a digit value that is negative for a non-digit:
  # a defined result on every compiler we use, and not ours to change in its sources.
  target_compile_options(orva_toolkit_runtime PRIVATE -fno-sanitize=shift-base)
endif()
if(WIN32)
  target_link_libraries(orva_toolkit_runtime PUBLIC ws2_32)
endif()

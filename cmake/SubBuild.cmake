# ORVA_SUBBUILD: the start of an external project's build command, followed by its targets. Under
# a Makefile generator it is the build's own make, which shares the jobs that the build was given
# (-j N); elsewhere it is the sub-build's own build tool with one job per processor.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(ORVA_SUBBUILD "$(MAKE)")
else()
  include(ProcessorCount)
  ProcessorCount(_orva_processors)
  if(_orva_processors LESS 1)
    set(_orva_processors 1)
  endif()
  set(ORVA_SUBBUILD ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${_orva_processors} --target)
endif()

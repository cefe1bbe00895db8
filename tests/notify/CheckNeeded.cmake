# cmake -DREADELF=... -DLIBRARY=... -P CheckNeeded.cmake
# Fails when the shared library needs anything but Qt, the C/C++ run time and
# the graphics libraries Qt's own interface brings in.
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
if(NOT entries)
  message(FATAL_ERROR "no NEEDED entries read from ${LIBRARY}")
endif()
set(allowed "^(libQt6[A-Za-z]+\\.so\\.6|libstdc\\+\\+\\.so\\.6|libgcc_s\\.so\\.1|libc\\.so\\.6|libm\\.so\\.6|libGL\\.so\\.1|libOpenGL\\.so\\.0|libGLX\\.so\\.0)$")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" name "${entry}")
  if(NOT name MATCHES "${allowed}")
    message(FATAL_ERROR "${LIBRARY} needs ${name}: it may link Qt only")
  endif()
  message(STATUS "needs ${name}")
endforeach()

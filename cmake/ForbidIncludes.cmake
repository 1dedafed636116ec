# cmake -DPATTERN=REGEX -DLAYER=TEXT -DSTAMP=FILE -P ForbidIncludes.cmake FILE...
# Fails when one of the files includes a header (#include <...>) whose name matches PATTERN: the headers of a
# library that its layer must not see. FFmpeg's headers sit in the compiler's default folders, so leaving a
# library out of a target's links alone does not keep them out.
set(offending "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  set(file "${CMAKE_ARGV${i}}")
  if(file MATCHES "\\.(cpp|h)$" AND EXISTS "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<(${PATTERN})")
    foreach(line ${lines})
      string(APPEND offending "\n  ${file}: ${line}")
    endforeach()
  endif()
endforeach()
if(offending)
  message(FATAL_ERROR "${LAYER} must not include these headers:${offending}")
endif()
file(TOUCH "${STAMP}")

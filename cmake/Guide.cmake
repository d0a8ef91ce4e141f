# The user's guide the help window shows is the README's guide part, cut out of it here, so the
# two cannot disagree: the text between the comment that opens with "guía: desde aquí" and the
# comment "guía: hasta aquí", without the blank lines at its ends. The pictures it names
# (docs/*.png) go into the resource beside it, at the same relative paths.
#
# tarvex_guide(README OUTDIR) writes OUTDIR/guia.md and OUTDIR/guia.qrc (prefix /guia) and makes
# a change of the README run configuration again, so a build never ships an older guide. Files
# are rewritten only when their text changes, so nothing is rebuilt for nothing.
function(tarvex_guide readme outdir)
  file(READ "${readme}" text)
  set(start_marker "<!-- guía: desde aquí")
  set(end_marker "<!-- guía: hasta aquí -->")
  string(FIND "${text}" "${start_marker}" start)
  string(FIND "${text}" "${end_marker}" end)
  if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
    message(FATAL_ERROR "${readme}: no se encuentra la parte de la guía (\"${start_marker}\" ... \"${end_marker}\")")
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "-->" close)
  math(EXPR from "${start} + ${close} + 3")
  math(EXPR length "${end} - ${from}")
  string(SUBSTRING "${text}" ${from} ${length} guide)
  string(STRIP "${guide}" guide)

  string(REGEX MATCHALL "\\(docs/[A-Za-z0-9_.-]+\\.png\\)" pictures "${guide}")
  list(REMOVE_DUPLICATES pictures)
  get_filename_component(root "${readme}" DIRECTORY)
  set(qrc "<RCC><qresource prefix=\"/guia\">\n  <file alias=\"guia.md\">${outdir}/guia.md</file>\n")
  foreach(picture ${pictures})
    string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${picture}")
    string(APPEND qrc "  <file alias=\"${picture}\">${root}/${picture}</file>\n")
  endforeach()
  string(APPEND qrc "</qresource></RCC>\n")

  file(MAKE_DIRECTORY "${outdir}")
  file(WRITE "${outdir}/guia.md.new" "${guide}\n")
  file(COPY_FILE "${outdir}/guia.md.new" "${outdir}/guia.md" ONLY_IF_DIFFERENT)
  file(WRITE "${outdir}/guia.qrc.new" "${qrc}")
  file(COPY_FILE "${outdir}/guia.qrc.new" "${outdir}/guia.qrc" ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${readme}")
endfunction()

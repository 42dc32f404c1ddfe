# Makes a man page from one of the pages in doc/: its first heading gives
# way to the page's NAME line and a DESCRIPTION heading, its "##" sections
# become the man page's sections.
#   cmake -DPANDOC=... -DSOURCE=doc/karto.md -DOUTPUT=karto.1 -DNAME=karto
#         -DSECTION=1 -DSUMMARY="..." -DVERSION=1.90 -P man_page.cmake
file(READ "${SOURCE}" text)
string(REGEX REPLACE "^# [^\n]*\n" "" text "${text}")
string(REGEX REPLACE "\n##(#*) " "\n#\\1 " text "${text}")
string(TOUPPER "${NAME}" title)
set(page "% ${title}(${SECTION}) Wrenfeld ${VERSION}\n\n# NAME\n\n${NAME} - ${SUMMARY}\n\n# DESCRIPTION\n${text}")
file(WRITE "${OUTPUT}.md" "${page}")
execute_process(COMMAND "${PANDOC}" -s -f markdown -t man -o "${OUTPUT}" "${OUTPUT}.md"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "pandoc could not make ${OUTPUT} from ${SOURCE}")
endif()
file(REMOVE "${OUTPUT}.md")

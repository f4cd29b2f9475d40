# Writes the manual page OUT and OUT.gz from IN (configured) for the folders DATADIR and DOCDIR
# of the prefix it goes to, compressed without names or times (GZIP: the gzip program).
file(READ ${IN} text)
string(REPLACE "@HORSECARE_MAN_DATADIR@" "${DATADIR}" text "${text}")
string(REPLACE "@HORSECARE_MAN_DOCDIR@" "${DOCDIR}" text "${text}")
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT} "${text}")
execute_process(COMMAND ${GZIP} -9nc ${OUT} OUTPUT_FILE ${OUT}.gz COMMAND_ERROR_IS_FATAL ANY)

# A short UCI session with vardle-uci.exe under wine, the engine's log switched on in a
# directory named the Windows way:
#   cmake -DWINE=wine -DUCI=vardle-uci.exe -DWORK_DIR=dir -P windows_uci_session.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/logs)
# wine shows the Linux file system as drive Z:.
string(REPLACE "/" "\\" logDir "Z:${WORK_DIR}/logs")
file(WRITE ${WORK_DIR}/input.txt
  "uci\n"
  "setoption name Log Directory value ${logDir}\n"
  "setoption name Log value true\n"
  "isready\n"
  "position startpos moves e2e4\n"
  "go depth 5\n"
  "quit\n")
execute_process(COMMAND ${WINE} ${UCI} INPUT_FILE ${WORK_DIR}/input.txt
                OUTPUT_VARIABLE output RESULT_VARIABLE status TIMEOUT 120)

set(errors "")
if(NOT status EQUAL 0)
  string(APPEND errors "exit status ${status}\n")
endif()
foreach(answer "uciok" "readyok" "bestmove [a-h][1-8][a-h][1-8]")
  if(NOT output MATCHES "(^|\n)${answer}")
    string(APPEND errors "no '${answer}' in the answers\n")
  endif()
endforeach()
file(GLOB logs ${WORK_DIR}/logs/vardle.*)
if(NOT logs STREQUAL "${WORK_DIR}/logs/vardle.000")
  string(APPEND errors "logs written: '${logs}', expected vardle.000 in ${logDir}\n")
else()
  file(STRINGS ${logs} welcome LIMIT_COUNT 1)
  if(NOT welcome MATCHES "^Welcome to ")
    string(APPEND errors "the log begins with '${welcome}'\n")
  endif()
endif()

if(errors)
  message(FATAL_ERROR "${errors}answers:\n${output}")
endif()

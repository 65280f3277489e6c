# Reads the tables of a Windows binary with objdump -p:
#   cmake -DOBJDUMP=... -DBINARY=Vardle.dll [-DENGINE=ON] -P windows_binary_check.cmake
# Every binary imports only what a bare Windows system has, and Vardle.dll. The engine DLL
# exports exactly the nineteen functions under their plain names (no leading underscore, no
# @n of the stdcall convention on 32-bit Windows) and its entry point turns off thread
# notifications.
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE tables RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed")
endif()

set(errors "")

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${tables}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" name)
  if(NOT name MATCHES "^(kernel32|msvcrt|vardle)\\.dll$")
    string(APPEND errors "imports ${dll}, which a bare Windows system lacks\n")
  endif()
endforeach()

if(ENGINE)
  set(expected
    VardleAnalyse VardleClearHashtable VardleEnterMove VardleGetAuthor VardleGetParamList
    VardleGetVersion VardleInit VardleNextBest VardlePonderingOff VardleQuit VardleSetBlitz
    VardleSetDepth VardleSetInfinite VardleSetParam VardleSetPosition VardleSetStartPosition
    VardleSetTime VardleSetUsed VardleStopAnalyse)
  # The name table: "[Ordinal/Name Pointer] Table" and one "[   n] Name" line per export.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" names "${tables}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" exports "${names}")
  list(TRANSFORM exports REPLACE "^\\[ *[0-9]+\\] " "")
  list(SORT exports)
  if(NOT exports STREQUAL expected)
    string(APPEND errors "exports ${exports}\n  instead of ${expected}\n")
  endif()
  if(NOT tables MATCHES "DisableThreadLibraryCalls")
    string(APPEND errors "the entry point is not the engine's: no DisableThreadLibraryCalls\n")
  endif()
endif()

if(errors)
  message(FATAL_ERROR "${BINARY}:\n${errors}")
endif()
message(STATUS "${BINARY}: imports ${imports}")

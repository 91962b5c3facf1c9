# The program given hostile input: numbers that do not fit, special files where files are
# expected, FIFOs in its data folder. Each run must end at once (no hang, no abort) with its
# exit code and a message naming what was wrong; a start-up with FIFOs where its own files go
# plays on.
set(work "${WORK}/bad_input")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/dir")
function(fifo path)
  execute_process(COMMAND mkfifo "${path}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mkfifo ${path} failed")
  endif()
endfunction()
fifo("${work}/fifo")

# expect_run(<name> <exit code> <stderr regex> args...)
function(expect_run name code pattern)
  execute_process(
    COMMAND "${ZEM}" --headless --quiet --data-dir "${work}/data-${name}" ${ARGN}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 30)
  if(NOT "${rc}" STREQUAL "${code}")
    message(FATAL_ERROR "${name}: expected exit code ${code}, got '${rc}'\n${err}")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: stderr does not match '${pattern}':\n${err}")
  endif()
  string(LENGTH "${err}" len)
  if(len GREATER 400)
    message(FATAL_ERROR "${name}: ${len} bytes of messages")
  endif()
endfunction()

string(REPEAT "9" 100000 longNumber)
expect_run(scene_index 2 "--scene: no scene with build index 99999999999" --scene 99999999999)
expect_run(scene_long 2 "--scene: no scene with build index 9999.*100000 bytes" --scene ${longNumber})
expect_run(frames 2 "--frames needs" --frames 4294967296)
expect_run(frames_long 2 "--frames needs.*100000 bytes" --frames ${longNumber})
expect_run(frame_time 2 "--frame-time needs" --frame-time nan)
expect_run(script_dir 2 "--script: .*not a regular file" --script "${work}/dir")
expect_run(script_fifo 2 "--script: .*not a regular file" --script "${work}/fifo")
expect_run(dump_save_fifo 1 "cannot read save .*not a regular file" --dump-save "${work}/fifo")
expect_run(scene_device 2 "/dev/zero:0:0: not a regular file" --scene /dev/zero)
expect_run(scene_fifo 2 "fifo:0:0: not a regular file" --scene "${work}/fifo")
file(WRITE "${work}/warp.txt" "board\nS Wi Wf F\nend\nat 1 0 groups=a save=99999999999\nat 2 0 group=a\n")
expect_run(scene_number 2 "warp.txt:4:17: save must be a whole number" --scene "${work}/warp.txt")

# FIFOs where the game keeps its own files: the save, the log, the cloud installation id and
# another installation's key-value file. The game starts, plays and ends normally.
set(data "${work}/hostile")
file(MAKE_DIRECTORY "${data}/cloud/keyvalue")
foreach(f savegame.gd zem.log cloud-installation-id cloud/keyvalue/other.kv)
  fifo("${data}/${f}")
endforeach()
execute_process(
  COMMAND "${ZEM}" --headless --quiet --frames 30 --data-dir "${data}" --dump "${data}/dump.json"
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "start-up with FIFOs in the data folder: exit code '${rc}'\n${err}")
endif()
file(READ "${data}/dump.json" dump)
string(JSON scene GET "${dump}" scene name)
if(NOT scene STREQUAL "SplashScene")
  message(FATAL_ERROR "start-up with FIFOs in the data folder: in scene '${scene}'")
endif()
file(REMOVE_RECURSE "${work}")

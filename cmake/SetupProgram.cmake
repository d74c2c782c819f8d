# The build step of a setup program: a stub program with a package of a
# payload folder appended, made by `dexpac setup` (docs/dexpac.md).
#
#   tr_add_setup_program(NAME target OUTPUT file STUB target-or-file
#                        PAYLOAD folder [DEPENDS file-or-target...]
#                        [KEY_TEXT text] [COMPRESS])
#
# adds the target NAME (built by default) that makes OUTPUT from STUB and
# every file of PAYLOAD. DEPENDS names what the payload folder is made from
# (its files are not known when CMake runs). Cross builds copy the stub
# without its debug information first, as a shipped program goes out.
#
# A cross build cannot run the dexpac it builds, so it runs a dexpac built
# for the build machine, TR_HOST_DEXPAC (scripts/windows.sh builds one in
# build/host); a native build runs its own dexpac target.
#
# Same inputs, same bytes: every time stamp the step writes (package
# headers, member times in UTC, the stripped stub's header) is
# TR_SOURCE_DATE_EPOCH, which defaults to SOURCE_DATE_EPOCH when CMake first
# runs, else to a fixed date.
include_guard(GLOBAL)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(tr_default_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(tr_default_epoch 1338508800)  # 2012-06-01 00:00:00 UTC
endif()
set(TR_SOURCE_DATE_EPOCH ${tr_default_epoch} CACHE STRING
    "Seconds since 1970 for every time stamp written into payload files and packages")
set(TR_HOST_DEXPAC "" CACHE FILEPATH "dexpac built for the build machine (cross builds)")

# The dexpac command the build runs, into `out_command`, and what it depends
# on, into `out_depends`.
function(tr_build_dexpac out_command out_depends)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${out_command} $<TARGET_FILE:dexpac> PARENT_SCOPE)
    set(${out_depends} dexpac PARENT_SCOPE)
  elseif(TR_HOST_DEXPAC AND EXISTS ${TR_HOST_DEXPAC})
    set(${out_command} ${TR_HOST_DEXPAC} PARENT_SCOPE)
    set(${out_depends} ${TR_HOST_DEXPAC} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "A cross build packs with a dexpac built for this machine: set "
                        "TR_HOST_DEXPAC to one (scripts/windows.sh build does)")
  endif()
endfunction()

function(tr_add_setup_program)
  cmake_parse_arguments(S "COMPRESS" "NAME;OUTPUT;STUB;PAYLOAD;KEY_TEXT" "DEPENDS" ${ARGN})
  foreach(required NAME OUTPUT STUB PAYLOAD)
    if(NOT S_${required})
      message(FATAL_ERROR "tr_add_setup_program needs ${required}")
    endif()
  endforeach()
  tr_build_dexpac(dexpac dexpac_depends)
  set(environment TZ=UTC SOURCE_DATE_EPOCH=${TR_SOURCE_DATE_EPOCH})

  set(stub ${S_STUB})
  if(TARGET ${S_STUB})
    set(stub $<TARGET_FILE:${S_STUB}>)
  endif()
  set(strip_command)
  if(CMAKE_CROSSCOMPILING AND CMAKE_STRIP)
    set(stripped ${CMAKE_CURRENT_BINARY_DIR}/${S_NAME}.stub)
    set(strip_command COMMAND ${CMAKE_COMMAND} -E env ${environment}
                      ${CMAKE_STRIP} --strip-all -o ${stripped} ${stub})
    set(stub ${stripped})
  endif()

  set(options)
  if(S_COMPRESS)
    list(APPEND options --compress)
  endif()
  if(DEFINED S_KEY_TEXT)
    list(APPEND options --key-text ${S_KEY_TEXT})
  endif()
  get_filename_component(output_name ${S_OUTPUT} NAME)
  add_custom_command(
    OUTPUT ${S_OUTPUT}
    ${strip_command}
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${dexpac} setup ${stub} ${S_PAYLOAD} ${S_OUTPUT} ${options}
    DEPENDS ${dexpac_depends} ${S_STUB} ${S_DEPENDS}
    COMMENT "Making ${output_name} from ${S_PAYLOAD}"
    VERBATIM)
  add_custom_target(${S_NAME} ALL DEPENDS ${S_OUTPUT})
endfunction()

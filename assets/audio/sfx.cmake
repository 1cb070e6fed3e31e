# Renders the sound effects to <build>/assets/audio/<name>.ogg with tools/sfx, one build step each.
# The effects themselves are defined in the tool; this names the ones the game ships.
if(NOT TARGET tt_sfxgen)
  message(STATUS "Sound effects are not rendered (TT_BUILD_MUSIC is OFF)")
  return()
endif()

set(sfx_names pong phew countdown click wind_ready wind_blow tick tick_accent)
set(sfx_dir ${TT_ASSETS_OUT}/audio)
file(MAKE_DIRECTORY ${sfx_dir})
set(sfx_files)
foreach(name ${sfx_names})
  set(ogg ${sfx_dir}/${name}.ogg)
  add_custom_command(OUTPUT ${ogg}
                     COMMAND tt_sfxgen --effect ${name} --out ${ogg} --soundfont ${TT_SOUNDFONT}
                     DEPENDS tt_sfxgen ${TT_SOUNDFONT}
                     COMMENT "Rendering sound effect ${name}.ogg"
                     VERBATIM)
  list(APPEND sfx_files ${ogg})
endforeach()
add_custom_target(tt_sfx ALL DEPENDS ${sfx_files})

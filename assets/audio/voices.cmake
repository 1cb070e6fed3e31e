# Speaks the zone hints with espeak-ng and finishes each with tools/voice (silence trimmed, Ogg
# Vorbis) to <build>/assets/audio/voice_<zone>_<language>.ogg, one build step each.
if(NOT TARGET tt_voicegen)
  message(STATUS "Voice hints are not rendered (TT_BUILD_MUSIC is OFF)")
  return()
endif()
find_program(TT_ESPEAK espeak-ng)
if(NOT TT_ESPEAK)
  message(FATAL_ERROR "espeak-ng was not found. The game's spoken hints are made with it at build time: "
                      "install espeak-ng (scripts/setup.sh does), or configure with -DTT_BUILD_MUSIC=OFF.")
endif()

# name;espeak voice;words
set(voice_words
    "left_en|en|Left" "center_en|en|Centre" "right_en|en|Right"
    "left_ru|ru|Влево" "center_ru|ru|Центр" "right_ru|ru|Вправо")
set(voice_dir ${TT_ASSETS_OUT}/audio)
set(voice_raw ${CMAKE_BINARY_DIR}/CMakeFiles/voice-raw)
file(MAKE_DIRECTORY ${voice_dir} ${voice_raw})
set(voice_files)
foreach(entry ${voice_words})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 language)
  list(GET parts 2 words)
  set(wav ${voice_raw}/voice_${name}.wav)
  set(ogg ${voice_dir}/voice_${name}.ogg)
  # A slightly quick, clear reading: a hint has under a beat to be heard.
  add_custom_command(OUTPUT ${ogg}
                     COMMAND ${TT_ESPEAK} -v ${language} -s 190 -w ${wav} ${words}
                     COMMAND tt_voicegen --in ${wav} --out ${ogg}
                     DEPENDS tt_voicegen
                     COMMENT "Speaking voice_${name}.ogg"
                     VERBATIM)
  list(APPEND voice_files ${ogg})
endforeach()
add_custom_target(tt_voices ALL DEPENDS ${voice_files})

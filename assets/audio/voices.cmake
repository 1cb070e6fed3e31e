# Speaks the zone hints with espeak-ng and finishes each with tools/voice (silence trimmed, fitted
# under the longest a hint may last, Ogg Vorbis) to <build>/assets/audio/voice_<zone>_<language>.ogg,
# one build step each.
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
# A hint names the zone of the next hit while the ball flies: it must be over well before that beat,
# on the fastest track too. The longest it may last: 60 % of a beat at the catalogue's highest tempo,
# and never more than 300 ms.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/tracks.json voice_catalogue)
string(JSON voice_track_count LENGTH "${voice_catalogue}" tracks)
set(voice_fastest_bpm 0)
math(EXPR voice_last "${voice_track_count} - 1")
foreach(i RANGE ${voice_last})
  string(JSON bpm GET "${voice_catalogue}" tracks ${i} bpm)
  if(bpm GREATER voice_fastest_bpm)
    set(voice_fastest_bpm ${bpm})
  endif()
endforeach()
math(EXPR voice_max_ms "36000 / ${voice_fastest_bpm}")
if(voice_max_ms GREATER 300)
  set(voice_max_ms 300)
endif()
set(voice_max_seconds "0.${voice_max_ms}")
if(voice_max_ms LESS 100)
  set(voice_max_seconds "0.0${voice_max_ms}")
endif()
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
  # A quick reading: espeak-ng keeps its consonants clear at speed, better than the word slowed down
  # and squeezed after; what is still too long is fitted by tt_voicegen.
  add_custom_command(OUTPUT ${ogg}
                     COMMAND ${TT_ESPEAK} -v ${language} -s 320 -w ${wav} ${words}
                     COMMAND tt_voicegen --in ${wav} --out ${ogg} --max-seconds ${voice_max_seconds}
                     DEPENDS tt_voicegen ${CMAKE_CURRENT_SOURCE_DIR}/tracks.json
                     COMMENT "Speaking voice_${name}.ogg"
                     VERBATIM)
  list(APPEND voice_files ${ogg})
endforeach()
add_custom_target(tt_voices ALL DEPENDS ${voice_files})

# The folders are layers, lowest first. A file may include from its own folder and from folders below
# it, never from one above; the pure folders include no Qt. Configuring fails on a break of either
# rule, naming the file and the include, so a folder cycle cannot come back unnoticed.
set(KONFIG_LAYERS protocol config report i18n hid sim base charts link cli ui app)
set(KONFIG_PURE_LAYERS protocol config)
# Pure parts of folders that also hold a Qt library.
set(KONFIG_PURE_FILES report/TemplatePath.h report/TemplatePath.cpp report/Variables.h report/Variables.cpp
    report/TrendCsv.h report/TrendCsv.cpp
    i18n/PoCatalog.h i18n/PoCatalog.cpp i18n/PoWriter.h i18n/PoWriter.cpp i18n/LanguageNames.h
    i18n/LanguageNames.cpp i18n/LanguageFiles.h i18n/LanguageFiles.cpp)
list(APPEND KONFIG_PURE_FILES charts/ThinnedSeries.h charts/ThinnedSeries.cpp)

function(konfig_check_layers)
  set(breaks "")
  list(LENGTH KONFIG_LAYERS count)
  foreach(rank RANGE 0 ${count})
    if(rank EQUAL count)
      break()
    endif()
    list(GET KONFIG_LAYERS ${rank} folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${CMAKE_SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      set(pure FALSE)
      if(folder IN_LIST KONFIG_PURE_LAYERS OR source IN_LIST KONFIG_PURE_FILES)
        set(pure TRUE)
      endif()
      foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([a-z0-9_]+)/")
          set(target ${CMAKE_MATCH_1})
          list(FIND KONFIG_LAYERS ${target} target_rank)
          if(target_rank GREATER rank)
            list(APPEND breaks "${source} (${folder}) includes from ${target}, a folder above it: ${line}")
          endif()
        endif()
        if(pure AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
          list(APPEND breaks "${source} belongs to the pure core and includes Qt: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(breaks)
    list(JOIN breaks "\n  " text)
    message(FATAL_ERROR "Folder layers broken:\n  ${text}")
  endif()
  list(JOIN KONFIG_LAYERS " < " order)
  message(STATUS "Folder layers, lowest first: ${order}")
endfunction()
konfig_check_layers()

# The windows know the device session and the windows they are handed, never each other through a
# program-wide pointer: no file in ui/ declares or defines a window pointer outside a class or function
# (at the start of a line, as namespace-scope declarations stand here).
function(konfig_check_window_globals)
  set(breaks "")
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/ui/*.h ${CMAKE_SOURCE_DIR}/ui/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${source} lines
         REGEX "^((extern|static|inline|thread_local)[ \t]+)*(const[ \t]+)?T[A-Za-z]*Form[ \t]*\\*[ \t]*(const[ \t]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*(=[^=]*)?;")
    foreach(line IN LISTS lines)
      list(APPEND breaks "${source}: ${line}")
    endforeach()
  endforeach()
  if(breaks)
    list(JOIN breaks "\n  " text)
    message(FATAL_ERROR "Global window pointers in ui/ (hand the window over instead):\n  ${text}")
  endif()
endfunction()
konfig_check_window_globals()

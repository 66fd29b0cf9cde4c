# Both pinyin tables are generated from Debian's Unihan readings at build time, never committed.
find_program(KORVANE_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KORVANE_PYTHON3)
  find_program(KORVANE_PYTHON3 NAMES python3 REQUIRED)
endif()
find_file(KORVANE_UNIHAN_READINGS NAMES Unihan_Readings.txt.bz2 Unihan_Readings.txt Unihan.zip
          PATHS /usr/share/unicode /usr/share/unicode-data NO_DEFAULT_PATH)
if(NOT KORVANE_UNIHAN_READINGS)
  message(FATAL_ERROR "Unihan readings not found: install the unicode-data package")
endif()

set(pinyin_generator ${PROJECT_SOURCE_DIR}/tools/pinyingen/pinyingen.py)
set(pinyin_tables_source ${CMAKE_CURRENT_BINARY_DIR}/generated/PinyinTables.cpp)
add_custom_command(
  OUTPUT ${pinyin_tables_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${KORVANE_PYTHON3} ${pinyin_generator} --readings ${KORVANE_UNIHAN_READINGS}
          --output ${pinyin_tables_source}
  DEPENDS ${pinyin_generator} ${KORVANE_UNIHAN_READINGS}
  COMMENT "Generating the pinyin tables"
  VERBATIM)
target_sources(foundation PRIVATE ${pinyin_tables_source})

# The lunar calendar's three tables are generated at build time from Debian's published calendar data
# (python3-lunardate) and the Swiss Ephemeris (libswe2.0), never committed.
find_program(KORVANE_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KORVANE_PYTHON3)
  find_program(KORVANE_PYTHON3 NAMES python3 REQUIRED)
endif()
find_file(KORVANE_LUNARDATE_SOURCE NAMES lunardate.py PATHS /usr/lib/python3/dist-packages NO_DEFAULT_PATH)
if(NOT KORVANE_LUNARDATE_SOURCE)
  message(FATAL_ERROR "lunardate.py not found: install the python3-lunardate package")
endif()

set(lunar_generator ${PROJECT_SOURCE_DIR}/tools/lunargen/lunargen.py)
set(lunar_tables_source ${CMAKE_CURRENT_BINARY_DIR}/generated/LunarTables.cpp)
add_custom_command(
  OUTPUT ${lunar_tables_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${KORVANE_PYTHON3} ${lunar_generator} --output ${lunar_tables_source}
  DEPENDS ${lunar_generator} ${KORVANE_LUNARDATE_SOURCE}
  COMMENT "Generating the lunar calendar tables"
  VERBATIM)
target_sources(office PRIVATE ${lunar_tables_source})

# The cross build's programs run under Wine in the project's own prefix,
# never the user's ~/.wine, whether ctest runs with the preset or without.
# ctest makes the prefix if it is new and starts its one wineserver before
# the first test, and ends that server after the last. In a UTF-8 locale
# that no setting of the user's overrides: Wine maps a file name with
# letters beyond ASCII between the two systems only in one.
set(ADF_WINE_PREFIX ${PROJECT_SOURCE_DIR}/build/wine CACHE PATH
  "The Wine prefix of the tests and the benchmark, made on first use")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${ADF_WINE_PREFIX} WINEDEBUG=-all
  LANG=C.UTF-8 LC_ALL=C.UTF-8 ${CMAKE_CROSSCOMPILING_EMULATOR})
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
  "set(CTEST_CUSTOM_PRE_TEST [[sh \"${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh\" start \"${ADF_WINE_PREFIX}\"]])\n"
  "set(CTEST_CUSTOM_POST_TEST [[sh \"${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh\" stop \"${ADF_WINE_PREFIX}\"]])\n")

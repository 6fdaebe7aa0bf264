# orva-chart: its price file reader, and the program run as a person or a script would against
# the real server, with the scripted fake or the real solver library.
orva_add_test(orva_chart_price_file_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_price_file_test.cc
                      ${CMAKE_SOURCE_DIR}/tools/orva-chart/price_file.cc
              LIBS orva_tools_common orva_platform)

orva_add_test(orva_chart_backtest_report_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_backtest_report_test.cc
                      ${CMAKE_SOURCE_DIR}/tools/orva-chart/backtest_report.cc
                      ${CMAKE_SOURCE_DIR}/tools/orva-chart/forecast_result.cc)

orva_add_test(orva_chart_cli_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_cli_test.cc
              LIBS orva_link_test_support NETNS)
add_dependencies(orva_chart_cli_test orva-chart orvachart orvahost orva_fake_core)

orva_add_test(orva_chart_end_to_end_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_end_to_end_test.cc
              LIBS orva_link_test_support NETNS)
add_dependencies(orva_chart_end_to_end_test orva-chart orvachart orvactl orvahost orvacore)

# Both tools' price file reading: the shared reader, and both programs on an endless file.
orva_add_test(price_reading_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/price_reading_test.cc
                                         ${CMAKE_SOURCE_DIR}/tools/orva-chart/price_file.cc
              LIBS orva_link_test_support orva_tools_common orva_platform)
add_dependencies(price_reading_test orva-chart orvactl)

# A stopped server: a walk-forward fails within seconds, in orva-chart and through OrvaLink.
orva_add_test(stopped_server_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stopped_server_test.cc
              LIBS orva_link_test_support NETNS CASES)
add_dependencies(stopped_server_test orva-chart orvachart orvalink orvahost orvacore)

# orva-chart: its price file reader, and the program run as a person or a script would against
# the real server, with the scripted fake or the real solver library.
orva_add_test(orva_chart_price_file_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_price_file_test.cc
                      ${CMAKE_SOURCE_DIR}/tools/orva-chart/price_file.cc)
target_include_directories(orva_chart_price_file_test PRIVATE ${CMAKE_SOURCE_DIR}/tools/orva-chart)
target_link_libraries(orva_chart_price_file_test PRIVATE orva_platform)

orva_add_test(orva_chart_cli_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_cli_test.cc
              LIBS orva_link_test_support NETNS)
add_dependencies(orva_chart_cli_test orva-chart orvachart orvahost orva_fake_core)

orva_add_test(orva_chart_end_to_end_test
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva_chart_end_to_end_test.cc
              LIBS orva_link_test_support NETNS)
add_dependencies(orva_chart_end_to_end_test orva-chart orvachart orvactl orvahost orvacore)

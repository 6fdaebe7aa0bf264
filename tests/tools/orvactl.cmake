# orvactl, run as a person or a script would, against the real server with the real or the
# scripted fake solver library. (orva_link_test_support comes from tests/client/.) Several cases
# wait for a server start: each case runs on its own.
orva_add_test(orvactl_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/orvactl_test.cc
              LIBS orva_link_test_support NETNS CASES)
add_dependencies(orvactl_test orvactl orvalink orvahost orvacore orva_fake_core)

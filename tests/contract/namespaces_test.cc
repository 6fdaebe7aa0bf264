/*
 * Checks that binding writes the endpoint into a caller's own namespace table, leaving the shared
 * template's placeholder as it was, and that overlong or null endpoints are handled.
 */
#include "contract/namespaces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Namespaces, BindingNamesTheEndpointAndLeavesTheTemplateAlone) {
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, "http://localhost:18041");
  EXPECT_STREQ(ns.table[4].id, "Orva");
  EXPECT_STREQ(ns.table[4].ns, "http://localhost:18041");
  EXPECT_STREQ(ns.table[4].in, "http://localhost:18041");
  EXPECT_STREQ(ns.table[0].id, "SOAP-ENV");
  EXPECT_STREQ(ns.table[2].in, "http://www.w3.org/*/XMLSchema-instance");
  EXPECT_EQ(ns.table[5].id, nullptr);
  EXPECT_STREQ(orva::kNamespaceTemplate[4].ns, "%{URI}%");
}

TEST(Namespaces, EndpointIsCutToTheBuffer) {
  orva::ServiceNamespaces ns;
  const std::string long_text(5000, 'h');
  orva::bind_service_namespaces(&ns, long_text.c_str());
  // Of 5000 characters the first 1023 stay. The null binding below reuses ns, so it must also
  // clear this text.
  EXPECT_EQ(std::string(ns.endpoint), long_text.substr(0, 1023));
  orva::bind_service_namespaces(&ns, nullptr);
  EXPECT_STREQ(ns.endpoint, "");
}

}  // namespace

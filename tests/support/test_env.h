// Shared pieces of the integration tests, one header each: private folders (temp_folder.h), the
// per-user state (user_env.h), child processes (child_process.h, run_program.h, spawn.h), the real
// server (server.h), raw HTTP on loopback (raw_http.h), answers read without a parser
// (xml_scraping.h) and memory readings (memory.h). This header brings them all.
#ifndef ORVA_TESTS_SUPPORT_TEST_ENV_H
#define ORVA_TESTS_SUPPORT_TEST_ENV_H

#include "tests/support/child_process.h"
#include "tests/support/memory.h"
#include "tests/support/raw_http.h"
#include "tests/support/run_program.h"
#include "tests/support/server.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_folder.h"
#include "tests/support/user_env.h"
#include "tests/support/xml_scraping.h"

#endif  // ORVA_TESTS_SUPPORT_TEST_ENV_H

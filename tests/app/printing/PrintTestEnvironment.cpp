/*
 * Registers the shared test environment during static initialisation, before any test runs.
 */
#include "PrintTestSupport.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new printtest::Environment);
} // namespace

// Linked into every test binary: the environment the tests expect, unless the caller set it.
// Firebird's lock and temporary files stay in the build tree, away from other Firebird users of
// the machine, and widgets use the offscreen platform.

#include <cstdlib>

namespace {

struct TestEnvironment
{
    TestEnvironment()
    {
        setenv("FIREBIRD_LOCK", VIZID_TEST_FB_LOCK, 0);
        setenv("FIREBIRD_TMP", VIZID_TEST_FB_TMP, 0);
        setenv("VIZID_TEST_WORK", VIZID_TEST_WORK_DIR, 0);
        setenv("VIZID_FIXTURES", VIZID_TEST_FIXTURES, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
} const environment;

} // namespace

#pragma once
// For tests that need the desktop's real keyring: a unique service name per run, and
// the check that fails the test when the keyring cannot be reached, unless the
// environment says it is absent on purpose.

#include "settings/keychainpasswordstore.h"

#include <QTest>
#include <QUuid>

inline QString uniqueTestService()
{
    return QStringLiteral("OvikClient-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Call from initTestCase(): skips the whole test case only when OVIK_TEST_NO_KEYRING is
// set; otherwise an unreachable keyring fails it.
#define OVIK_REQUIRE_KEYRING(service)                                                              \
    do {                                                                                           \
        if (qEnvironmentVariableIsSet("OVIK_TEST_NO_KEYRING"))                                     \
            QSKIP("OVIK_TEST_NO_KEYRING is set: no keyring on purpose");                           \
        KeychainPasswordStore probeStore(service);                                                 \
        QVERIFY2(probeStore.isAvailable(),                                                         \
                 qPrintable(QStringLiteral("The keyring cannot be reached (%1). Run the tests "    \
                                           "with scripts/test, or set OVIK_TEST_NO_KEYRING=1 to "  \
                                           "skip them on purpose.")                                \
                                .arg(probeStore.lastError())));                                    \
    } while (false)

#pragma once
// VANTREL_TEST_MAIN(TestClass): QTEST_GUILESS_MAIN for this program's windowless tests. The application
// object is a TestCoreApplication, so that handlers run under a guard as in the program and an exception
// that escapes one fails the test.
#include "support/TestCoreApplication.h"

#include <QTest>

#define VANTREL_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        TestCoreApplication app(argc, argv);                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

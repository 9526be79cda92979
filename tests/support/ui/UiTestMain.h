#pragma once
// VANTREL_UI_TEST_MAIN(TestClass): QTEST_MAIN for tests of widgets outside the program's windows. The
// application object is a GuardedApplication (TestApplication) so that handlers run under the program's
// own guard, and the test runs headless unless QT_QPA_PLATFORM says otherwise.
#include "support/ui/TestApplication.h"

#include <QTest>

#define VANTREL_UI_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        testsupport::prepareTestProcess();                                                                             \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        TestApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

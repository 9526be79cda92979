#pragma once
// An object a test reads by finding it among the program's: a missing one ends the test program with
// what was looked for, rather than a crash on a null pointer (asserts are compiled out in the usual
// build).
#include <QtGlobal>

namespace testsupport {

template <typename T> T* found(T* object, const char* what)
{
    if (!object)
        qFatal("the program has no %s", what);
    return object;
}

} // namespace testsupport

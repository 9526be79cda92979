#pragma once
// The text of an exception that reached a guard, for the error window, standard error or a failed test.
#include <QString>

#include <exception>

// The exception's what() ("Unknown error" for an empty text, a non-standard exception or none).
QString describeException(std::exception_ptr error);

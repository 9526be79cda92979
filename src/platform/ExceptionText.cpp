/*
 * Turns an exception_ptr into text by rethrowing it inside a try block, so the catch clauses can
 * tell what kind of exception it is.
 */
#include "platform/ExceptionText.h"

QString describeException(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return text.isEmpty() ? QStringLiteral("Unknown error") : text;
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

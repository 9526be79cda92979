/*
 * Writes messages as local-8-bit lines on standard error, flushed at once; cautions look the same.
 */
#include "platform/Services.h"

#include <cstdio>

void StandardErrorMessageService::showMessage(const QString& text)
{
    std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void StandardErrorMessageService::showCaution(const QString& text)
{
    showMessage(text);
}

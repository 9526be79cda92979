/*
 * Holds the registered shell; AppShell dereferences it, so setAppShell must come first.
 */
#include "ui/Shell.h"

namespace {
Shell* s_shell = nullptr;
}

Shell& AppShell()
{
    return *s_shell;
}

void setAppShell(Shell* shell)
{
    s_shell = shell;
}

#pragma once
// A window hook replaced for a test's scope.
#include <type_traits>
#include <utility>

#include "ui/Shell.h"

// Replaces one hook of a shell while it lives, then puts back the hook it replaced.
template <typename Hook> class ScopedHook final
{
public:
    ScopedHook(Shell& shell, Hook WindowHooks::*hook, std::type_identity_t<Hook> value)
        : m_shell(shell), m_hook(hook), m_previous(shell.setHook(hook, std::move(value)))
    {}
    ~ScopedHook() { m_shell.setHook(m_hook, std::move(m_previous)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Shell& m_shell;
    Hook WindowHooks::*m_hook;
    Hook m_previous;
};

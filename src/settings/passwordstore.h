#pragma once
// The protected per-user store that keeps saved passwords out of the settings file:
// named entries that can be read, written and removed.

#include <QString>

class PasswordStore
{
public:
    enum class Result {
        Done,
        // No entry of that name (a read or a removal).
        NotFound,
        // No protected store can be reached at all.
        Unavailable,
        // The store is there but refused or failed this one call.
        Failed,
    };

    virtual ~PasswordStore() = default;

    // Whether a protected store can be reached now. May block briefly.
    virtual bool isAvailable() = 0;
    // Done fills password; any other result leaves it alone.
    virtual Result readPassword(const QString &name, QString &password) = 0;
    virtual Result writePassword(const QString &name, const QString &password) = 0;
    virtual Result removePassword(const QString &name) = 0;
    // Why the last call failed; a call that succeeds clears it.
    virtual QString lastError() const = 0;
};

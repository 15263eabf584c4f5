#pragma once

#include <optional>
#include <string>

namespace tarvo::platform {

// The one credential stored for a target: user name and password, both UTF-8.
struct StoredCredential {
    std::string username;
    std::string password;
};

// The user's credential store (the Credential Manager on Windows, the Secret Service elsewhere).
// It holds at most one credential per target. Every function keeps no state, may run on any
// thread and raises SystemError when the store fails; an absent credential is no failure.

// Stores the credential for the target, replacing any existing one; `comment` describes it to the
// user in the system's own credential list.
void store_credential(
    const std::string& target, const std::string& comment, const std::string& username, const std::string& password);

// The credential of the target, or nothing when none is stored.
std::optional<StoredCredential> find_credential(const std::string& target);

// Removes the credential of the target; a missing credential counts as removed.
void remove_credential(const std::string& target);

// Overwrites a buffer that held a secret, in a way the compiler does not drop.
void wipe(std::string& secret);

} // namespace tarvo::platform

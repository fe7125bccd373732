#pragma once
// The demo account that a fresh data folder starts with, so the client has
// something to show on a new machine (scripts/demo).

#include <string_view>

class Store;

// Creates the account with nested groups, a dozen contacts in several countries
// (one without a name, one blocked), a healthy balance and three stored replies.
// Returns the account id.
long long seedDemoData(Store &store, std::string_view login, std::string_view password,
                       long long now);

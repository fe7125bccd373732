#pragma once
// The sandbox's update decision: is the newest version it knows newer than the
// client's "version" value? The client itself never compares.

#include <string_view>

// Compares dotted decimal versions part by part ("1.0.10" > "1.0.9"); missing
// parts count 0, and so does a part without leading digits, so an empty or
// garbled client version is older than any real one.
bool isNewerVersion(std::string_view candidate, std::string_view current);

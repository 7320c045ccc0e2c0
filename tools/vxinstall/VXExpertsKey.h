// An IDE's registry keys as the host reads them (Windows only).
#pragma once

#include <string>
#include <vector>

#include "VXHostIDEs.h"

// HKEY_CURRENT_USER's Experts key of the IDE, as a path below that root.
std::string ExpertsKey(const THostIDE& IDE);
// Whether the key HKEY_CURRENT_USER\Key exists.
bool RegistryKeyExists(const std::string& Key);
// The values of the IDE's Experts key in the order the registry gives them
// (none when the key is missing); a value that is not a string has empty
// data.
std::vector<TExpertValue> ReadExperts(const THostIDE& IDE);

#include "VXHostIDEs.h"

const THostIDE HostIDEs[HostIDECount] = {
    {5, "Delphi 5", "Software\\Borland\\Delphi\\5.0", "VXWIDED5"},
    {6, "Delphi 6", "Software\\Borland\\Delphi\\6.0", "VXWIDED6"},
    {7, "Delphi 7", "Software\\Borland\\Delphi\\7.0", "VXWIDED7"},
    {8, "Delphi 8", "Software\\Borland\\BDS\\2.0", "VXWIDEB2"},
    {9, "Delphi 2005", "Software\\Borland\\BDS\\3.0", "VXWIDEB3"},
    {10, "Delphi 2006", "Software\\Borland\\BDS\\4.0", "VXWIDEB4"},
};

const THostIDE* FindHostIDE(int32_t Version) {
  for (const THostIDE& IDE : HostIDEs)
    if (IDE.Version == Version) return &IDE;
  return nullptr;
}

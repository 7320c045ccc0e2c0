#include "ToolsAPI.h"

#include "SysUtils.h"

IInterface* BorlandIDEServices = nullptr;

namespace {
constexpr int Hex(char C) {
  return C >= '0' && C <= '9'   ? C - '0'
         : C >= 'a' && C <= 'f' ? C - 'a' + 10
         : C >= 'A' && C <= 'F' ? C - 'A' + 10
                                : throw "not a hex digit";
}
constexpr uint32_t HexAt(const char* S, int From, int Count) {
  uint32_t V = 0;
  for (int I = 0; I < Count; ++I) V = V * 16 + static_cast<uint32_t>(Hex(S[From + I]));
  return V;
}
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" read at compile time.
constexpr TGUID G(const char (&S)[39]) {
  return TGUID{HexAt(S, 1, 8),
               static_cast<uint16_t>(HexAt(S, 10, 4)),
               static_cast<uint16_t>(HexAt(S, 15, 4)),
               {static_cast<uint8_t>(HexAt(S, 20, 2)), static_cast<uint8_t>(HexAt(S, 22, 2)),
                static_cast<uint8_t>(HexAt(S, 25, 2)), static_cast<uint8_t>(HexAt(S, 27, 2)),
                static_cast<uint8_t>(HexAt(S, 29, 2)), static_cast<uint8_t>(HexAt(S, 31, 2)),
                static_cast<uint8_t>(HexAt(S, 33, 2)), static_cast<uint8_t>(HexAt(S, 35, 2))}};
}

// Columns: Delphi 5 and 6, 7, 8, 2005, 2006.
constexpr TGUID IDs[OTAInterfaceRoleCount][5] = {
    // irMessageServices
    {G("{3263774B-E959-11D2-AC7B-00C04FB173DC}"), G("{B3F7D3A6-D1F7-48A0-8BB0-F49CF60FB815}"),
     G("{02DD618A-30A0-4DCE-9D04-6B736646FFCB}"), G("{29E893DB-DD9A-4CEA-B2EE-57532E01A9B9}"),
     G("{29E893DB-DD9A-4CEA-B2EE-57532E01A9B9}")},
    // irEditorServices
    {G("{C2812BA7-C48D-11D2-9AE8-00A02457621F}"), G("{2596F557-44A3-49A6-867E-91E21E00F53E}"),
     G("{F37E8C46-0A02-4FD4-8D57-E55F9A5783EC}"), G("{BE733055-5ED8-45B4-BAB1-19C46C237408}"),
     G("{BE733055-5ED8-45B4-BAB1-19C46C237408}")},
    // irModuleServices
    {G("{F17A7BCD-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BCD-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{55A5E848-27FB-4880-8E7C-7F05A9802482}"), G("{55A5E848-27FB-4880-8E7C-7F05A9802482}"),
     G("{55A5E848-27FB-4880-8E7C-7F05A9802482}")},
    // irMainMenuServices
    {G("{C17B3DF1-DFE5-11D2-A8C7-00C04FA32F53}"), G("{C17B3DF1-DFE5-11D2-A8C7-00C04FA32F53}"),
     G("{89160C3A-8EF4-4D2E-8FD5-D8492F61DB3E}"), G("{89160C3A-8EF4-4D2E-8FD5-D8492F61DB3E}"),
     G("{26B056B7-FB49-41BC-A8C2-151DE1EBF465}")},
    // irEditView
    {G("{ECB23623-E2D8-11D2-ABE5-00C04FB16FB3}"), G("{9A073F11-2732-D611-958B-00C04FA06AFC}"),
     G("{9A073F11-2732-D611-958B-00C04FA06AFC}"), G("{9A073F11-2732-D611-958B-00C04FA06AFC}"),
     G("{332DBE22-AB36-44B7-B835-BC95F6F9E688}")},
    // irSourceEditor
    {G("{F17A7BD1-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BD1-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{5D965803-8147-4D32-B8C5-712F6DDCF98E}"), G("{5D965803-8147-4D32-B8C5-712F6DDCF98E}"),
     G("{5D965803-8147-4D32-B8C5-712F6DDCF98E}")},
    // irFormEditor
    {G("{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}")},
    // irDebuggerServices
    {G("{0E3B9D7A-E119-11D1-AB0C-00C04FB16FB3}"), G("{A797823A-6BD7-41A4-B36B-3A831A737B2D}"),
     G("{A797823A-6BD7-41A4-B36B-3A831A737B2D}"), G("{A797823A-6BD7-41A4-B36B-3A831A737B2D}"),
     G("{29AE42CE-006A-4A96-A0BB-0D63D9E83A5C}")},
    // irActionServices
    {G("{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"), G("{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}"),
     G("{F17A7BC9-E07D-11D1-AB0B-00C04FB16FB3}")},
};

int Column(int32_t HostVersion) {
  switch (HostVersion) {
    case 5:
    case 6: return 0;
    case 7: return 1;
    case 8: return 2;
    case 9: return 3;
    case 10: return 4;
    default: throw ERangeError("Host version " + std::to_string(HostVersion) + " is not 5 to 10");
  }
}
}  // namespace

const TGUID IID_IInterface = G("{00000000-0000-0000-C000-000000000046}");
const TGUID IID_IOTAWizardServices = G("{B75C0CE3-EEA6-11D1-9504-00608CCBF153}");

TGUID OTAInterfaceID(TOTAInterfaceRole Role, int32_t HostVersion) {
  int C = Column(HostVersion);
  if (Role >= OTAInterfaceRoleCount) throw ERangeError(SRangeError);
  return IDs[Role][C];
}
